// localedef --locale-mode: the command line of the locale query tool.
#include "localedef/query/locale_main.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "localedef/charmap/installed_locales.h"
#include "localedef/base/input_lookup.h"
#include "localedef/base/version.h"
#include "localedef/query/keyword_table.h"
#include "localedef/query/print_charmap.h"
#include "localedef/query/query.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/names.h"

namespace {

const char help_text[] =
    "NAME\n"
    "\tlocale - get locale-specific information\n"
    "\n"
    "SYNOPSIS\n"
    "\tlocale [-a | -m | -? | --help | --version | --charmap]\n"
    "\n"
    "\tlocale [-ckhlpw] name ...\n"
    "\n"
    "DESCRIPTION\n"
    "\tThe locale utility writes information about the current\n"
    "\tlocale environment, or all public locales, to the standard\n"
    "\toutput. For the purposes of this section, a public locale is\n"
    "\tone provided by the implementation that is accessible to the\n"
    "\tapplication.\n"
    "\n"
    "\tWhen locale is invoked without any arguments, it summarizes\n"
    "\tthe current locale environment for each locale category as\n"
    "\tdetermined by the settings of the environment variables.\n"
    "\n"
    "\tWhen invoked with operands, it writes values that have been\n"
    "\tassigned to the keywords in the locale categories.\n"
    "\n"
    "\tOption letters may be grouped (-ck is -c -k); -- ends the options.\n"
    "\n"
    "OPTIONS\n"
    "\tThe following options are supported:\n"
    "\n"
    "\t-a\tWrite information about all available public locales.\n"
    "\t\tThe available locales include C, representing the\n"
    "\t\tPOSIX locale.\n"
    "\n"
    "\t-c\tWrite the names of selected locale categories.\n"
    "\n"
    "\t-k\tWrite the names and values of selected keywords.\n"
    "\n"
    "\t-m\tWrite names of available charmaps.\n"
    "\n"
    "\t-h\tIf available, use the original character map and \n"
    "\t\twrite the symbolic names instead of the character values\n"
    "\n"
    "\t-l\tWrite the locale information in a format readable by\n"
    "\t\tthe localedef utility\n"
    "\n"
    "\t-p\tAs -l, and write the characters of the portable\n"
    "\t\tcharacter set by their symbolic names\n"
    "\n"
    "\t-w\tTurn off all warning messages\n"
    "\n"
    "\t-w###\tTurn off a specific warning message\n"
    "\n"
    "\t-?\tWrite this message\n"
    "\n"
    "\t--help\tWrite this message\n"
    "\n"
    "\t--version\tWrite the program name and version\n"
    "\n"
    "\t--charmap\tWrite the character map.\n"
    "\n"
    "OPERANDS\n"
    "\tThe following operand is supported:\n"
    "\n"
    "\tname\tThe name of a locale category, the name of a keyword\n"
    "\t\tin a locale category, or the reserved name charmap.\n"
    "\t\tWhen charmap is specified, the utility writes the name\n"
    "\t\tof the character set description file or files used\n"
    "\t\tto create the current locale environment.\n"
    "\n"
    "EXIT STATUS\n"
    "\t0\tAll the information asked for was written.\n"
    "\t4\tAn error occurred, or a name is neither a category nor\n"
    "\t\ta keyword (the other names are still written).\n"
    "\n";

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

// The entries of a directory for which `keep` holds, sorted, without the
// names starting with a dot.
template <class Keep>
void print_directory(const std::string& dir, Keep keep) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.' && keep(e->d_name)) names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) std::printf("%s\n", n.c_str());
}

void print_locales(QueryContext& q) {
    std::fputs("C\n", stdout);
    if (const char* root = std::getenv("VXSTD_LOCALE_ROOT")) {
        const std::string dir = root;
        // Codeset databases, shared LC_CTYPE files and the empty directory
        // a failed run leaves are no locales. A locale that is there under
        // two spellings of its code set is listed once; the built-in ones
        // are listed unless a compiled locale of that name stands in.
        std::vector<std::string> names = {"C.utf8", "POSIX"};
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (e->d_name[0] != '.' && holds_a_database(dir + "/" + e->d_name))
                    names.emplace_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        std::set<std::string> listed = {vxlocale::locale_name_key("C")};
        for (const std::string& n : names)
            if (listed.insert(vxlocale::locale_name_key(n)).second) std::printf("%s\n", n.c_str());
        return;
    }
    // The host's listing, run directly (no shell) by the installed-locale
    // helper; every name it reports is written, C only once.
    for (const char* p = q.installed.names(installed_locales_all); *p; p += std::strlen(p) + 1)
        if (std::strcmp(p, "C") != 0) std::printf("%s\n", p);
}

