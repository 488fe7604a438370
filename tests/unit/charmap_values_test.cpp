// Wide-character and UCS-4 values: UTF-8 decoding, the converter tried under
// every alias, values from <U> names, the host locale's mbtowc and their
// diagnostics.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/charmap/charmap.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// These tests check where the wide-character and UCS-4 value of a map entry comes from: UTF-8
// decoding, the converter for the code set, the host locale's mbtowc, or the number in a <U> name
// when the others give nothing. Each writes a short map, reads it with the flags given here, and
// compares the tables and the captured diagnostics. The fixture's read() sets `path` and `err`,
// from which at() and the comparisons work, so they belong after it. Both table directions are
// built, so a short map also draws warnings about absent portable characters, and without_702()
// removes those before the text is compared.
struct Flags {
    const char* locale = "";
    bool utf8 = false;
    bool ucs = false;
};

class CharmapValues : public vxtest::CLocaleDiagTest {
protected:

    // Reads a map of `entries` (reverse tables only, so no portable-set check).
    std::unique_ptr<Charmap> read(const std::string& header, const std::string& entries,
                                  Flags f = {}, const std::string& name = "map") {
        path = dir.file(name);
        vxtest::write_file(path, header + "CHARMAP\n" + entries + "END CHARMAP\n");
        CaptureStderr();
        std::unique_ptr<Charmap> cm;
        try {
            cm = std::make_unique<Charmap>(f.locale, path.c_str(), f.utf8, true, true, f.ucs);
        } catch (...) {
            // Ends the capture on the failing way out too, and keeps the message for error_of().
            err = GetCapturedStderr();
            throw;
        }
        err = GetCapturedStderr();
        return cm;
    }

