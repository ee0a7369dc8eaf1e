#include "filter/wordlists.h"

#include <gtest/gtest.h>

#include "filter/word_search.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

using V = std::vector<std::string>;

TEST(LoadRealbad, Cases) {
  V fifty;
  for (int i = 0; i < 50; ++i) {
    fifty.push_back("w" + std::string(1, static_cast<char>('a' + i % 26)) +
                    std::string(1, static_cast<char>('a' + i / 26)));
  }
  V forty_after_blanks = {"", "1234", "-- .."};
  forty_after_blanks.insert(forty_after_blanks.end(), fifty.begin(),
                            fifty.end());
  V squeezed_fifty;
  for (const std::string& w : fifty) squeezed_fifty.push_back(Extrapolate(w));
  V first_forty(squeezed_fifty.begin(), squeezed_fifty.begin() + 40);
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
    if (c.file) tree.Lines("realbad.wrd", c.lines);
    Settings settings;
    settings.use_realbad = true;
    WordLists lists;
    LoadRealbad("\\FBB\\", settings, lists);
    EXPECT_EQ(lists.realbad, c.want) << c.what;
    EXPECT_EQ(settings.use_realbad, c.use_after) << c.what;
  }
}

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

}  // namespace
}  // namespace filter
