// Built-in code set and locale name aliases, and comparing names.
#include "localedef/charmap/aliases.h"

#include <string>
#include <vector>

// Rows: canonical name, then its aliases; unused slots are null. An empty
// row ends each table.
const char* const codeset_alias_table[codeset_alias_rows + 1][alias_row_slots] = {
    {"ANSI_X3.4-1968", "ascii", "usascii", "us-ascii", "us_ascii"},
    {"arabic8", "arabic-8", "arabic_8"},
    {"BIG5", "big5", "chinese-t"},
    {"BIG5-HKSCS", "hkbig5"},
    {"CP1251"},
    {"CP1255"},
    {"EUC-JP", "eucjp", "eucJP", "euc_jp", "euc", "ujis"},
    {"EUC-KR", "euckr", "eucKR", "euc_kr"},
    {"EUC-TW", "euctw", "eucTW", "euc_tw", "cns-11643-1992", "cns11643"},
    {"GB18030", "gb18030"},
    {"GB2312", "gb2312", "hp15CN", "chinese-s"},
    {"GBK", "gbk"},
    {"GEORGIAN-PS"},
    {"greek8", "greek-8", "greek_8"},
    {"hebrew8", "hebrew-8", "hebrew_8"},
    {"IS-620"},
    {"ISO-8859-1", "ISO-88591", "ISO_8859-1", "ISO8859-1", "iso88591", "iso1"},
    {"ISO-8859-2", "ISO-88592", "ISO_8859-2", "ISO8859-2", "iso88592", "iso2"},
    {"ISO-8859-3", "ISO-88593", "ISO_8859-3", "ISO8859-3", "iso88593", "iso3"},
    {"ISO-8859-5", "ISO-88595", "ISO_8859-5", "ISO8859-5", "iso88595", "iso5"},
    {"ISO-8859-6", "ISO-88596", "ISO_8859-6", "ISO8859-6", "iso88596", "iso6"},
    {"ISO-8859-7", "ISO-88597", "ISO_8859-7", "ISO8859-7", "iso88597", "iso7", "sun_eu_greek"},
    {"ISO-8859-8", "ISO-88598", "ISO_8859-8", "ISO8859-8", "iso88598", "iso8"},
    {"ISO-8859-9", "ISO-88599", "ISO_8859-9", "ISO8859-9", "iso88599", "iso9"},
    {"ISO-8859-13", "ISO-885913", "ISO_8859-13", "ISO8859-13", "iso885913", "iso13"},
    {"ISO-8859-14", "ISO-885914", "ISO_8859-14", "ISO8859-14", "iso885914", "iso14"},
    {"ISO-8859-15", "ISO-885915", "ISO_8859-15", "ISO8859-15", "iso885915", "iso15"},
    {"KOI8-R", "koi8r", "koi8_r"},
    {"KOI8-T", "koi8t", "koi8_t"},
    {"KOI8-U", "koi8u", "koi8_u"},
    {"PCK"},
    {"roman8", "roman-8", "roman_8"},
    {"Shift_JIS", "shift-jis", "sjis"},
    {"TIS-620", "tis620", "tis620.2533"},
    {"UTF-8", "utf8", "utf_8"},
    {},
};

