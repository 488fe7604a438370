// --charmap printer on codeset database images built in memory.
#include <gtest/gtest.h>

#include <string>

#include "localedef/scanner/diag.h"
#include "tests/support/db_images.h"

using vximg::capture;

namespace {

// The fixed head for a map named ISO-8859-1 with one-byte characters, as printed when opt_charmaps
// is off.
const char* const kHeader1 =
    "<escape_char>   \\\n<comment_char>  #\n<code_set_name> ISO-8859-1\n<mb_cur_max>    1\n"
    "CHARMAP\n";

// 256 characters whose rank, internal and UCS-4 values are the byte value.
vximg::CodecvtContents latin1() {
    // Entries of the root table are indexes into chars, so a byte and its position in that list
    // have to agree. Each character is a pair of internal value and UCS-4 value.
    vximg::CodecvtContents s;
    s.tables.push_back(vximg::empty_table());
    for (unsigned b = 0; b < 256; ++b) {
        s.tables[0][b] = b;
        s.chars.push_back({wchar_t(b), wchar_t(b)});
    }
    return s;
}

// Returns what the printer wrote as one string. An exception from print_charmap() is expected to
// reach the caller, as the tests on broken tables require.
std::string run_charmap(QueryContext& q) {
    return capture([&] { print_charmap(q); });
}

// Both values rise by one at every byte, so no range break occurs, and 256 characters fill the 256
// entries of the table.
TEST(PrintCharmap, FullSingleByteMapIsOneRangeWithNoWaste) {
    vximg::Loaded l;
    l.codecvt(vximg::codecvt_file(latin1()));
    EXPECT_EQ(run_charmap(l.q), std::string(kHeader1) +
                                 "<U0000>..<U00FF>            \\x00   # L'\\x00' (256 characters)\n"
                                 "END CHARMAP\n"
                                 "\n# charmap stats:"
                                 "\n#   1 byte characters: 256 (1 tables, 0% waste)"
                                 "\n#   total characters:  256 (1 tables, 0% waste)\n");
}

// Without a loaded codeset database not even the header lines appear.
TEST(PrintCharmap, WithoutCodesetDatabaseNothing) {
    vximg::Loaded l;
    EXPECT_EQ(run_charmap(l.q), "");
}

// A range goes on while the bytes are adjacent and the two values either both rise by one or both
// stay the same. From 0x42 to 0x43 the UCS value rises by one, but the internal value leaps from
// 0x42 to 0x50, which is enough to break it. A single character is printed without a range or a
// count. The waste is 249 of 256 entries, 97 percent after dropping the fraction.
TEST(PrintCharmap, RangesBreakWhereValuesJump) {
    vximg::CodecvtContents s;
    s.tables.push_back(vximg::empty_table());
    auto add = [&](unsigned byte, wchar_t internal, wchar_t ucs) {
        // The index is taken before the character is appended, so it names the entry about to be
        // added.
        s.tables[0][byte] = s.chars.size();
        s.chars.push_back({internal, ucs});
    };
    add(0x41, 0x41, 0x41);
    add(0x42, 0x42, 0x42);
    add(0x43, 0x50, 0x43);        // internal jumps: new range
    add(0x44, 0x50, 0x43);        // both unchanged: same range
    add(0x45, 0x51, 0x1F600);     // UCS jumps: new range, 8 digits
    add(0x47, 0x52, 0xFFFF);      // a gap in the bytes closes a range
    add(0x48, 0x53, 0x10000);     // 4 then 8 digits
    vximg::Loaded l;
    l.codecvt(vximg::codecvt_file(s));
    // The second range shows the same name at both ends because its two bytes stand for one
    // character.
    EXPECT_EQ(run_charmap(l.q),
              std::string(kHeader1) +
                  "<U0041>..<U0042>            \\x41   # L'\\x41' (2 characters)\n"
                  "<U0043>..<U0043>            \\x43   # L'\\x50' (2 characters)\n"
                  "<U0001F600>                 \\x45   # L'\\x51'\n"
                  "<UFFFF>..<U00010000>        \\x47   # L'\\x52' (2 characters)\n"
                  "END CHARMAP\n"
                  "\n# charmap stats:"
                  "\n#   1 byte characters: 7 (1 tables, 97% waste)"
                  "\n#   total characters:  7 (1 tables, 97% waste)\n");
}

// ASCII plus two lead bytes 0xA1, 0xA2 with trail bytes 0xA1..0xA2.
vximg::CodecvtContents euc() {
    vximg::CodecvtContents s;
    s.codeset = "EUC-XX";
    s.charmap = "eucxx.cm";
    s.mb_cur_max = 2;
    // Table 0 is the root, tables 1 and 2 hold the second bytes for the two lead bytes.
    s.tables.assign(3, vximg::empty_table());
    for (unsigned b = 0; b < 0x80; ++b) {
        s.tables[0][b] = s.chars.size();
        s.chars.push_back({wchar_t(b), wchar_t(b)});
    }
    for (unsigned lead = 0; lead < 2; ++lead) {
        // The continuation mark makes the rest of the entry a table number instead of a character
        // index.
        s.tables[0][0xA1 + lead] = __vx_tab_continue | (lead + 1);
        for (unsigned t = 0; t < 2; ++t) {
            s.tables[lead + 1][0xA1 + t] = s.chars.size();
            // For the bytes 0xA2 0xA1, lead is 1 and t is 0, giving UCS 0x3100 and internal
            // 0x13100. The two differ so that the output shows which one is printed where.
            wchar_t v = 0x3000 + wchar_t(lead * 0x100 + t);
            s.chars.push_back({v + 0x10000, v});
        }
    }
    return s;
}

// Three tables of 1024 bytes put the characters at 3072; 132 pairs of 8 bytes then put the codeset
// name at 4128. The two lead-byte entries do not count as waste, so the first table has 126 unused
// entries of 256, which gives 49 percent. The second level uses 4 of 512.
TEST(PrintCharmap, TwoByteLinesFollowTheOneByteLinesWithPerLengthStatistics) {
    vximg::Loaded l;
    l.codecvt(vximg::codecvt_file(euc()));
    // Adds the block of offsets between the CHARMAP line and the first character line.
    l.q.opt_charmaps = true;
    EXPECT_EQ(run_charmap(l.q),
              "<escape_char>   \\\n<comment_char>  #\n<code_set_name> EUC-XX\n"
              "<mb_cur_max>    2\nCHARMAP\n"
              "# charmap data:\n"
              "#   charmap name: eucxx.cm\n"
              "#   n_to_w_tab_off: 0\n"
              "#   w_to_n_tab_off: 3072\n"
              "#   utf8_to_ext_tab_off: 3072\n"
              "#   xliteration_off: 3072\n"
              "#   wchar_off: 3072\n"
              "#   codeset_off: 4128\n"
              "#   charmap_off: 4135\n"
              "#   codecvt_ext_off: 0\n"
              "<U0000>..<U007F>            \\x00   # L'\\x00' (128 characters)\n"
              "<U3000>..<U3001>            \\xa1\\xa1   # L'\\x13000' (2 characters)\n"
              "<U3100>..<U3101>            \\xa2\\xa1   # L'\\x13100' (2 characters)\n"
              "END CHARMAP\n"
              "\n# charmap stats:"
              "\n#   1 byte characters: 128 (1 tables, 49% waste)"
              "\n#   2 byte characters: 4 (2 tables, 99% waste)"
              "\n#   total characters:  132 (3 tables, 82% waste)\n");
}

// Each damaged map must end in an exception with a message about its cause. A table may be entered
// only once, which rules out loops and also harmless-looking sharing between two lead bytes.
TEST(PrintCharmap, BrokenTableChainsAreError399) {
    struct Case {
        const char* what;
        void (*damage)(vximg::CodecvtContents&);
        const char* message;
    } cases[] = {
        {"continuation beyond the file",
         [](vximg::CodecvtContents& s) { s.tables[0][0xA1] = __vx_tab_continue | 0x7FFFFFFE; },
         "invalid address"},
        {"table leading back to the root",
         [](vximg::CodecvtContents& s) {
             s.mb_cur_max = 4;  // so the depth alone does not stop it
             s.tables[1][0x10] = __vx_tab_continue | 0;
         },
         "reached twice"},
        {"table shared by two lead bytes",
         [](vximg::CodecvtContents& s) { s.tables[0][0xA2] = __vx_tab_continue | 1; },
         "reached twice"},
        {"deeper than the longest encoding",
         [](vximg::CodecvtContents& s) { s.tables[1][0x10] = __vx_tab_continue | 2; },
         "deeper than 2 bytes"},
        {"character beyond the character table",
         [](vximg::CodecvtContents& s) { s.tables[0][0x41] = 0x7FFFFFF0; },
         "invalid address"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one damage cannot carry over into the next.
        vximg::CodecvtContents s = euc();
        c.damage(s);
        vximg::Loaded l;
        // Outside the expected throw: the damage has to get through loading and be found by the
        // printer.
        l.codecvt(vximg::codecvt_file(s));
        testing::internal::CaptureStderr();
        EXPECT_THROW(run_charmap(l.q), loc_exception) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(PrintCharmap, DeepChainsStopAtTheLongestEncoding) {
    // A chain of 100 tables, each leading to the next, in a map whose
    // encodings are at most 3 bytes long.
    vximg::CodecvtContents s;
    s.mb_cur_max = 3;
    s.tables.assign(100, vximg::empty_table());
    // The condition leaves the last table empty, so the chain has an end. All tables are
    // different, which means the check for a second visit cannot be what stops the walk.
    for (unsigned t = 0; t + 1 < 100; ++t) s.tables[t][0x80] = __vx_tab_continue | (t + 1);
    vximg::Loaded l;
    l.codecvt(vximg::codecvt_file(s));
    testing::internal::CaptureStderr();
    EXPECT_THROW(run_charmap(l.q), loc_exception);
    // Tables 0, 1 and 2 take the three permitted bytes, so table 3 is the first one too deep.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("table 3 lies deeper than 3 bytes"),
              std::string::npos);
}

TEST(PrintCharmap, SurvivesDamagedDatabases) {
    // The two-level map gives the printer continuation entries to follow as well as plain
    // characters. The helper receives the image, the size of its header record, and separate steps
    // for loading and printing.
    vximg::survive_damage(
        vximg::codecvt_file(euc()), sizeof(__vx_codecvt_t),
        [](vximg::Loaded& l, const std::string& f) { l.codecvt(f); },
        [](QueryContext& q) { print_charmap(q); });
}

}  // namespace
