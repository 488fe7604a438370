// Built-in code set and locale name aliases, and the list of installed
// system locales as the host's locale utility reports them.
#include "localedef/charmap/aliases.h"

#include <clocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "localedef/scanner/diag.h"

extern char** environ;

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

int ci_compare(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p && *p == *q) {
        ++p;
        ++q;
    }
    return int(*p) - int(*q);
}

int ci_compare(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return int(static_cast<unsigned char>(a[i])) -
                                 int(static_cast<unsigned char>(b[i]));
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -int(static_cast<unsigned char>(b[n]))
                               : int(static_cast<unsigned char>(a[n]));
}

namespace {

void get_aliases(const char* const (*table)[alias_row_slots], const std::string& name,
                 std::vector<std::string>& out) {
    std::size_t before = out.size();
    for (std::size_t r = 0; table[r][0]; ++r) {
        const char* const* row = table[r];
        bool hit = ci_compare(row[0], name.c_str()) == 0;
        bool canonical = hit;
        for (std::size_t i = 1; !hit && i < alias_row_slots && row[i]; ++i)
            hit = ci_compare(row[i], name.c_str()) == 0;
        if (!hit) continue;
        for (std::size_t i = 0; i < alias_row_slots && row[i]; ++i) out.push_back(row[i]);
        if (canonical) break;
    }
    if (out.size() == before) out.push_back(name);
}

bool ascii_fold_eq(char a, char b) {
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    return a == b;
}

bool codeset_in(const char* cs, const std::vector<std::string>& names) {
    if (!cs) return false;
    for (const auto& n : names)
        if (ci_compare(cs, n.c_str()) == 0) return true;
    return false;
}

std::string listing_program = "/usr/bin/locale";

// Runs the listing program with LC_ALL=C and collects its standard output.
// Returns false (with a text for the warning) when it cannot be run or does
// not end with status 0; whatever it wrote is kept either way.
bool run_listing(std::string& output, std::string& why) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::vector<std::string> env_store;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_store.emplace_back(*e);
    env_store.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    for (auto& s : env_store) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string prog = listing_program;
    std::string arg = "-a";
    char* argv[] = {prog.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why = std::strerror(rc);
        return false;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            output.append(buf, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        why = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        why = std::string("terminated by signal ") + std::to_string(WTERMSIG(status));
    else
        why = "abnormal termination";
    return false;
}

// The set of installed locales does not change during a run: the listing
// program runs once per process (again only after the program is changed).
struct listing_cache_t {
    bool done = false;
    std::string output;
};

listing_cache_t& listing_cache() {
    static listing_cache_t cache;
    return cache;
}

const std::string& listing_output() {
    listing_cache_t& c = listing_cache();
    if (!c.done) {
        c.done = true;
        std::string why;
        if (!run_listing(c.output, why)) {
            std::string cmd = "LC_ALL=C " + listing_program + " -a";
            issue_diag(713, false, nullptr, "call to system(\"%s\") failed: %s\n", cmd.c_str(),
                       why.c_str());
        }
    }
    return c.output;
}

}  // namespace

void get_cname_aliases(const std::string& name, std::vector<std::string>& out) {
    get_aliases(codeset_alias_table, name, out);
}

void get_lname_aliases(const std::string& name, std::vector<std::string>& out) {
    get_aliases(locale_alias_table, name, out);
}

bool prefix_match(const std::string& a, const std::string& b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!ascii_fold_eq(a[i], b[i])) return false;
    return true;
}

void get_same_encoding_C_locale(const std::string& locale, const std::string& codeset,
                                std::vector<std::string>& out) {
    std::vector<std::string> lnames, cnames;
    get_lname_aliases(locale, lnames);
    get_cname_aliases(codeset, cnames);
    // Copy the list: setlocale below does not touch it, but a later call would.
    std::vector<std::string> installed;
    for (const char* p = get_installed_locales(installed_locales_all); *p; p += std::strlen(p) + 1)
        installed.emplace_back(p);
    for (const auto& n : installed) {
        for (const auto& l : lnames) {
            if (!prefix_match(n, l)) continue;
            if (!std::setlocale(LC_CTYPE, n.c_str())) continue;
            if (codeset_in(nl_langinfo(CODESET), cnames)) {
                out.push_back(n);
                break;
            }
        }
    }
}

std::string get_C_encoding_locale(const std::string& codeset) {
    std::vector<std::string> cnames;
    get_cname_aliases(codeset, cnames);
    std::vector<std::string> installed;
    for (const char* p = get_installed_locales(installed_locales_all); *p; p += std::strlen(p) + 1)
        installed.emplace_back(p);
    for (const auto& n : installed) {
        if (std::setlocale(LC_CTYPE, n.c_str()) && codeset_in(nl_langinfo(CODESET), cnames))
            return n;
    }
    return std::string();
}

std::string find_C_encoding_locale(const std::string& codeset, const std::string& language) {
    std::vector<std::string> cnames;
    get_cname_aliases(codeset, cnames);
    const char* cur = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = cur ? cur : "C";
    std::vector<std::string> langs;
    if (!language.empty() && language.find('/') == std::string::npos) langs.push_back(language);
    langs.push_back("C");
    for (const std::string& l : langs)
        for (const std::string& cs : cnames) {
            const std::string name = l + "." + cs;
            if (std::setlocale(LC_CTYPE, name.c_str()) && codeset_in(nl_langinfo(CODESET), cnames))
                return name;
        }
    std::setlocale(LC_CTYPE, saved.c_str());
    return std::string();
}

const char* get_installed_locales(int category) {
    static std::string list;
    list.clear();
    list.reserve(16384);

    const char* cur = std::setlocale(LC_ALL, nullptr);
    std::string saved = cur ? cur : "C";
    std::setlocale(LC_ALL, "C");

    const std::string& output = listing_output();

    std::string last_reported;
    bool have_last = false;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t nl = output.find('\n', pos);
        std::size_t end = nl == std::string::npos ? output.size() : nl;
        std::string name = output.substr(pos, end - pos);
        pos = end + 1;
        // An empty name would end the list early.
        if (name.empty() || name.find('\0') != std::string::npos) continue;
        if (category != installed_locales_all) {
            const char* got = std::setlocale(category, name.c_str());
            if (!got) continue;
            std::string reported = got;
            if (have_last && reported == last_reported) continue;
            last_reported = reported;
            have_last = true;
        }
        list += name;
        list += '\0';
    }
    list += '\0';

    std::setlocale(LC_ALL, saved.c_str());
    return list.c_str();
}

void set_locale_listing_program(const std::string& path) {
    listing_program = path.empty() ? std::string("/usr/bin/locale") : path;
    listing_cache() = listing_cache_t();
}
