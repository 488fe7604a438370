// LC_CTYPE database writer, and the link to a shared file for a copied
// section.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "localedef/def/db_writer.h"
#include "localedef/categories/ctype.h"
#include "localedef/def/locale_stage.h"
#include "localedef/def/shared_files.h"
#include "localedef/base/output_paths.h"
#include "localedef/scanner/diag.h"

namespace {

// Makes `dir`/LC_CTYPE a link to `target`. An entry left by an earlier
// build (a file of its own, or a link elsewhere) is replaced, or the locale
// would keep its old tables.
void link_ctype(const std::string& dir, const std::string& target) {
    const std::string path = dir + "/LC_CTYPE";
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> buf(static_cast<std::size_t>(st.st_size) + 2);
            const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
            if (n >= 0 && std::string(buf.data(), static_cast<std::size_t>(n)) == target) return;
        }
        if (!S_ISDIR(st.st_mode)) unlink(path.c_str());
    }
    create_symlink(dir, target, "LC_CTYPE");
}

}  // namespace

void CtypeCompiler::write_ctype(std::string dir) {
    // Lines of the locale's own beside a copy: its tables are not the copied
    // locale's, so they get a file of their own.
    if (ctype_copy && ctype_own_statements && !ctype_copy_unread) {
        ctype_copy = false;
        ctype_shared_exists = false;
        ctype_path.clear();
    }
    // The shared file of a copy: another locale of a batch may be writing
    // it. Look again once the earlier ones have written or passed it.
    shared_turn_guard_t turn(shared_file_t::ctype);
    if (ctype_copy) {
        wait_shared_turn(shared_file_t::ctype);
        if (!ctype_copy_unread)
            ctype_shared_exists = std::ifstream(ctype_path, std::ios::binary).is_open();
    }
    if (ctype_path.empty()) {
        ctype_path = dir + "/" + "LC_CTYPE";
        ctype_copy = false;
        if (!ctype_defined || ctype_shared_exists) return;
    }

    if (ctype_defined && !ctype_shared_exists) {
        issue_diag(803, false, nullptr, "writing %s\n", ctype_path.c_str());
        DbWriter out(ctype_path);

        const std::string& codeset = charmap.get_code_set_name();
        const std::string cmap_name = charmap.get_charmap_name();
        const std::uint32_t nu = static_cast<std::uint32_t>(wtoupper_map.size());
        const std::uint32_t nl = static_cast<std::uint32_t>(wtolower_map.size());
        const std::uint32_t nm = static_cast<std::uint32_t>(wmask_map.size());
        __vx_ctype_t& h = ctype_out;
        h.wtoupper_off = 0;
        h.wtolower_off = 8 * nu;
        h.wmask_off = 8 * (nu + nl);
        h.wmask_s = nm;
        h.codeset_off = 8 * (nu + nl + nm);
        h.charmap_off = h.codeset_off + static_cast<std::uint32_t>(codeset.size()) + 1;
        h.ctype_ext_off = 0;
        h.mb_cur_max = static_cast<unsigned char>(charmap.get_mb_cur_max() & 0xFF);
        for (unsigned i = 0; i < 256; ++i) {
            if (h.toupper_tab[i] == 0) h.toupper_tab[i] = static_cast<unsigned char>(i);
            if (h.tolower_tab[i] == 0) h.tolower_tab[i] = static_cast<unsigned char>(i);
        }

        out.write_record(h);
        // The records straight from the maps, with no array of them.
        DbChunks records(out);
        for (const auto& e : wtoupper_map) records.write_record(__vx_upper_elm{e.first, e.second});
        for (const auto& e : wtolower_map) records.write_record(__vx_lower_elm{e.first, e.second});
        for (const auto& e : wmask_map) records.write_record(__vx_mask_elm{e.first, e.second});
        records.flush();
        out.write_narrow(codeset);
        out.write_narrow(cmap_name);
        out.commit();
    }

    if (ctype_copy) {
        const std::string::size_type slash = ctype_path.rfind('/');
        const std::string target =
            ctype_path[0] == '/'
                ? ctype_path
                : "../" + (slash == std::string::npos ? ctype_path : ctype_path.substr(slash + 1));
        // Into the locale directory being built.
        link_ctype(staged_path(output_path), target);
    }
}
