// The compiler personality of localedef: options, operands, then one locale
// or a whole creation list.
#include "localedef/driver/localedef_main.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "localedef/driver/batch.h"
#include "localedef/driver/compile_session.h"
#include "localedef/driver/pipeline.h"
#include "localedef/base/version.h"
#include "localedef/scanner/diag.h"

namespace {

// The synopsis of the help text; also the usage shown when the locale name
// is missing.
const char synopsis_text[] =
    "\tlocaledef [-c][-v][-w[###]][-f charmap_file][-i locale_defintion]\n"
    "\t\t[--ucs][--no_position][--aliases][--notes] locale_name\n"
    "\n"
    "\tlocaledef -g [-m creation_list]\n"
    "\t\t[-d output_dir][-r charmap_dir][-s src_dir][-j jobs][--ucs]\n"
    "\t\t[--no_position][--aliases]\n"
    "\n"
    "\tlocaledef --version\n";

// The help is printed in three parts, this one, the synopsis and the long text, so that the usage
// shown after an error can print the synopsis alone. Each part must therefore end in a newline.
const char help_head[] =
    "NAME\n"
    "\tlocaledef - generate a locale environment\n"
    "\n"
    "SYNOPSIS\n";

const char help_text[] =
    "\n"
    "DESCRIPTION\n"
    "\tThe localedef utility sets up the language environment for the\n"
    "\tnamed locale. localedef reads a locale definition file from\n"
    "\tstandard input or from locale_definition file and creates a\n"
    "\tlocale database with the name specified on the command line.\n"
    "\n"
    "\tOption letters may be grouped (-cw is -c -w) and a letter's value\n"
    "\tmay follow it directly (-fcharmap_file); -- ends the options.\n"
    "\n"
    "OPTIONS\n"
    "\tThe localedef utility recognizes the following options:\n"
    "\n"
    "\t-c\tCreate output irrespective of warnings.\n"
    "\n"
    "\t-f charmap_file\n"
    "\t\tIf the locale definition uses symbolic names use charmap_file.\n"
    "\n"
    "\t-i locale_definition\n"
    "\t\tUse locale_definition as input, instead of standard input\n"
    "\t\t(default).\n"
    "\n"
    "\t-g\tGenerate all the locales listed in the creation list.\n"
    "\n"
    "\t--ucs\tUse UCS for the internal (wchar_t) encoding.\n"
    "\n"
    "\t--no_position\n"
    "\t\tTreat the collation direction position as forward.\n"
    "\n"
    "\t--aliases\n"
    "\t\tLink the names of matching system locales (same language\n"
    "\t\tand encoding) to each new locale.\n"
    "\n"
    "\t--no-hard-links\n"
    "\t\tWrite every category file of its own, even where the same\n"
    "\t\tcategory of another locale of the output directory has the\n"
    "\t\tsame bytes (by default such files are hard links to one file).\n"
    "\n"
    "\t-m creation_list\n"
    "\t\tSpecify a file that lists what combinations of charmaps and\n"
    "\t\tsource files should be used to create a locale.\n"
    "\n"
    "\t-r charmap_dir\n"
    "\t\tSpecify the directory where the character maps are located.\n"
    "\n"
    "\t-s src_dir\n"
    "\t\tSpecify the directory where the source files are located.\n"
    "\n"
    "\t-d output_dir\n"
    "\t\tSpecify the directory where the generated locale database\n"
    "\t\tfiles should be placed.\n"
    "\n"
    "\t-j jobs\n"
    "\t\tWith -g, compile up to jobs locales at a time (default: the\n"
    "\t\tnumber of processors); the output is the same as one after\n"
    "\t\tanother.\n"
    "\n"
    "\t-a value\n"
    "\t\tAccepted for compatibility; it has no effect.\n"
    "\n"
    "\t-w\tDisable all warning messages.\n"
    "\n"
    "\t-w###\n"
    "\t\tDisable warning number ###.\n"
    "\n"
    "\t--notes\tEnable notes (informational messages).\n"
    "\n"
    "\t-v\n"
    "\t--verbose\n"
    "\t\tShow every warning: without it, of one warning number only the\n"
    "\t\tfirst 20 of each locale are shown, then how many more there were.\n"
    "\t-?\n"
    "\t--help\tPrint out this message.\n"
    "\t--version\n"
    "\t\tPrint the program name and version.\n"
    "\n"
    "EXIT STATUS\n"
    "\t0\tThe locale (every locale of the creation list) was created.\n"
    "\t4\tAn error occurred, or warnings occurred and no output was\n"
    "\t\tproduced, or a locale of the creation list was not created.\n";

// What the command line asks for, gathered before anything is compiled. The pointers refer to the
// strings of argv, which outlive this object, and null in them means that the option or operand
// was not given; for the string members, empty means that.
struct options_t {
    std::string prog;
    std::string charmap;
    std::string source;
    const char* list = nullptr;
    const char* ignored = nullptr;
    const char* name = nullptr;
    std::string charmap_dir;
    std::string source_dir;
    std::string output_dir;
    bool batch = false;
    bool force = false;
    bool ucs = false;
    bool no_position = false;
    bool aliases = false;
    unsigned jobs = 0;  // 0: the number of processors
};

// Goes to standard output because the user asked for it; the usage that follows an error goes to
// standard error instead.
void print_help() {
    std::fputs(help_head, stdout);
    std::fputs(synopsis_text, stdout);
    std::fputs(help_text, stdout);
}

// Error 403 for a missing locale name, followed by the usage.
[[noreturn]] void missing_operand() {
    // The diagnostic is printed before the exception is thrown, so the usage comes below it. The
    // exception is then passed on, so the run still ends as it does for other errors.
    try {
        issue_diag(403, true, nullptr, "missing command line argument\n");
    } catch (const loc_exception&) {
        std::fputs("Usage:\n", stderr);
        std::fputs(synopsis_text, stderr);
        std::fputs("Try 'localedef --help' for more information.\n", stderr);
        throw;
    }
    std::abort();  // not reached: an error always throws
}

// The value of an option letter: the rest of its argument, else the next
// argument whatever it looks like. Null when there is neither.
const char* option_value(const char* rest, int argc, char** argv, int& i) {
    // For -fcm the rest is "cm" and i stays; for "-f cm" the rest is empty and i moves on to "cm",
    // so that the caller's own increment steps over the value and does not read it as an operand.
    if (*rest) return rest;
    if (i + 1 < argc) return argv[++i];
    return nullptr;
}

// A count of parallel jobs: a decimal number from 1 to max_jobs.
constexpr unsigned long max_jobs = 1024;
// Returns a number from 1 to max_jobs or throws error 404, so a result of 0 cannot come from here
// and is free to mean that no -j was given.
unsigned parse_jobs(const char* value) {
    char* end = nullptr;
    // strtoul sets errno on overflow but leaves it alone on success, so an old value would make a
    // good number look bad.
    errno = 0;
    const unsigned long n = std::strtoul(value, &end, 10);
    // strtoul by itself skips leading blanks and takes a sign, turning "-1" into a huge number, so
    // the first character must be a digit; this turns away an empty value too. *end catches
    // trailing text as in "4x", and errno a number too large for the type.
    if (!std::isdigit(static_cast<unsigned char>(*value)) || *end || errno || n == 0 ||
        n > max_jobs)
        issue_diag(404, true, nullptr, "invalid number of jobs '%s' (1 to %lu)\n", value,
                   max_jobs);
    return static_cast<unsigned>(n);
}

// sysconf gives -1 when the count is unknown, which becomes one job; a large machine is held to
// the same limit as -j.
unsigned processors() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1u : n > long(max_jobs) ? unsigned(max_jobs) : unsigned(n);
}

