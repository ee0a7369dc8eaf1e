// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/wordlists.h"

#include <gtest/gtest.h>

#include "common/host.h"
#include "filter/extrapolate.h"
#include "filter/scan.h"
#include "filter/word_search.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

using V = std::vector<std::string>;

// Checks the list loaders against files written into a temporary BBS tree, then runs a whole scan
// with lists filled by hand to see which finding is reported and in what words. The tables give
// each case a tree, settings and lists of its own, so nothing carries over from one row to the
// next. The loader cases pass no notes, so they cover the path that stops at the limit.
TEST(LoadRealbad, Cases) {
  // The names run "waa", "wba" and on to "wza", then "wab". Some squeeze to the same word: numbers
  // 0 and 22, "waa" and "wwa", both give "WA". The expected list holds such repeats too, so the
  // loader must not remove duplicates.
  V fifty;
  for (int i = 0; i < 50; ++i) {
    fifty.push_back("w" + std::string(1, static_cast<char>('a' + i % 26)) +
                    std::string(1, static_cast<char>('a' + i / 26)));
  }
  // These three lines squeeze to nothing. If they took places in the list, only 37 of the words
  // after them would fit and the comparison with the first 40 would fail.
  V forty_after_blanks = {"", "1234", "-- .."};
  forty_after_blanks.insert(forty_after_blanks.end(), fifty.begin(),
                            fifty.end());
  V extrapolated_fifty;
  for (const std::string& w : fifty)
    extrapolated_fifty.push_back(Extrapolate(w));
  V first_forty(extrapolated_fifty.begin(), extrapolated_fifty.begin() + 40);
  struct Case {
    const char* what;
    bool file;
    V lines;
    V want;
    bool use_after;
  } cases[] = {
      {"words are squeezed",
       true,
       {"B.A D  w-o-r-d", "baadword"},
       {"BADWORD", "BADWORD"},
       true},
      {"cut to 10 squeezed letters",
       true,
       {"abcdefghijklmn"},
       {"ABCDEFGHIJ"},
       true},
      {"only the first 40; empty and digit-only lines do not count", true,
       forty_after_blanks, first_forty, true},
      {"PC code page letters are kept",
       true,
       {"gr\x81\x81n"},
       {"GR\x81N"},
       true},
      {"an empty file keeps the test on", true, {}, {}, true},
      {"no file switches the test off", false, {}, {}, false},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    // A missing file and an empty one are different cases: only the missing one switches the
    // setting off.
    if (c.file) tree.Lines("realbad.wrd", c.lines);
    Settings settings;
    settings.use_realbad = true;
    WordLists lists;
    LoadRealbad("\\FBB\\", settings, lists);
    EXPECT_EQ(lists.realbad, c.want) << c.what;
    EXPECT_EQ(settings.use_realbad, c.use_after) << c.what;
  }
}

// Relies on a default Settings having use_realbad off. The file is there with a usable word, so an
// empty list can come only from the setting.
TEST(LoadRealbad, NotLoadedWhenOff) {
  testing_bbs::BbsTree tree;
  tree.Lines("realbad.wrd", {"dog"});
  Settings settings;
  WordLists lists;
  LoadRealbad("\\FBB\\", settings, lists);
  EXPECT_TRUE(lists.realbad.empty());
}

