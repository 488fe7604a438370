// Conditional text in locale sources: `define NAME`, `ifdef NAME`,
// `ifndef NAME`, `else` and `endif`, each alone on its line. Names are
// shared by every file of the source (a source may define a name and then
// copy the file that tests it); an ifdef and its endif lie in one file.

#include "localedef/scanner/diag.h"
#include "localedef/scanner/scanner.h"

namespace {

bool is_directive(const Scanner::token_t& t) {
    if (t.token != Scanner::tok_word) return false;
    static const char* const names[] = {"define", "ifdef", "ifndef", "else", "endif"};
    for (const char* n : names)
        if (t.name == n) return true;
    return false;
}

}  // namespace

void Scanner::next_token(token_t& t) {
    for (;;) {
        read_token(t);
        if (!conditionals || !context) return;
        ScannerContext& cx = *context;
        const bool line_start = cx.at_line_start;
        cx.at_line_start = t.token == tok_nl;
        if (t.token == tok_end_tokens) {
            // A file closed early (a copied file at its END) takes its open
            // conditions with it; one read to its end must have closed them.
            if (!cx.conditions.empty()) {
                const auto& open = cx.conditions.back();
                issue_diag(312, true, &open.where, "%s without endif\n",
                           open.where.name.c_str());
            }
            return;
        }
        if (line_start && is_directive(t)) {
            conditional_directive(t);
            continue;
        }
        if (!cx.conditions.empty() && !cx.conditions.back().taken()) continue;
        return;
    }
}

void Scanner::conditional_directive(const token_t& directive) {
    ScannerContext& cx = *context;
    std::vector<token_t> args;
    token_t t;
    for (;;) {
        read_token(t);
        if (t.token == tok_nl || t.token == tok_end_tokens) break;
        args.push_back(t);
    }
    cx.at_line_start = true;
    const std::string& d = directive.name;
    const bool reading = cx.conditions.empty() || cx.conditions.back().taken();

    if (d == "else" || d == "endif") {
        if (!args.empty())
            issue_diag(312, true, &args.front(), "unexpected %s after %s\n",
                       args.front().name.c_str(), d.c_str());
        if (cx.conditions.empty())
            issue_diag(312, true, &directive, "%s without ifdef or ifndef\n", d.c_str());
        auto& open = cx.conditions.back();
        if (d == "endif") {
            cx.conditions.pop_back();
            return;
        }
        if (open.in_else)
            issue_diag(312, true, &directive, "second else for the %s of line %u\n",
                       open.where.name.c_str(), static_cast<unsigned>(open.where.line));
        open.in_else = true;
        return;
    }

    if (args.size() != 1)
        issue_diag(312, true, args.size() > 1 ? &args[1] : &directive,
                   "%s expects one name\n", d.c_str());
    const std::string& name = args.front().name;
    if (d == "define") {
        if (reading) defined_names.insert(name);
        return;
    }
    const bool defined = defined_names.count(name) != 0;
    cx.conditions.push_back(
        ScannerContext::condition_t{directive, reading, d == "ifdef" ? defined : !defined, false});
}