// The maps -f finds by name, by that name.
void print_charmaps() {
    for (const std::string& name : findable_charmaps()) std::printf("%s\n", name.c_str());
}

// `option` is the option without its first '-'.
[[noreturn]] void invalid_option(const char* prog, const char* option) {
    issue_diag(504, true, nullptr, "%s: invalid option -%s\n", prog, option);
    std::abort();  // not reached: errors throw
}

// -w and -w###: all warnings, or one warning code. `digits` follows the w;
// returns where the next option letter starts.
const char* disable_warnings(const char* digits) {
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        issue_diag(700, false, nullptr, nullptr);
        return digits;
    }
    char* end = nullptr;
    apply_warning_option(std::strtol(digits, &end, 10));
    return end;
}

// Error 503, reported without ending the run: the other operands still print.
void report_unknown_name(const char* prog, const char* operand) {
    std::fflush(stdout);  // keeps the order of the two streams on one terminal
    try {
        issue_diag(503, true, nullptr, "%s: %s is neither a category nor a keyword\n", prog,
                   operand);
    } catch (const loc_exception&) {
    }
}

}  // namespace

namespace {

// --help, --version and --charmap are each the whole run; any other long
// option is an error.
void run_long_option(QueryContext& context, const char* prog, const char* arg) {
    if (std::strcmp(arg, "--help") == 0) {
        std::fputs(help_text, stdout);
    } else if (std::strcmp(arg, "--version") == 0) {
        print_version(prog);
    } else if (std::strcmp(arg, "--charmap") == 0) {
        load_databases(context);
        warn_missing_locales(context.env, prog);
        print_charmap(context);
    } else {
        invalid_option(prog, arg + 1);
    }
}

}  // namespace

int locale_main(int argc, char** argv) {
    // The run's state: flags, mapped databases, environment, charmaps.
    QueryContext context;
    return locale_main(context, argc, argv);
}

int locale_main(QueryContext& context, int argc, char** argv) {
    // The launcher passes its own name as argv[0], so messages name the
    // program the user ran, by its base name as any utility does.
    const char* self = argc > 0 && argv[0] && *argv[0] ? argv[0] : "locale";
    const char* slash = std::strrchr(self, '/');
    const char* prog = slash && slash[1] ? slash + 1 : self;
    if (argc <= 1) {
        print_environment();
        return 0;
    }

    // Letters group as in any POSIX utility (-ck is -c -k); every argument
    // of options needs an operand after it.
    int i = 1;
    while (i < argc && argv[i][0] == '-') {
        const char* arg = argv[i];
        if (arg[1] == '-') {
            if (arg[2] == '\0') {  // "--" ends the options
                ++i;
                break;
            }
            run_long_option(context, prog, arg);
            return 0;
        }
        if (arg[1] == '\0') invalid_option(prog, "");
        for (const char* p = arg + 1; *p;) {
            const char letter = *p++;
            switch (letter) {
            case 'a':
                print_locales(context);
                return 0;
            case 'm':
                print_charmaps();
                return 0;
            case '?':
                std::fputs(help_text, stdout);
                return 0;
            case 'c': context.opt_categories = true; break;
            case 'k': context.opt_keywords = true; break;
            case 'h': context.opt_charmaps = true; break;
            case 'l': context.opt_equals = false; break;
            case 'p':
                context.opt_equals = false;
                context.opt_portable = true;
                break;
            case 'w': p = disable_warnings(p); break;
            default: {
                const char unknown[] = {letter, '\0'};
                invalid_option(prog, unknown);
            }
            }
        }
        if (++i >= argc)
            issue_diag(505, true, nullptr, "%s: missing argument\n Try '%s --help'\n", prog, prog);
    }

    // Only now: the listings, the help and the version read no database,
    // so a damaged one cannot stop them.
    load_databases(context);
    warn_missing_locales(context.env, prog);
    bool unknown = false;
    for (; i < argc; ++i)
        if (print_operand(context, argv[i]) == 0) {
            unknown = true;
            report_unknown_name(prog, argv[i]);
        }
    std::fflush(stdout);
    return unknown ? 4 : 0;
}