// The row count is fixed by locale_alias_rows in the header and is exactly used up, so adding a
// row without raising that constant does not compile. The closing empty row is what stops the
// search in get_aliases. A modifier is part of the name: fi_FI and fi_FI@euro are separate rows,
// and the alias "fi" belongs to the second.
const char* const locale_alias_table[locale_alias_rows + 1][alias_row_slots] = {
    {"af_ZA", "afrikaans"},
    {"ar_AE"},
    {"ar_BH"},
    {"ar_DZ"},
    {"ar_EG"},
    {"ar_IN"},
    {"ar_IQ"},
    {"ar_JO"},
    {"ar_KW"},
    {"ar_LB"},
    {"ar_LY"},
    {"ar_MA"},
    {"ar_OM"},
    {"ar_QA"},
    {"ar_SA"},
    {"ar_SD"},
    {"ar_SY"},
    {"ar_TN"},
    {"ar_YE"},
    {"be_BY"},
    {"bg_BG", "bulgarian"},
    {"br_FR", "br"},
    {"bs_BA", "bs"},
    {"ca_ES"},
    {"ca_ES@euro"},
    {"cs_CZ", "czech"},
    {"cy_GB", "cy"},
    {"da_DK", "danish"},
    {"de_AT", "austrian"},
    {"de_AT@euro"},
    {"de_BE"},
    {"de_BE@euro"},
    {"de_CH"},
    {"de_DE", "deutsch", "german"},
    {"de_DE@euro"},
    {"de_LU"},
    {"de_LU@euro"},
    {"el_GR", "greek"},
    {"en_AU"},
    {"en_BW"},
    {"en_CA"},
    {"en_DK"},
    {"en_GB"},
    {"en_HK"},
    {"en_IE"},
    {"en_IE@euro"},
    {"en_IN"},
    {"en_NZ"},
    {"en_PH"},
    {"en_SG"},
    {"en_US"},
    {"en_ZA"},
    {"en_ZW"},
    {"es_AR"},
    {"es_BO"},
    {"es_CL"},
    {"es_CO"},
    {"es_CR"},
    {"es_DO"},
    {"es_EC"},
    {"es_ES", "spanish"},
    {"es_ES@euro"},
    {"es_GT"},
    {"es_HN"},
    {"es_MX"},
    {"es_NI"},
    {"es_PA"},
    {"es_PE"},
    {"es_PR"},
    {"es_PY"},
    {"es_SV"},
    {"es_US"},
    {"es_UY"},
    {"es_VE"},
    {"et_EE", "estonian"},
    {"eu_ES"},
    {"eu_ES@euro"},
    {"fa_IR", "fa"},
    {"fi_FI", "finnish"},
    {"fi_FI@euro", "fi"},
    {"fo_FO", "fo"},
    {"fr_BE"},
    {"fr_BE@euro"},
    {"fr_CA", "canadian"},
    {"fr_CH"},
    {"fr_FR", "french"},
    {"fr_FR@euro"},
    {"fr_LU"},
    {"fr_LU@euro"},
    {"ga_IE"},
    {"ga_IE@euro"},
    {"gl_ES"},
    {"gl_ES@euro"},
    {"gv_GB"},
    {"he_IL", "hebrew"},
    {"hi_IN"},
    {"hr_HR", "croatian"},
    {"hu_HU", "hungarian"},
    {"id_ID"},
    {"is_IS"},
    {"it_CH"},
    {"it_IT", "italian"},
    {"it_IT@euro"},
    {"iw_IL"},
    {"ja_JP", "ja", "japanese"},
    {"ka_GE"},
    {"kl_GL"},
    {"ko_KR", "ko"},
    {"kw_GB"},
    {"lt_LT", "lithuanian"},
    {"lv_LV", "latvian"},
    {"mi_NZ"},
    {"mk_MK", "macedonian"},
    {"mr_IN"},
    {"ms_MY"},
    {"mt_MT"},
    {"nl_BE"},
    {"nl_BE@euro"},
    {"nl_NL", "dutch"},
    {"nl_NL@euro"},
    {"nn_NO"},
    {"no_NO", "no"},
    {"oc_FR", "occitan"},
    {"pl_PL", "polish"},
    {"pt_BR"},
    {"pt_PT", "portuguese"},
    {"pt_PT@euro"},
    {"ro_RO", "romanian"},
    {"ru_RU", "russian"},
    {"ru_UA"},
    {"sk_SK", "slovakian", "slovak"},
    {"sl_SI", "slovenian", "sloven"},
    {"sq_AL", "albanian"},
    {"sr_YU", "serbian"},
    {"sr_YU@cyrillic"},
    {"sv_FI"},
    {"sv_FI@euro"},
    {"sv_SE"},
    {"ta_IN"},
    {"te_IN"},
    {"tg_TJ"},
    {"th_TH", "thai"},
    {"tl_PH"},
    {"tr_TR", "turkish"},
    {"uk_UA", "ukrainian"},
    {"ur_PK"},
    {"uz_UZ"},
    {"vi_VN"},
    {"yi_US"},
    {"zh_TW", "zh", "chinese"},
    {},
};

