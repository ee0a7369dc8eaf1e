// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "filter/wordlists.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// These tests go from the name of the configuration file through its numbers and settings to the
// word file and the search for a file. The first two call plain functions with texts. The others
// write files into a temporary BBS tree and read them back through their DOS paths, so the tree
// has to exist before the reading call. Bad input is expected to give a fallback or an empty
// value, not a failure.
TEST(ConfigurationName, FollowsTheProgramFileName) {
  struct Case {
    const char* program;
    const char* config;
  } cases[] = {
      {"C:\\FBB\\TELVANIX.EXE", "TELVANIX.CFG"},
      {"C:\\FBB\\FILTER2.EXE", "FILTER2.CFG"},
      // The BBS on Linux starts its filter like this.
      {"./m_filter", "m_filter.CFG"},
      // A dot in a directory name does not cut the name.
      {"/opt/fbb-1.2/bin/telvanix", "telvanix.CFG"},
      {"C:\\FBB.DIR\\TELVANIX.EXE", "TELVANIX.CFG"},
      {"TELVANIX", "TELVANIX.CFG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigurationName(c.program), c.config) << c.program;
  }
}

// A text that is no number must give nullopt and not 0, so that the caller can tell a typo from a
// real zero and choose its own fallback.
TEST(ParseNumber, CutsAtTheFirstSpaceAndRejectsWhatIsNoNumber) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"4", 4},
      {"4 exit code for a listed word", 4},
      {" 4", std::nullopt},  // a leading space leaves nothing before it
      {"", std::nullopt},
      {"-12", -12},
      {"+7", 7},
      {"$1F", 31},
      {"4x", std::nullopt},
      {"-", std::nullopt},
      {"32767", 32767},
      // Out of the 16-bit range: no number, so a typo cannot become 0.
      {"65536", std::nullopt},
      {"-32769", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both ends of the range matter: 32767 is still accepted, while -32769, one below the minimum,
    // is not. "$1F" is hexadecimal, 1 * 16 + 15 = 31.
    EXPECT_EQ(ParseNumber(c.line, -32768, 32767), c.value) << c.line;
  }
  // The range comes from the caller: this text would be refused with the 16-bit limits used above.
  EXPECT_EQ(ParseNumber("100000", INT32_MIN, INT32_MAX), 100000);
}

class SettingsTest : public ::testing::Test {
 protected:
  // Writes the file anew and reads it, so a test can call this repeatedly on the one tree. Numbers
  // that are not in `lines` become empty lines, and `count` sets where the file ends.
  Settings Read(const std::map<int, std::string>& lines, int count = 34) {
    tree_.Config(lines, count);
    return ReadSettings("\\FBB\\TELVANIX.CFG");
  }
  testing_bbs::BbsTree tree_;
};

TEST_F(SettingsTest, NumberLinesFallBack) {
  Settings s = Read({{1, "4 word"},
                     {2, " 9"},
                     {3, "abc"},
                     {7, "100000"},
                     {8, "5"},
                     {25, "x"}});
  EXPECT_EQ(s.word_exit_code, 4);
  EXPECT_EQ(s.extrapolated_exit_code, 3);
  EXPECT_EQ(s.few_lines_exit_code, 3);
  EXPECT_EQ(s.duplicate_exit_code, 3);
  EXPECT_EQ(s.seven_plus_max_bytes, 100000);
  EXPECT_EQ(s.seven_plus_max_parts, 5);
  EXPECT_EQ(s.min_text_lines, 0);
}

TEST_F(SettingsTest, ReportLevelIsTakenApartFromTheTop) {
  struct Case {
    const char* line;
    bool seven, swap, dup, few, words;
  } cases[] = {
      {"6", false, false, true, true, false},
      {"1", false, false, false, false, true},
      {"21", true, false, true, false, true},
      {"31", true, true, true, true, true},
      {"0", false, false, false, false, false},
      {"40", true, true, true, true, false},  // 10 remains: no word reports
  };
  // The level is used up from the largest kind down: 21 takes 16, skips 8, takes 4, skips 2 and
  // leaves 1 for the words. With 40 each kind is taken just once, 30 in all.
  for (const Case& c : cases) {
    Settings s = Read({{27, c.line}});
    EXPECT_EQ(s.report_seven_plus, c.seven) << c.line;
    EXPECT_EQ(s.report_swap, c.swap) << c.line;
    EXPECT_EQ(s.report_duplicate, c.dup) << c.line;
    EXPECT_EQ(s.report_few_lines, c.few) << c.line;
    EXPECT_EQ(s.report_words, c.words) << c.line;
  }
}

