// localedef --locale-mode: the command line of the locale query tool.
#include "localedef/query/locale_main.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/query/print_ctype_collate.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"

namespace {

const char help_text[] =
    "NAME\n\tlocale - get locale-specific information\n\nSYNOPSIS\n\tlocale [-a | -m | -? | "
    "--help | --charmap]\n\n\tlocale [-ckhlw] name ...\n\nDESCRIPTION\n\tThe locale utility "
    "writes information about the current\n\tlocale environment, or all public locales, to "
    "the standard\n\toutput. For the purposes of this section, a public locale is\n\tone "
    "provided by the implementation that is accessible to the\n\tapplication.\n\n\tWhen "
    "locale is invoked without any arguments, it summarizes\n\tthe current locale "
    "environment for each locale category as\n\tdetermined by the settings of the "
    "environment variables.\n\n\tWhen invoked with operands, it writes values that have "
    "been\n\tassigned to the keywords in the locale categories.\n\nOPTIONS\n\tThe following "
    "options are supported:\n\n\t-a\tWrite information about all available public "
    "locales.\n\t\tThe available locales include C, representing the\n\t\tPOSIX "
    "locale.\n\n\t-c\tWrite the names of selected locale categories.\n\n\t-k\tWrite the "
    "names and values of selected keywords.\n\n\t-m\tWrite names of available "
    "charmaps.\n\n\t-h\tIf available, use the original character map and \n\t\twrite the "
    "symbolic names instead of the character values\n\n\t-l\tWrite the locale information "
    "in a format readable by\n\t\tthe localedef utility\n\n\t-w\tTurn off all warning "
    "messages\n\n\t-w###\tTurn off a specific warning message\n\n\t-?\tWrite this "
    "message\n\n\t--help\tWrite this message\n\n\t--charmap\tWrite the character "
    "map.\n\nOPERANDS\n\tThe following operand is supported:\n\n\tname\tThe name of a "
    "locale category, the name of a keyword\n\t\tin a locale category, or the reserved name "
    "charmap.\n\t\tWhen charmap is specified, the utility writes the name\n\t\tof the "
    "character set description file or files used\n\t\tto create the current locale "
    "environment.\n\n";

// Characters a shell would take specially, written with a backslash.
std::string plain_form(const char* value) {
    std::string out;
    for (const char* p = value; *p; ++p) {
        if (std::strchr(" &<>\\`|\"$", *p)) out += '\\';
        out += *p;
    }
    return out;
}

std::string quoted_form(const char* value) {
    std::string out = "\"";
    for (const char* p = value; *p; ++p) {
        if (*p == '"' || *p == '$') out += '\\';
        out += *p;
    }
    return out + "\"";
}

void print_environment() {
    const char* lang = std::getenv("LANG");
    const char* lc_all = std::getenv("LC_ALL");
    std::printf("LANG=%s\n", plain_form(lang ? lang : "").c_str());
    for (const char* cat : {"LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_MONETARY", "LC_NUMERIC",
                            "LC_MESSAGES"}) {
        const char* own = std::getenv(cat);
        std::string value;
        if (own)
            value = plain_form(lc_all ? lc_all : own);
        else
            value = quoted_form(lc_all ? lc_all : lang ? lang : "");
        std::printf("%s=%s\n", cat, value.c_str());
    }
    std::printf("LC_ALL=%s\n", plain_form(lc_all ? lc_all : "").c_str());
}

// The entries of a directory, sorted, without the names starting with a dot.
void print_directory(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) std::printf("%s\n", n.c_str());
}

void print_locales() {
    std::fputs("C\n", stdout);
    if (const char* root = std::getenv("VXSTD_LOCALE_ROOT")) {
        print_directory(root);
        return;
    }
    // The host's listing, run directly (no shell) by the installed-locale
    // helper; every name it reports is written.
    for (const char* p = get_installed_locales(installed_locales_all); *p; p += std::strlen(p) + 1)
        std::printf("%s\n", p);
}

void print_charmaps() {
    if (const char* src = std::getenv("VXSTD_SRC_ROOT"))
        print_directory(std::string(src) + "/charmaps");
}

[[noreturn]] void invalid_option(const char* prog, const char* arg) {
    issue_diag(504, true, nullptr, "%s: invalid option -%s\n", prog, arg + 1);
    std::abort();  // not reached: errors throw
}

// -w and -w###: all warnings, or one warning code.
void disable_warnings(const char* arg) {
    const char* digits = arg + 2;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        issue_diag(700, false, nullptr, nullptr);
        return;
    }
    apply_warning_option(std::strtol(digits, nullptr, 10));
}

}  // namespace

int locale_main(int argc, char** argv) {
    const char* prog = argc > 0 && argv[0] ? argv[0] : "locale";
    if (argc <= 1) {
        print_environment();
        return 0;
    }
    load_databases();

    int i = 1;
    while (i < argc && argv[i][0] == '-') {
        const char* arg = argv[i];
        switch (arg[1]) {
        case 'a':
            print_locales();
            return 0;
        case 'm':
            print_charmaps();
            return 0;
        case '?':
            std::fputs(help_text, stdout);
            return 0;
        case '-':
            if (std::strcmp(arg, "--help") == 0) {
                std::fputs(help_text, stdout);
                return 0;
            }
            if (std::strcmp(arg, "--charmap") == 0) {
                print_charmap();
                return 0;
            }
            invalid_option(prog, arg);
        case 'c':
            opt_categories = true;
            if (arg[2] == 'k') opt_keywords = true;
            break;
        case 'k':
            opt_keywords = true;
            // -kl: keyword names in the localedef-readable form.
            if (arg[2] == 'l') opt_equals = false;
            break;
        case 'h':
            opt_charmaps = true;
            break;
        case 'l':
            opt_equals = false;
            break;
        case 'p':
            opt_equals = false;
            opt_portable = true;
            break;
        case 'w':
            disable_warnings(arg);
            break;
        default:
            invalid_option(prog, arg);
        }
        if (++i >= argc)
            issue_diag(505, true, nullptr, "%s: missing argument\n Try '%s --help'\n", prog, prog);
    }
    for (; i < argc; ++i) print_operand(argv[i]);
    std::fflush(stdout);
    return 0;
}
