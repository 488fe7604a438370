// An existing codeset database checked against the one this locale gives:
// kept when its conversion tables are the same, written again when it
// cannot be read, an error when its tables are another map's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "localedef/def/db_writer.h"
#include "localedef/categories/codecvt.h"
#include "localedef/def/shared_files.h"
#include "localedef/base/input_lookup.h"
#include "localedef/base/output_paths.h"
#include "localedef/scanner/diag.h"

// The parts of a codeset database, as data-area offsets.
struct codeset_parts_t {
    __vx_codecvt_t h{};
    std::uint64_t names_end = 0;  // just past the charmap name: the strings area
    std::uint64_t size = 0;       // of the data area
};
using parts_t = codeset_parts_t;

namespace {

constexpr std::uint64_t header_size = sizeof(__vx_codecvt_t);

// The whole file; false when it cannot be opened or is not a file.
bool read_file(const std::string& path, std::string& out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (ok && got < out.size()) {
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    out.resize(got);
    close(fd);
    return ok;
}


// False for a file that is not a whole codeset database (empty, shorter
// than its header, areas out of order or past its end, names unended).
bool parse(const std::string& f, parts_t& p) {
    if (f.size() < header_size) return false;
    std::memcpy(&p.h, f.data(), header_size);
    const __vx_codecvt_t& h = p.h;
    p.size = f.size() - header_size;
    if (h.n_to_w_tab_off != 0 || h.w_to_n_tab_off % 1024 || h.utf8_to_ext_tab_off % 1024 ||
        h.xliteration_off % 1024 || h.wchar_off % 1024)
        return false;
    if (!(h.w_to_n_tab_off <= h.utf8_to_ext_tab_off && h.utf8_to_ext_tab_off <= h.xliteration_off &&
          h.xliteration_off <= h.wchar_off && h.wchar_off <= h.codeset_off &&
          h.codeset_off < h.charmap_off && h.charmap_off < p.size))
        return false;
    if ((h.codeset_off - h.wchar_off) % 8) return false;
    const char* data = f.data() + header_size;
    if (data[h.charmap_off - 1] != '\0') return false;
    const void* nul = std::memchr(data + h.charmap_off, 0, p.size - h.charmap_off);
    if (!nul) return false;
    p.names_end = std::uint64_t(static_cast<const char*>(nul) - data) + 1;
    return true;
}

bool same(const std::string& a, std::uint64_t a_off, const std::string& b, std::uint64_t b_off,
          std::uint64_t n) {
    a_off += header_size;
    b_off += header_size;
    return a_off + n <= a.size() && b_off + n <= b.size() &&
           std::memcmp(a.data() + a_off, b.data() + b_off, n) == 0;
}

// Table areas whose leaves are offsets from a base that moves with the
// areas before it (the strings area W, the transliteration data A): alike
// when every entry is, leaves counted from their own base.
bool same_tables(const std::string& a, std::uint64_t a_off, std::uint32_t a_base,
                 const std::string& b, std::uint64_t b_off, std::uint32_t b_base,
                 std::uint64_t n) {
    a_off += header_size;
    b_off += header_size;
    if (a_off + n > a.size() || b_off + n > b.size() || n % 4) return false;
    for (std::uint64_t i = 0; i < n; i += 4) {
        std::uint32_t x, y;
        std::memcpy(&x, a.data() + a_off + i, 4);
        std::memcpy(&y, b.data() + b_off + i, 4);
        if (x == y && x >= __vx_tab_continue) continue;
        if (x >= __vx_tab_continue || y >= __vx_tab_continue || x - a_base != y - b_base)
            return false;
    }
    return true;
}

}  // namespace

std::string CodesetCompiler::codeset_path(const std::string& dir) const {
    // Beside the locale's name as given, not beside a linked directory's
    // target.
    return locale_parent_dir(dir) + codeset_file_name(charmap.get_code_set_name());
}

void CodesetCompiler::check_codecvt(const std::string& dir) {
    const std::string path = codeset_path(dir);
    wait_shared_turn(shared_file_t::codeset);
    std::string old;
    if (!read_file(path, old)) {
        codeset_verdict = codeset_verdict_t::absent;
        return;
    }
    parts_t was;
    // A text file under that name (a character map kept beside the
    // locales) is no database of ours: it is left alone, as it always was.
    const bool text = !old.empty() && !std::memchr(old.data(), 0, std::min<std::size_t>(old.size(), 4096));
    if (text) {
        codeset_verdict = codeset_verdict_t::keep;
        return;
    }
    if (!parse(old, was)) {
        issue_diag(814, false, nullptr, "%s is not a whole codeset database, writing it again\n",
                   path.c_str());
        build_codeset_image(path, codeset_image);
        codeset_verdict = codeset_verdict_t::rewrite;
        return;
    }
    old.resize(std::size_t(header_size + was.size));

    std::uint64_t strings = 0;
    for (const auto& e : charmap.get_mb_cmap()) strings += e.first.size() + 1;
    bool conversions = false;
    codeset_notes = false;
    try {
        if (charmap.keys_unique()) {
            conversions = same_characters(old, was, strings);
            codeset_xlit_differs = conversions && !same_xlit(old, was, strings);
        } else {
            build_codeset_image(path, codeset_image);
            conversions = same_image(old, was, strings, codeset_xlit_differs);
            std::string().swap(codeset_image);
        }
    } catch (...) {
        codeset_notes = true;
        end_shared_turn(shared_file_t::codeset);
        throw;
    }
    codeset_notes = true;
    xlit.xlit_tables.clear();
    xlit.xlit_data_off.clear();
    if (!conversions) {
        const std::string old_map = old.c_str() + header_size + was.h.charmap_off;
        end_shared_turn(shared_file_t::codeset);
        issue_diag(521, true, nullptr,
                   "codeset database %s holds the tables of character map %s, not those of %s\n",
                   path.c_str(), old_map.c_str(), find_charmap(charmap.get_path()).c_str());
    }
    codeset_verdict = codeset_verdict_t::keep;
}

// With every key of the map defined once, the tries follow from the
// character table and the encodings: those are compared, and the tries are
// not built at all.
bool CodesetCompiler::same_characters(const std::string& old, const parts_t& was,
                                      std::uint64_t strings) {
    const __vx_codecvt_t& a = was.h;
    const auto& mb = charmap.get_mb_cmap();
    const std::string& codeset = charmap.get_code_set_name();
    if (a.mb_cur_max != (charmap.get_mb_cur_max() & 0xFF) ||
        a.codeset_off - a.wchar_off != 8 * std::uint64_t(mb.size()) ||
        a.charmap_off - a.codeset_off != codeset.size() + 1 ||
        old.compare(std::size_t(header_size + a.codeset_off), codeset.size() + 1, codeset.c_str(),
                    codeset.size() + 1) != 0 ||
        was.names_end + strings > was.size)
        return false;
    DbWriter chars(old, header_size + a.wchar_off);
    write_codeset_chars(chars);
    DbWriter encodings(old, header_size + was.names_end);
    static const char nul = '\0';
    for (const auto& e : mb) {
        encodings.write_raw(e.first.data(), e.first.size());
        encodings.write_raw(&nul, 1);
    }
    return chars.same() && encodings.same();
}

// The transliteration tables and data this locale gives against those of
// the file (leaves counted from each file's own data base).
bool CodesetCompiler::same_xlit(const std::string& old, const parts_t& was, std::uint64_t strings) {
    xlit.gen_xlit_data();
    std::string tables(header_size, '\0'), data(header_size, '\0');
    {
        DbWriter t(&tables);
        write_xlit_tables(t, 0);
        DbWriter d(&data);
        write_xlit_data(d);
    }
    const __vx_codecvt_t& a = was.h;
    const std::uint64_t n = tables.size() - header_size, tail = was.names_end + strings;
    return a.wchar_off - a.xliteration_off == n &&
           same_tables(old, a.xliteration_off, std::uint32_t(tail), tables, 0, 0, n) &&
           was.size - tail == data.size() - header_size &&
           same(old, tail, data, 0, data.size() - header_size);
}

// The whole image built: the tries, the character table, the code set name
// and the encodings alike; not the map's name (a copy of the map under
// another name gives the same database). `xlit_differs` for the rest.
bool CodesetCompiler::same_image(const std::string& old, const parts_t& was, std::uint64_t strings,
                     bool& xlit_differs) {
    parts_t now;
    parse(codeset_image, now);
    const __vx_codecvt_t &a = was.h, &b = now.h;
    const bool conversions =
        a.w_to_n_tab_off == b.w_to_n_tab_off && a.utf8_to_ext_tab_off == b.utf8_to_ext_tab_off &&
        a.xliteration_off == b.xliteration_off && a.mb_cur_max == b.mb_cur_max &&
        a.charmap_off - a.wchar_off == b.charmap_off - b.wchar_off &&
        same(old, 0, codeset_image, 0, a.w_to_n_tab_off) &&
        same_tables(old, a.w_to_n_tab_off, std::uint32_t(was.names_end), codeset_image,
                    b.w_to_n_tab_off, std::uint32_t(now.names_end),
                    a.xliteration_off - a.w_to_n_tab_off) &&
        same(old, a.wchar_off, codeset_image, b.wchar_off, b.charmap_off - b.wchar_off) &&
        same(old, was.names_end, codeset_image, now.names_end, strings);
    const std::uint64_t tail_old = was.names_end + strings, tail_new = now.names_end + strings;
    xlit_differs =
        a.wchar_off - a.xliteration_off != b.wchar_off - b.xliteration_off ||
        !same_tables(old, a.xliteration_off, std::uint32_t(tail_old), codeset_image,
                     b.xliteration_off, std::uint32_t(tail_new), b.wchar_off - b.xliteration_off) ||
        was.size - tail_old != now.size - tail_new ||
        !same(old, tail_old, codeset_image, tail_new, now.size - tail_new);
    return conversions;
}