// Case counts here: "UTF8" and "utf8" differ. The result is the difference of the first unequal
// bytes, so its size means nothing beyond its sign. Both pointers must be non-null and
// NUL-terminated.
int ci_compare(const char* a, const char* b) {
    // Bytes are read as unsigned so that values above 0x7F sort after ASCII whether or not plain
    // char is signed.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // Testing only *p for the end is enough: if q ends first, its NUL differs from *p and stops
    // the loop. For "iso1" against "iso15" it stops at NUL and '5', giving 0 - 53 = -53.
    while (*p && *p == *q) {
        ++p;
        ++q;
    }
    return int(*p) - int(*q);
}

// Works by length rather than by terminator, so a NUL inside either string is compared like any
// other byte.
int ci_compare(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return int(static_cast<unsigned char>(a[i])) -
                                 int(static_cast<unsigned char>(b[i]));
    }
    if (a.size() == b.size()) return 0;
    // One string is a prefix of the other here. The longer one's next byte is set against an
    // implied 0, in line with the pointer overload: "ab" against "abc" gives -99.
    return a.size() < b.size() ? -int(static_cast<unsigned char>(b[n]))
                               : int(static_cast<unsigned char>(a[n]));
}

namespace {

// Appends to `out` without clearing it. A matching row is added whole, canonical name first,
// whichever of its names matched. The table must end in a row whose first slot is null.
void get_aliases(const char* const (*table)[alias_row_slots], const std::string& name,
                 std::vector<std::string>& out) {
    // Remembered because `out` may already hold entries from the caller, so emptiness cannot show
    // whether a row matched.
    std::size_t before = out.size();
    for (std::size_t r = 0; table[r][0]; ++r) {
        const char* const* row = table[r];
        bool hit = ci_compare(row[0], name.c_str()) == 0;
        bool canonical = hit;
        // The slot bound is tested before row[i], since a row with all its slots filled has no
        // null to stop at. A canonical match skips the loop.
        for (std::size_t i = 1; !hit && i < alias_row_slots && row[i]; ++i)
            hit = ci_compare(row[i], name.c_str()) == 0;
        if (!hit) continue;
        for (std::size_t i = 0; i < alias_row_slots && row[i]; ++i) out.push_back(row[i]);
        // A canonical match ends the search, while an alias match goes on, so an alias listed in
        // several rows would add each of them. "UTF-8" stops at its row; "utf8" adds the same
        // three names but scans to the end.
        if (canonical) break;
    }
    // An unknown name stands for itself, so the caller gets at least one new entry from each call.
    if (out.size() == before) out.push_back(name);
}

// Folds only A to Z, independent of the current locale; bytes outside that range must match
// exactly.
bool ascii_fold_eq(char a, char b) {
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    return a == b;
}

}  // namespace

// For example, "sjis" appends Shift_JIS, shift-jis and sjis.
void get_cname_aliases(const std::string& name, std::vector<std::string>& out) {
    get_aliases(codeset_alias_table, name, out);
}

// For example, "german" appends de_DE, deutsch and german, while "de_DE@euro" has no aliases and
// appends only itself.
void get_lname_aliases(const std::string& name, std::vector<std::string>& out) {
    get_aliases(locale_alias_table, name, out);
}

// The order of the arguments does not matter, and true does not mean equal: "iso1" matches "ISO15"
// because only four characters are compared.
bool prefix_match(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!ascii_fold_eq(a[i], b[i])) return false;
    // Also reached when either string is empty, so an empty name matches everything.
    return true;
}