TEST(LoadStripList, Cases) {
  V many;
  for (int i = 0; i < 120; ++i) many.push_back("p" + std::to_string(i));
  V first_hundred;
  for (int i = 0; i < 100; ++i)
    first_hundred.push_back("P" + std::to_string(i));
  // 95 characters, past both the 80 that are read and the 40 that are kept. The first 45 are the
  // same letter, so the expected entry is 40 of them and no "B".
  const std::string long_line = std::string(45, 'a') + std::string(50, 'b');
  struct Case {
    const char* what;
    bool file;
    V lines;
    V want;
    bool loaded;
  } cases[] = {
      {"upper-cased a to z only, spaces kept",
       true,
       {"73 de ", "--- Sent \x84"},
       {"73 DE ", "--- SENT \x84"},
       true},
      {"empty lines skipped", true, {"", "x", ""}, {"X"}, true},
      {"cut to 40 characters", true, {long_line}, {std::string(40, 'A')}, true},
      {"at most 100 entries", true, many, first_hundred, true},
      {"a file of empty lines is not loaded", true, {"", ""}, {}, false},
      {"no file", false, {}, {}, false},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    if (c.file) tree.Lines("strip.lst", c.lines);
    WordLists lists;
    LoadStripList("\\FBB\\", lists);
    EXPECT_EQ(lists.strip, c.want) << c.what;
    EXPECT_EQ(lists.strip_loaded, c.loaded) << c.what;
  }
}

// What the realbad tests leave for the sysop report.
TEST(RealbadTests, ReportTexts) {
  // The marker stands before each letter and once more after the last. The spaces at both ends are
  // the padding put around a line, which the report keeps.
  const std::string marked = std::string(" THIS IS ") + kMarkerChar + "B" +
                             kMarkerChar + "A" + kMarkerChar + "D" +
                             kMarkerChar + " DOG ";
  struct Case {
    const char* what;
    V lines;
    std::string title;
    bool check_r_lines;
    bool clean;
    std::string report;
  } cases[] = {
      {"line hit: the line exactly as read",
       {"ok", "This is D O G  g-i-e!"},
       "fine",
       false,
       false,
       "Extrapolated violation from:  This is D O G  g-i-e!"},
      {"title hit: the squeezed title",
       {"ok"},
       "Hot d.o.g days",
       false,
       false,
       "Extrapolated violation from: HOTDOGDAYS"},
      {"a listed word wins over realbad",
       {"this is bad dog"},
       "fine",
       false,
       false,
       marked},
      {"routing lines untested with line 20 off",
       {"R:970603/1234 @:DOG", "x"},
       "fine",
       false,
       true,
       ""},
      {"routing lines tested with line 20 on",
       {"R:970603/1234 @:DOG", "x"},
       "fine",
       true,
       false,
       "Extrapolated violation from:  R:970603/1234 @:DOG"},
      {"a digit breaks the word", {"d0g"}, "d1g", false, true, ""},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Record(0, {"WW", "N0CALL", "ALL", "", c.title});
    tree.Message("M.MES", testing_bbs::CrLf(c.lines));
    Settings settings;
    settings.use_realbad = true;
    // On for every row, so the titles of the other rows must hold neither word. "d1g" passes
    // because without an "o" it cannot give DOG.
    settings.check_title = true;
    settings.check_r_lines = c.check_r_lines;
    WordLists lists;
    // Set directly, without the loaders, so the entries must already have the form those would
    // leave: upper case and, for realbad, squeezed.
    lists.words = {"BAD"};
    lists.realbad = {"DOG"};
    RunState state;
    state.message_type = 'B';
    state.record_number_given = true;
    const common::Host host = common::DosHost(tree.Env());
    DirRecord record(host);
    MessageReader reader("\\FBB\\MAIL\\M.MES", {});
    Scan(settings, lists, state, record, reader).Run();
    EXPECT_EQ(state.clean, c.clean) << c.what;
    // The report quotes what the finding holds.
    const Finding* word = state.outcome.First(FindingKind::kWord);
    // A listed word is looked for first and the squeezed one only in its absence. In the row with
    // "this is bad dog" both lists could match, and the expected text is that of BAD. With neither
    // finding the report compared is empty, as the clean rows expect.
    if (word == nullptr) {
      word = state.outcome.First(FindingKind::kExtrapolatedWord);
    }
    EXPECT_EQ(word != nullptr ? ReportWords(*word) : "", c.report) << c.what;
  }
}

}  // namespace
}  // namespace filter
