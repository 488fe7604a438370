// LC_TIME: the compiler of the section, its eras and its database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "localedef/categories/text_statements.h"
#include "format/records.h"

class Charmap;

class TimeCompiler {
public:
    // Entered with LC_TIME as the current token; leaves it on the LC_TIME
    // after END.
    void read(SectionReader& in);
    // Writes the database into the locale directory `dir`.
    void write(const std::string& dir, const Charmap& charmap);

    // One era, in the order read; the writer fills the offsets of `era`.
    struct era_st {
        std::string name;
        std::string format;
        std::wstring wname;
        std::wstring wformat;
        __vx_time_t::era_t era{};
    };
    // One alternative digit; the writer fills the offsets.
    struct alt_digit_t {
        std::string n;
        std::wstring w;
        std::uint32_t n_off = 0;
        std::uint32_t w_off = 0;
    };

    bool defined = false;  // a section was read
    TextStatements values{vxformat::category_id::time};
    std::vector<era_st> eras;
    std::vector<alt_digit_t> alt_digits;
    __vx_time_t out{};

private:
    void parse_era(SectionReader& in, const Scanner::token_t& token);
    // The fields of one era from its converted text.
    void fill_era(era_st& e, const Scanner::token_t& token, const std::string& narrow,
                  const std::wstring& wide);
};
