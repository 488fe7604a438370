# The compiler and the query mode as one library per folder, in layers:
#
#   base -> scanner -> charmap -> format -> def -> categories -> collate
#        -> compiler -> query / driver
#
# Each library links only the folders it includes (PUBLIC where its own
# headers include them, PRIVATE where only its sources do), and a folder's
# headers are on the include path only of the libraries that link it: each
# library publishes an include root of its own that holds just its folder.
# So an include of a folder above, or of one not linked, fails to compile.
# scripts/house-check.sh checks the same graph from the includes.

# vx_layer(NAME FOLDER [PUBLIC libs...] [PRIVATE libs...])
function(vx_layer name folder)
  cmake_parse_arguments(L "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/localedef/driver/main.cpp)
  add_library(${name} STATIC ${srcs})
  vx_layer_root(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
endfunction()

# The include root of one folder: FOLDER under build/layers/NAME, linked to
# the sources.
function(vx_layer_root name folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# The database format: records, the checked reader, the category table. Its
# objects go into the runtime library too, which ships them.
add_library(vx_format_objects OBJECT)
file(GLOB VX_FORMAT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/format/*.cpp)
target_sources(vx_format_objects PRIVATE ${VX_FORMAT_SOURCES})
set_target_properties(vx_format_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
vx_layer_root(vx_format_objects format)
add_library(vx_format STATIC $<TARGET_OBJECTS:vx_format_objects>)
vx_layer_root(vx_format format)

vx_layer(vx_base localedef/base)
# --version prints it; tests compare against it.
target_compile_definitions(vx_base PUBLIC VX_VERSION="${PROJECT_VERSION}")
vx_layer(vx_scanner localedef/scanner PUBLIC vx_base)
vx_layer(vx_charmap localedef/charmap PUBLIC vx_scanner PRIVATE vx_base)
vx_layer(vx_def localedef/def PUBLIC vx_charmap vx_scanner PRIVATE vx_format vx_base)
vx_layer(vx_categories localedef/categories PUBLIC vx_format vx_def
         PRIVATE vx_base vx_charmap vx_scanner)
vx_layer(vx_collate localedef/collate PUBLIC vx_format vx_categories vx_def vx_scanner
         PRIVATE vx_base vx_charmap)
vx_layer(vx_compiler localedef/compiler PUBLIC vx_categories vx_charmap vx_collate vx_def
         PRIVATE vx_format vx_scanner)
vx_layer(vx_query localedef/query PUBLIC vx_format vx_base vx_charmap vx_scanner
         vxlocale_static)
vx_layer(vx_driver localedef/driver PUBLIC vx_base vx_charmap vx_def vx_scanner
         PRIVATE vx_compiler vx_query)

# Everything at once, for the programs, tests, fuzzers and benchmarks.
add_library(vxcore INTERFACE)
target_link_libraries(vxcore INTERFACE vx_driver vx_compiler vx_collate vx_categories vx_def
                      vx_query vx_charmap vx_scanner vx_base vx_format vxlocale_static)