// Parses the options; returns false when the help or the version was
// printed. `next` receives the index of the first operand. Letters group
// as in any POSIX utility: -cw is -c -w, -fcm is -f cm.
bool parse_options(CompileSession& session, int argc, char** argv, options_t& opts, int& next) {
    // Parsing stops at the first argument without a leading '-', so options have to stand before
    // the locale name: in "de_DE -c" the -c counts as a second operand and ends in error 402.
    int i = 1;
    while (i < argc && argv[i][0] == '-') {
        const char* arg = argv[i];
        // Long options must match in full and take no value. Those that concern diagnostics or
        // hard links take effect as they are read, while the others wait in opts.
        if (arg[1] == '-') {
            const char* word = arg + 2;
            if (!*word) {  // "--" ends the options
                ++i;
                break;
            }
            if (!std::strcmp(word, "help")) {
                // Ends the parsing at once, so arguments after --help are not checked.
                print_help();
                return false;
            }
            if (!std::strcmp(word, "version")) {
                print_version(opts.prog.c_str());
                return false;
            }
            if (!std::strcmp(word, "ucs"))
                opts.ucs = true;
            else if (!std::strcmp(word, "no_position"))
                opts.no_position = true;
            else if (!std::strcmp(word, "aliases"))
                opts.aliases = true;
            else if (!std::strcmp(word, "no-hard-links"))
                session.hard_links = false;
            else if (!std::strcmp(word, "notes"))
                issue_diag(800, false, nullptr, nullptr);
            else if (!std::strcmp(word, "verbose"))
                show_all_diagnostics();
            else
                issue_diag(401, true, nullptr, "invalid option %s\n", arg);
            ++i;
            continue;
        }
        // A lone "-" is no operand here; without this check the letter loop below would find
        // nothing in it and pass over it silently.
        if (!arg[1]) issue_diag(401, true, nullptr, "invalid option %s\n", arg);
        // The loop has no step of its own, since each letter decides how far p moves: in -cw12v, c
        // takes one character, w also takes the digits 12, and v is then read as a letter again.
        for (const char* p = arg + 1; *p;) {
            const char letter = *p++;
            switch (letter) {
            case 'a': case 'd': case 'f': case 'i': case 'j': case 'm': case 'r': case 's': {
                // Without a value the option has no effect.
                const char* value = option_value(p, argc, argv, i);
                // The rest of the argument was the value or was empty, so the letter loop must end
                // here; otherwise the "cm" of -fcm would be read as the options c and m.
                p = "";
                // Happens only when the letter ends the last argument. With -g, a -m, -r, -s or -d
                // left empty this way is reported by the checks in localedef_main.
                if (!value) break;
                switch (letter) {
                // The value is taken even though it changes nothing, so that it is not mistaken
                // for the locale name.
                case 'a': opts.ignored = value; break;
                case 'd': opts.output_dir = value; break;
                case 'f': opts.charmap = value; break;
                case 'i': opts.source = value; break;
                case 'j': opts.jobs = parse_jobs(value); break;
                case 'm': opts.list = value; break;
                case 'r': opts.charmap_dir = value; break;
                case 's': opts.source_dir = value; break;
                }
                break;
            }
            case 'c': opts.force = true; break;
            case 'v': show_all_diagnostics(); break;
            case 'g': opts.batch = true; break;
            case 'w':
                // -w alone silences every warning; digits name one code.
                if (std::isdigit(static_cast<unsigned char>(*p))) {
                    char* end = nullptr;
                    const long code = std::strtol(p, &end, 10);
                    // Letters after the number are still options. The number must follow the w
                    // directly: in "-w 12" the w silences everything and 12 becomes an operand.
                    p = end;
                    apply_warning_option(code);
                } else {
                    issue_diag(700, false, nullptr, nullptr);
                }
                break;
            case '?':
                print_help();
                return false;
            default:
                issue_diag(401, true, nullptr, "invalid option -%c\n", letter);
            }
        }
        ++i;
    }
    // Equals argc when no operand is left.
    next = i;
    return true;
}