    std::string error_of(const std::string& header, const std::string& entries, Flags f = {}) {
        bool threw = false;
        try {
            read(header, entries, f);
        } catch (const loc_exception&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << entries;
        // Warnings printed before the error are part of this text as well.
        return err;
    }

    // "path:line: " + message + the echo of `src` with `width` carets at `column`.
    std::string at(unsigned line, const std::string& msg, const std::string& src,
                   unsigned column, std::size_t width) {
        // Here `msg` includes the kind and number, such as `Warning 706: `, as well as its final
        // newline.
        return path + ":" + std::to_string(line) + ": " + msg + "\t\t" + src + "\n\t\t" +
               std::string(column, ' ') + std::string(width, '^') + "\n";
    }

    static std::string without_702(const std::string& s) {
        std::string out;
        // Works on whole lines; text after the last newline would be dropped.
        for (std::size_t p = 0, nl; (nl = s.find('\n', p)) != std::string::npos; p = nl + 1) {
            std::string line = s.substr(p, nl + 1 - p);
            // With a start position of 0, rfind can match only at the beginning of the line, so
            // the number inside another message does no harm.
            if (line.rfind("Warning 702: ", 0) != 0) out += line;
        }
        return out;
    }

    vxtest::TempDir dir;
    std::string path;
    std::string err;
};

TEST_F(CharmapValues, Utf8Decoding) {
    // The old five- and six-byte forms are decoded too, up to 0x7FFFFFFF. As an example,
    // \xe2\x82\xac gives 2 << 12, 2 << 6 and 0x2C, together 0x20AC.
    struct Case {
        const char* enc;
        wchar_t ucs;
    } cases[] = {
        {"\\x41", 0x41},
        {"\\xc3\\xa9", 0xE9},
        {"\\xe2\\x82\\xac", 0x20AC},
        {"\\xf0\\x9f\\x98\\x80", 0x1F600},
        {"\\xf4\\x8f\\xbf\\xbf", 0x10FFFF},
        {"\\xf8\\x88\\x80\\x80\\x80", 0x200000},
        {"\\xfd\\xbf\\xbf\\xbf\\xbf\\xbf", 0x7FFFFFFF},
        {"\\xc3\\xa9\\x41", 0xE9},  // bytes past the sequence are ignored
    };
    std::string entries;
    int n = 0;
    // The names hold no code point, so a value can come only from the bytes. The counter restarts
    // below to form the same names again.
    for (const auto& c : cases) entries += "<c" + std::to_string(n++) + "> " + c.enc + "\n";
    auto cm = read("", entries, {.utf8 = true}, "UTF-8");
    n = 0;
    for (const auto& c : cases) {
        const std::string name = "<c" + std::to_string(n++) + ">";
        EXPECT_EQ(cm->get_ucs4_cmap().at(name), c.ucs) << c.enc;
        EXPECT_EQ(cm->get_w_cmap().at(name), c.ucs) << c.enc;  // no locale: UCS-4
    }
    EXPECT_EQ(without_702(err), "");
}

TEST_F(CharmapValues, IncompleteUtf8UsesOnlyTheBytesPresent) {
    // The bits present are joined without leaving room for the missing ones: \xe2\x82 gives 2 << 6
    // | 2 = 0x82, and \xf0\x9f\x98 gives 0x1F << 6 | 0x18 = 0x7D8.
    struct Case {
        const char* enc;
        unsigned expect_len, found;
        wchar_t value;
    } cases[] = {
        {"\\xc3", 2, 1, 0x03},
        {"\\xe2\\x82", 3, 2, 0x82},
        {"\\xf0\\x9f\\x98", 4, 3, 0x7D8},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("<x> ") + c.enc;
        auto cm = read("", line + "\n", {.utf8 = true});
        EXPECT_EQ(cm->get_ucs4_cmap().at("<x>"), c.value) << c.enc;
        // Once for the wide character, once for the UCS-4 value.
        const std::string w = at(2,
                                 "Warning 708: incomplete multibyte character in character map "
                                 "file: expecting " + std::to_string(c.expect_len) +
                                     " bytes, found " + std::to_string(c.found) + "\n",
                                 line, 0, 3);
        EXPECT_EQ(without_702(err), w + w) << c.enc;
    }
}

TEST_F(CharmapValues, IllegalUtf8Prefix) {
    // A continuation byte, a lead byte that could only start an overlong form, and two bytes that
    // UTF-8 does not use. The lead byte alone decides: \xc1 is refused although a continuation
    // byte follows.
    for (const char* enc : {"\\x80", "\\xc1\\xbf", "\\xfe", "\\xff"}) {
        const std::string line = std::string("<x> ") + enc;
        char byte[8];
        // Skips the backslash and the x and takes two digits, since the message names the first
        // byte only.
        std::snprintf(byte, sizeof byte, "%02x", unsigned(std::stoul(std::string(enc + 2, 2),
                                                                     nullptr, 16)));
        const std::string got = error_of("", "<A> \\x41\n" + line + "\n", {.utf8 = true});
        EXPECT_EQ(got,
                  at(3,
                     std::string("Error 308: illegal multibyte prefix '\\x") + byte +
                         "' in character map file\n",
                     line, 0, 3))
            << enc;
    }
}

// On the base image as it is: the host's UTF-8 locale is C.utf8.
TEST_F(CharmapValues, Utf8MapUnderTheHostLocale) {
    InstalledLocales installed;
    const std::string loc = get_C_encoding_locale(installed, "UTF-8");
    // An ASSERT, as everything below depends on this locale.
    ASSERT_EQ(loc, "C.utf8");
    std::string m = dir.file("UTF-8");
    vxtest::make_charmap("UTF-8", m, {"--range", "0-7FF", "--ranges"});
    CaptureStderr();
    Charmap cm(loc.c_str(), m.c_str(), true, true, true, false);
    // No output at all means that the portable names are present too and that mbtowc rejected
    // nothing.
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(cm.get_mb_cmap().size(), 0x800u);
    EXPECT_EQ(cm.get_w_cmap().at("<U00E9>"), wchar_t(0xE9));
    EXPECT_EQ(cm.get_w_cmap().at("<A>"), wchar_t(0x41));
    EXPECT_EQ(cm.get_ucs4_cmap().at("<U07FF>"), wchar_t(0x7FF));
    EXPECT_EQ(cm.get_rmb_cmap().at(0x100), "\xc4\x80");
    // The two values are obtained separately, one for the locale and one from the encoding, and
    // must agree for every name.
    for (const auto& [name, wc] : cm.get_w_cmap()) EXPECT_EQ(wc, cm.get_ucs4_cmap().at(name));
}

// A UTF-8 map under a UTF-8 host locale takes a well-formed sequence's code
// point without asking mbtowc: every code point, and the odd encodings left
// to mbtowc (surrogates, an overlong form, past U+10FFFF), give what mbtowc
// gives under that locale.
TEST_F(CharmapValues, Utf8WideValuesAreWhatMbtowcGives) {
    HostLocale host(LC_CTYPE_MASK, "C.utf8");
    if (!host) GTEST_SKIP() << "no host locale C.utf8";
    std::string m = dir.file("UTF-8");
    vxtest::make_charmap("UTF-8", m, {"--ranges"});
    std::string map = vxtest::read_file(m);
    // Two surrogates, a three-byte form of U+0041, and the first value past U+10FFFF.
    const std::string odd = "<UD800> \\xed\\xa0\\x80\n<UDFFF> \\xed\\xbf\\xbf\n"
                            "<overlong> \\xe0\\x81\\x81\n<U00110000> \\xf4\\x90\\x80\\x80\n";
    map.insert(map.find("END CHARMAP"), odd);
    vxtest::write_file(m, map);
    CaptureStderr();
    Charmap cm("C.utf8", m.c_str(), true, true, true, false);
    const std::string messages = GetCapturedStderr();
    // Unicode without its surrogates has 0x10F800 code points; the bound makes sure that the loop
    // below does not pass on a nearly empty map.
    ASSERT_GT(cm.get_symnames_list().size(), 0x10F000u);

    // uselocale changes this thread only. It is set after the map has been read and put back
    // before the final checks.
    const locale_t before = uselocale(host.get());
    std::size_t failed = 0, mismatched = 0;
    const std::size_t count = cm.get_symnames_list().size();
    // Goes through the entries by number and not through a table, where a repeated key would hide
    // an entry.
    for (std::size_t i = 0; i < count; ++i) {
        const charmap_entry_t& e = cm.entry(i);
        const std::string bytes(e.bytes());
        // Resets the conversion state, so that a rejected sequence cannot affect the next one.
        std::mbtowc(nullptr, nullptr, 0);
        wchar_t w = 0;
        if (std::mbtowc(&w, bytes.data(), bytes.size()) < 0) {
            ++failed;  // 712, then the UCS value
            continue;
        }
        // All mismatches are counted but only five are printed, since a general fault would
        // otherwise report over a million entries.
        if (e.wc != w && ++mismatched <= 5)
            ADD_FAILURE() << e.name() << ": " << long(e.wc) << " != " << long(w);
    }
    uselocale(before);
    EXPECT_EQ(mismatched, 0u);
    std::size_t warned = 0;
    for (std::size_t p = 0; (p = messages.find("Warning 712: ", p)) != std::string::npos; ++p)
        ++warned;
    // There must be exactly one warning for each entry that mbtowc rejects, and none for the
    // others.
    EXPECT_EQ(warned, failed) << messages;
}

// On the base image as it is: no installed locale has the code set ISO-8859-15.
TEST_F(CharmapValues, CodeSetWithoutLocaleFallsBackToUcs) {
    InstalledLocales installed;
    // The fallback can be seen only while no installed locale has this code set.
    ASSERT_EQ(get_C_encoding_locale(installed, "ISO-8859-15"), "");
    std::string m = dir.file("ISO-8859-15");
    // The second range is needed for the euro sign: ISO-8859-15 has it at 0xA4, but its code point
    // lies outside 0..FF.
    vxtest::make_charmap("ISO-8859-15", m, {"--range", "0-FF", "--range", "20AC-20AC"});
    CaptureStderr();
    Charmap cm("", m.c_str(), false, true, true, false);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(cm.get_mb_cmap().at("\xa4"), wchar_t(0x20AC));
    EXPECT_EQ(cm.get_ucs4_cmap().at("<U20AC>"), wchar_t(0x20AC));
    EXPECT_EQ(cm.get_rn_cmap().at(0xa4), "<U20AC>");
    EXPECT_EQ(cm.get_w_cmap().at("<U00E9>"), wchar_t(0xE9));
    // With no locale to ask, each wide character is the UCS-4 value.
    for (const auto& [name, wc] : cm.get_w_cmap()) EXPECT_EQ(wc, cm.get_ucs4_cmap().at(name));
}

TEST_F(CharmapValues, ConverterTriedUnderEveryAlias) {
    // glibc knows ISO-8859-15 as "ISO-8859-15"; a row alias reaches it too.
    auto cm = read("<code_set_name> iso15\n", "<euro> \\xa4\n<x> \\xe9\n");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<euro>"), wchar_t(0x20AC));
    EXPECT_EQ(cm->get_ucs4_cmap().at("<x>"), wchar_t(0xE9));
    EXPECT_EQ(without_702(err), "");
}

TEST_F(CharmapValues, NoConverterTakesValuesFromNames) {
    // The missing converter is only a warning, given once at the header value with its quotes,
    // hence a width of 11; both entries then take their values from their names.
    auto cm = read("<code_set_name> \"NoSuchSet\"\n", "<U20AC> \\xa4\n<U1E9E> \\x81\\x40\n");
    EXPECT_EQ(without_702(err),
              at(1,
                 "Warning 706: iconv_open(\"UTF-8\", \"NoSuchSet\") failed; tried { \"UTF-8\", "
                 "\"utf8\", \"utf_8\" } and { \"NoSuchSet\" }\n",
                 "<code_set_name> \"NoSuchSet\"", 16, 11));
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U20AC>"), wchar_t(0x20AC));
    EXPECT_EQ(cm->get_w_cmap().at("<U1E9E>"), wchar_t(0x1E9E));

    // A row the converter knows under none of its names: all of them are listed.
    read("<code_set_name> arabic-8\n", "");
    EXPECT_EQ(without_702(err),
              at(1,
                 "Warning 706: iconv_open(\"UTF-8\", \"arabic8\") failed; tried { \"UTF-8\", "
                 "\"utf8\", \"utf_8\" } and { \"arabic8\", \"arabic-8\", \"arabic_8\" }\n",
                 "<code_set_name> arabic-8", 16, 8));

    // No <code_set_name> at all: no converter, no warning, values from names.
    auto bare = read("", "<U00E9> \\xe9\n", {}, "ISO-8859-1");
    EXPECT_EQ(bare->get_ucs4_cmap().at("<U00E9>"), wchar_t(0xE9));
    EXPECT_EQ(without_702(err), "");
}

TEST_F(CharmapValues, NamesWithoutUcsValue) {
    const std::string hdr = "<code_set_name> NoSuchSet\n";
    // A usable name has an upper-case U and at least one hex digit after it. 7FFFFFFF is already
    // out of range. 123456789 needs more than 32 bits and is reported in full, 4886718345, so it
    // is not cut before the check.
    struct Case {
        std::string name, msg;
    } cases[] = {
        {"<euro>", "Unable to convert symbolic name <euro> to UCS.\n"},
        {"<U>", "Unable to convert symbolic name <U> to UCS.\n"},
        {"<u00e9>", "Unable to convert symbolic name <u00e9> to UCS.\n"},
        {"<UG12>", "Unable to convert symbolic name <UG12> to UCS.\n"},
        {"<U7FFFFFFF>", "UCS value 2147483647 of symbolic character <U7FFFFFFF> out of range.\n"},
        {"<U123456789>", "UCS value 4886718345 of symbolic character <U123456789> out of range.\n"},
    };
    for (const auto& c : cases) {
        const std::string line = c.name + " \\x41";
        std::string got = error_of(hdr, line + "\n");
        const std::string e = at(3, "Error 315: " + c.msg, line, 0, c.name.size());
        // The warning about the missing converter comes before the error, so only the end of the
        // text is compared. This check keeps the subtraction below from wrapping around.
        ASSERT_GE(got.size(), e.size()) << got;
        EXPECT_EQ(got.substr(got.size() - e.size()), e) << c.name;
    }
    // Digits are read up to the first character that is not one, so <U0041x> gives 0x41. 7FFFFFFE
    // is the highest value accepted.
    auto cm = read(hdr, "<U0041x> \\x41\n<U7FFFFFFE> \\x42\n");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U0041x>"), wchar_t(0x41));
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U7FFFFFFE>"), wchar_t(0x7FFFFFFE));
    // Works from the name alone; <U1E9E> is not in this map.
    EXPECT_EQ(cm->convert_sym_to_ucs("<U1E9E>"), wchar_t(0x1E9E));
    // Called after reading, an error carries no charmap location.
    CaptureStderr();
    EXPECT_THROW(cm->convert_sym_to_ucs("<euro>"), loc_exception);
    EXPECT_EQ(GetCapturedStderr(), "Error 315: Unable to convert symbolic name <euro> to UCS.\n");
}

TEST_F(CharmapValues, ConversionFailureFallsBackToTheName) {
    // 0x80 is not ASCII: the converter fails, the name gives the value.
    const std::string line = "<U0080> \\x80";
    // This converter does open, so the failure concerns one character and the warning is placed at
    // its line, not at the header.
    auto cm = read("<code_set_name> ANSI_X3.4-1968\n", line + "\n");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U0080>"), wchar_t(0x80));
    const std::string w = at(3,
                             "Warning 706: iconv failed to convert \"\x80\" to UTF-8: Invalid or "
                             "incomplete multibyte or wide character\n",
                             line, 0, 7);
    EXPECT_EQ(without_702(err), w + w);  // wide character and UCS-4 value
}

TEST_F(CharmapValues, WideCharactersFromTheHostLocale) {
    // An ISO-8859-1 map read under a UTF-8 locale (loaded by the reader for
    // itself; the process's stays C): mbtowc rejects \xe9.
    const std::string line = "<U00E9> \\xe9";
    // \x41 means the same in both code sets. In UTF-8 \xe9 begins a sequence of three bytes, so
    // mbtowc fails on it, while the ISO-8859-1 converter still gives 0xE9 for the UCS-4 value.
    auto cm = read("<code_set_name> ISO-8859-1\n", "<U0041> \\x41\n" + line + "\n",
                   {.locale = "C.utf8"});
    EXPECT_EQ(cm->get_w_cmap().at("<U0041>"), wchar_t(0x41));
    EXPECT_EQ(cm->get_w_cmap().at("<U00E9>"), wchar_t(0xE9));  // the UCS-4 value
    // One warning only, since the locale is asked for the wide character and not for the UCS-4
    // value.
    EXPECT_EQ(without_702(err),
              at(4,
                 "Warning 712: mbtowc failed to convert character in locale \"C.utf8\": Invalid "
                 "or incomplete multibyte or wide character\n",
                 line, 0, 7));

    // With UCS wide characters the locale is not consulted.
    auto ucs = read("<code_set_name> ISO-8859-1\n", line + "\n", {.locale = "C.utf8", .ucs = true});
    EXPECT_EQ(without_702(err), "");
    EXPECT_EQ(ucs->get_w_cmap().at("<U00E9>"), wchar_t(0xE9));
}

TEST_F(CharmapValues, Utf8MapOpensNoConverter) {
    // Whatever its code set name, a UTF-8 map is decoded directly.
    auto cm = read("<code_set_name> NoSuchSet\n", "<e> \\xc3\\xa9\n", {.utf8 = true});
    // The unknown code set name would draw warning 706 if a converter were tried.
    EXPECT_EQ(without_702(err), "");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<e>"), wchar_t(0xE9));
    // With no converter open there is nothing to convert with, and the result is null.
    EXPECT_EQ(cm->convert_to_utf8("\xe9", 1, nullptr, 0), nullptr);
}

}  // namespace