TEST_F(SettingsTest, FirstCharacterLines) {
  struct Case {
    const char* designator;
    bool check, full, short_table;
    const char* seven;
    int seven_code;
  } cases[] = {
      {"1", true, false, false, "1", 1},
      {"2 long to short", true, true, false, "2", 2},
      {"4", true, false, true, "3", 3},
      {"3", false, false, false, "4", 0},
      {"", false, false, false, "", 0},
  };
  for (const Case& c : cases) {
    Settings s = Read({{19, c.designator}, {34, c.seven}});
    EXPECT_EQ(s.designator_check, c.check) << c.designator;
    EXPECT_EQ(s.full_designator_table, c.full) << c.designator;
    EXPECT_EQ(s.short_designator_table, c.short_table) << c.designator;
    EXPECT_EQ(s.seven_plus_exit_code, c.seven_code) << c.seven;
  }
}

TEST_F(SettingsTest, TextAndFlagLines) {
  Settings s = Read({{9, "SYSOP,N0CALL"},
                     {10, "n0bbs"},
                     {11, "\\FBB\\MAIL.IN"},
                     {12, "1"},
                     {13, ""},
                     {29, "1 rewrite"},
                     {31, "\\FBB\\MAIL\\7PLUS\\ parts go here"}});
  EXPECT_EQ(s.report_to, "SYSOP,N0CALL");
  EXPECT_EQ(s.own_call, "n0bbs");  // upper-cased later, with the sender
  EXPECT_EQ(s.import_file, "\\FBB\\MAIL.IN");
  EXPECT_FALSE(s.check_own_messages);  // line 12 is not line 13
  EXPECT_TRUE(s.rewrite_message);
  EXPECT_EQ(s.seven_plus_dest, "\\FBB\\MAIL\\7PLUS\\");
}

TEST_F(SettingsTest, ShortFileReadsAsEmptyLines) {
  Settings s = Read({{1, "4"}, {10, "N0BBS"}}, 10);
  EXPECT_EQ(s.word_exit_code, 4);
  EXPECT_EQ(s.import_file, "");  // replaces the built-in name, also when empty
  EXPECT_EQ(s.min_text_lines, 0);
  EXPECT_FALSE(s.rewrite_message);
  EXPECT_EQ(s.seven_plus_dest, "");
}

TEST(WordFile, EntriesAreUpperCaseCutAndQuotesRemoved) {
  testing_bbs::BbsTree tree;
  // Quotes go only where they enclose the entry, which keeps the spaces inside; the one within the
  // last entry stays. The empty line and the lone quote give no entry, and the long word is cut to
  // 15 characters.
  tree.Lines("TELVANIX.WRD", {"bad", "\" spaced \"", "", "\"",
                              "averyveryverylongword", "mixed \"quote"});
  std::vector<std::string> words = ReadWordFile("\\FBB\\TELVANIX.WRD");
  EXPECT_EQ(words, (std::vector<std::string>{
                       "BAD", " SPACED ", "AVERYVERYVERYLO", "MIXED \"QUOTE"}));
}

TEST(WordFile, AtMost250EntriesTheLastLineInTheLast) {
  testing_bbs::BbsTree tree;
  std::vector<std::string> lines;
  // With the empty line added below, the file has 301 lines, well over the limit of 250 entries.
  for (int i = 1; i <= 300; ++i) lines.push_back("W" + std::to_string(i));
  lines.push_back("");  // a trailing empty line takes no word away
  tree.Lines("TELVANIX.WRD", lines);
  std::vector<std::string> words = ReadWordFile("\\FBB\\TELVANIX.WRD");
  // Fatal on purpose, since the lines below index up to 249 and would read past a shorter list.
  ASSERT_EQ(words.size(), 250u);
  EXPECT_EQ(words[248], "W249");
  // Once the list is full, each further word replaces the last entry, so W250 to W299 are gone and
  // W300 remains.
  EXPECT_EQ(words[249], "W300");
}

// The files are added from the later places to the earlier ones and none is removed, so each new
// file must win over those already there: \TPK\, then the BBS home, then the current directory.
TEST(FindFile, SearchesFourPlacesInOrder) {
  testing_bbs::BbsTree tree;
  tree.Write("TPK/X.CFG", "tpk");
  tree.Write("X.CFG", "root");
  EXPECT_EQ(FindFile("\\FBB\\", "X.CFG"), "X.CFG");  // cwd is the root here
  tree.MakeDir("elsewhere");
  // The file in the root must no longer count as one in the current directory. chdir() is a host
  // call and needs the host path.
  ASSERT_EQ(chdir(tree.Host("elsewhere").c_str()), 0);
  EXPECT_EQ(FindFile("\\FBB\\", "X.CFG"), "\\TPK\\X.CFG");
  tree.Write("FBB/X.CFG", "home");
  EXPECT_EQ(FindFile("\\FBB\\", "X.CFG"), "\\FBB\\X.CFG");
  // The name on the disk is in small letters, yet it is found and returned as it was asked for.
  tree.Write("elsewhere/x.cfg", "here");
  EXPECT_EQ(FindFile("\\FBB\\", "X.CFG"), "X.CFG");
  EXPECT_EQ(FindFile("\\FBB\\", "NONE.CFG"), std::nullopt);
}

}  // namespace
}  // namespace filter
