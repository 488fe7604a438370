// The name batch generation gives the locale of a (source, charmap) pair.
#pragma once

#include <string>

// lang_TERR.codeset@modifier, the order in which names are looked up:
// the source's name up to its first '.', with the map's name up to its
// first '.' as the code set, put before the source's modifier
// ("de_DE@euro" and "ISO-8859-15" give "de_DE.ISO-8859-15@euro").
std::string generated_locale_name(const std::string& source, const std::string& charmap);
