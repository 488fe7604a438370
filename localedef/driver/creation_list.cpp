// Reading the creation list of -g.
#include "localedef/driver/creation_list.h"

#include <cstdint>
#include <istream>

#include "localedef/base/input_lookup.h"
#include "localedef/driver/locale_name.h"
#include "localedef/scanner/diag.h"

namespace {

struct word_t {
    std::string text;
    std::uint32_t column;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of one line up to a comment.
std::vector<word_t> split_words(const std::string& line) {
    std::vector<word_t> words;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') break;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        words.push_back({line.substr(start, i - start), static_cast<std::uint32_t>(start)});
    }
    return words;
}

// The source a first word names: the file of that name, else, for a locale
// name with a code set (de_DE.UTF-8, de_DE.ISO-8859-15@euro), the file of
// the name without it. Nothing found keeps the word, so that the failure
// names what the list says.
std::string source_of(const std::string& word, const std::string& source_dir) {
    if (word.find('/') != std::string::npos || input_file_exists(source_dir + word)) return word;
    const std::string::size_type dot = word.find('.');
    if (dot == std::string::npos) return word;
    const std::string::size_type at = word.find('@', dot);
    const std::string plain = word.substr(0, dot) + (at == std::string::npos ? "" : word.substr(at));
    return input_file_exists(source_dir + plain) ? plain : word;
}

// Error 530 for a line with an unpaired word, which it marks.
void report_malformed(const std::string& list_name, std::uint32_t line_no, const word_t& odd) {
    Scanner::token_t where;
    where.name = odd.text;
    where.line = line_no;
    where.column = odd.column;
    where.file = list_name;
    try {
        issue_diag(530, true, &where,
                   "%s has no character map: a line holds pairs of a locale and a character "
                   "map\n",
                   odd.text.c_str());
    } catch (const loc_exception&) {
        // reported; the other lines are still compiled
    }
}

}  // namespace

std::string pair_locale_name(const std::string& source, const std::string& charmap) {
    return generated_locale_name(source, charmap);
}

std::vector<creation_pair_t> read_creation_list(std::istream& in, const std::string& list_name,
                                                const std::string& source_dir,
                                                const std::string& charmap_dir,
                                                std::size_t& malformed) {
    std::vector<creation_pair_t> pairs;
    malformed = 0;
    std::string line;
    for (std::uint32_t line_no = 1; std::getline(in, line); ++line_no) {
        const std::vector<word_t> words = split_words(line);
        if (words.size() % 2) {
            report_malformed(list_name, line_no, words.back());
            ++malformed;
            continue;
        }
        for (std::size_t i = 0; i < words.size(); i += 2) {
            const std::string source = source_of(words[i].text, source_dir);
            const std::string& charmap = words[i + 1].text;
            pairs.push_back(
                {source_dir + source, charmap_dir + charmap, pair_locale_name(source, charmap)});
        }
    }
    return pairs;
}