// Besides reporting the missing option, this keeps empty strings away from add_slash, which looks
// at the last character and needs one to exist.
void require_dir(const std::string& dir, const char* option) {
    if (dir.empty())
        issue_diag(403, true, nullptr, "option %s requires a string argument\n", option);
}

// The batch code joins directory and file name by plain concatenation, so "src" and "de_DE" would
// become "srcde_DE" without the slash.
void add_slash(std::string& dir) {
    if (dir.back() != '/') dir += '/';
}

}  // namespace

// Returns 0 when the help or version was printed or everything asked for was created, and 4 when a
// locale was not. Errors in the command line leave as a loc_exception, already reported, for the
// caller to turn into an exit status.
int localedef_main(CompileSession& session, int argc, char** argv) {
    options_t opts;
    if (argc > 0 && argv[0]) opts.prog = argv[0];

    int next = 1;
    if (!parse_options(session, argc, argv, opts, next)) return 0;

    if (opts.batch) {
        // These checks run before the operands are looked at, and the three directories must pass
        // require_dir before add_slash touches them.
        if (!opts.list)
            issue_diag(403, true, nullptr, "option %s requires a string argument\n", "-m");
        require_dir(opts.charmap_dir, "-r");
        require_dir(opts.source_dir, "-s");
        require_dir(opts.output_dir, "-d");
        add_slash(opts.output_dir);
        add_slash(opts.source_dir);
        add_slash(opts.charmap_dir);
    }

    if (next < argc) {
        // One operand at most is accepted in either mode; only -g can do without it, as its names
        // come from the list.
        opts.name = argv[next];
        if (next + 1 < argc)
            issue_diag(402, true, nullptr, "extra command line arguments after %s\n", opts.name);
    } else if (!opts.batch)
        missing_operand();

    // Status 4 whenever output that was asked for was not produced.
    if (opts.batch) {
        BatchOptions batch;
        batch.list = opts.list;
        batch.charmap_dir = opts.charmap_dir;
        batch.source_dir = opts.source_dir;
        batch.output_dir = opts.output_dir;
        batch.use_ucs = opts.ucs;
        batch.no_position = opts.no_position;
        batch.aliases = opts.aliases;
        // 0 means that -j was not given, and the processor count is asked for only then.
        batch.jobs = opts.jobs ? opts.jobs : processors();
        return generate_locales(session, batch) ? 0 : 4;
    }

    // The part up to the last '/' is the directory and keeps its slash, the rest is the locale
    // name: "out/de_DE.UTF-8" gives "out/" and "de_DE.UTF-8". A plain name leaves the directory
    // empty.
    const std::string name = opts.name;
    const std::size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    LocaleOptions locale;
    // An empty source stands for standard input, and an empty character map is read as ISO-8859-1
    // by the map cache, so neither needs a check here.
    locale.source = opts.source;
    locale.charmap = opts.charmap;
    locale.output_dir = dir;
    locale.name = base;
    locale.force = opts.force;
    locale.use_ucs = opts.ucs;
    locale.no_position = opts.no_position;
    locale.aliases = opts.aliases;
    return create_locale(session, locale) ? 0 : 4;
}
