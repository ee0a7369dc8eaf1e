// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/counters.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "filter/testing/filter_run.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// Checks CountMessage at two levels. The plain tests put counter files into a BbsTree, call
// CountMessage through Count and compare the bytes left on disk; the CountingRun tests send whole
// messages through the filter and look at the exit code as well. A tree has to be alive when Count
// runs, because the home it passes leads into that tree's FBB directory. The plain tests take a
// new tree for each case, while a CountingRun test keeps one tree throughout, so its counts add up
// from message to message.
class CountingRun : public filter_testing::WholeRun {};

using filter_testing::kBaseConfig;
using filter_testing::With;

// Spelled out apart from kCounterFiles, so that a name changed in that table makes a test fail. A
// counter added there has to be added here too, or no test sees it move by mistake.
const char* const kCounters[] = {"traffic.cnt", "personal.cnt", "arrlbul.cnt",
                                 "bulletin.cnt", "acks.cnt"};

// With all five settings on, the message type and the ARRL flag alone choose the file.
Settings AllCounting() {
  Settings settings;
  settings.count_traffic = true;
  settings.count_personal = true;
  settings.count_arrl_bulletins = true;
  settings.count_bulletins = true;
  settings.count_acks = true;
  return settings;
}

// The home ends in a backslash because CountMessage joins it to the file name as it is: "\FBB\"
// and "bulletin.cnt" give "\FBB\bulletin.cnt". The effects stay as RunState sets them up;
// CountMessage locks and writes through them.
void Count(const Settings& settings, char type, bool arrl = false) {
  RunState state;
  state.bbs_home = "\\FBB\\";
  state.message_type = type;
  ScanResults results;
  results.arrl_bulletin = arrl;
  CountMessage(settings, state, results);
}

TEST(CountMessage, ReadsTheFirstNumberAndWritesTheNext) {
  // In the Ctrl-Z row the literal is split because a hex escape takes in every hex digit that
  // follows: "\x1a41" would be a single escape. The overlong row has the value 41, but FirstItem
  // stops collecting at 32 characters and NextCount does not parse an item of that length, so the
  // count starts again at 1.
  struct Case {
    const char* what;
    const char* before;  // nullptr: no file
    const char* after;
  } cases[] = {
      {"missing file", nullptr, "1\r\n"},
      {"plain count", "41\r\n", "42\r\n"},
      {"blank lines and spaces first", "\r\n\r\n  \t 41\r\nmore\r\n", "42\r\n"},
      {"no line end", "41", "42\r\n"},
      {"line ended by LF alone", "41\n", "42\r\n"},
      {"first of two numbers", "41 17\r\n", "42\r\n"},
      {"end of text mark after the number", "41\x1a", "42\r\n"},
      {"nothing before the end of text mark",
       "\x1a"
       "41\r\n",
       "1\r\n"},
      {"empty file", "", "1\r\n"},
      {"blanks only", "  \r\n", "1\r\n"},
      {"past the 16-bit range", "32767\r\n", "32768\r\n"},
      {"negative count", "-5\r\n", "-4\r\n"},
      {"not a number", "many\r\n", "1\r\n"},
      {"digits run into letters", "41abc\r\n", "1\r\n"},
      {"far too long to be a count", "0000000000000000000000000000000000041",
       "1\r\n"},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    if (c.before != nullptr) tree.Write("FBB/bulletin.cnt", c.before);
    Count(AllCounting(), 'B');
    EXPECT_EQ(tree.Read("FBB/bulletin.cnt"), c.after) << c.what;
    // WriteCount builds the count under this name; once Replace has put it in the counter's place,
    // nothing may remain.
    EXPECT_FALSE(tree.Exists("FBB/bulletin.$$$")) << c.what;
  }
}

TEST(CountMessage, MovesTheOneCounterOfTheMessagesKind) {
  // Sets one flag through the same kind of member pointer that kCounterFiles holds; the other
  // counters stay at their default, off.
  auto only = [](bool Settings::*flag) {
    Settings settings;
    settings.*flag = true;
    return settings;
  };
  // An ARRL bulletin whose own counter is off must not fall through to bulletin.cnt, though both
  // rows have type 'B'.
  Settings no_arrl = AllCounting();
  no_arrl.count_arrl_bulletins = false;
  Settings no_traffic = AllCounting();
  no_traffic.count_traffic = false;
  struct Case {
    const char* what;
    Settings settings;
    char type;
    bool arrl;
    const char* moved;  // nullptr: none
  } cases[] = {
      {"traffic", only(&Settings::count_traffic), 'T', false, "traffic.cnt"},
      {"traffic not counted", no_traffic, 'T', false, nullptr},
      {"personal", AllCounting(), 'P', false, "personal.cnt"},
      {"ARRL bulletin", AllCounting(), 'B', true, "arrlbul.cnt"},
      {"ARRL bulletin, its counter off", no_arrl, 'B', true, nullptr},
      {"other bulletin", AllCounting(), 'B', false, "bulletin.cnt"},
      {"bulletin, only ARRL counted", only(&Settings::count_arrl_bulletins),
       'B', false, nullptr},
      {"acknowledgement", only(&Settings::count_acks), 'A', false, "acks.cnt"},
      {"no message type", AllCounting(), '\0', false, nullptr},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    // All five files start at 5, so a wrong counter that moves shows up as well as a right one
    // that does not.
    for (const char* name : kCounters)
      tree.Write(std::string("FBB/") + name, "5\r\n");
    Count(c.settings, c.type, c.arrl);
    for (const char* name : kCounters) {
      bool moved = c.moved != nullptr && std::string(c.moved) == name;
      EXPECT_EQ(tree.Read(std::string("FBB/") + name),
                moved ? "6\r\n" : "5\r\n")
          << c.what << ": " << name;
    }
  }
}

TEST(CountMessage, ACounterThatCannotBeUpdatedIsLeftAsItIs) {
  {
    // Something that is not a counter file stands in its place.
    testing_bbs::BbsTree tree;
    // The directory must be neither taken for a missing counter, which would start at 1, nor
    // replaced by a file.
    tree.MakeDir("FBB/bulletin.cnt");
    Count(AllCounting(), 'B');
    EXPECT_TRUE(std::filesystem::is_directory(tree.Host("FBB/bulletin.cnt")));
    EXPECT_FALSE(tree.Exists("FBB/bulletin.$$$"));
  }
  {
    testing_bbs::BbsTree tree;
    tree.Write("FBB/bulletin.cnt", "41\r\n");
    // The count can still be read, so the update has to fail at the writing. A POSIX rename asks
    // for no write permission on the file it replaces, so the effects have to respect the
    // read-only mode themselves. After the refusal WriteCount erases its temporary file.
    ASSERT_EQ(chmod(tree.Host("FBB/bulletin.cnt").c_str(), 0444), 0);
    Count(AllCounting(), 'B');
    EXPECT_EQ(tree.Read("FBB/bulletin.cnt"), "41\r\n");
    EXPECT_FALSE(tree.Exists("FBB/bulletin.$$$"));
  }
  {
    // What a run killed while writing left behind does no harm.
    testing_bbs::BbsTree tree;
    tree.Write("FBB/bulletin.cnt", "41\r\n");
    // The leftover is never read as a count: the 42 comes from the 41 in bulletin.cnt, and
    // WriteCount erases the old temporary file before it creates its own.
    tree.Write("FBB/bulletin.$$$", "4");
    Count(AllCounting(), 'B');
    EXPECT_EQ(tree.Read("FBB/bulletin.cnt"), "42\r\n");
    EXPECT_FALSE(tree.Exists("FBB/bulletin.$$$"));
  }
}

// Lines 14 to 18 switch the five counters on.
const filter_testing::Config kCounting =
    With(kBaseConfig, {{14, "1"}, {15, "1"}, {16, "1"}, {17, "1"}, {18, "1"}});

// RunMessage sends a bulletin when no type is given, as the files that move here show. The steps
// build on each other: bulletin.cnt goes to 1, stays there during the ARRL bulletin, then goes to
// 2.
TEST_F(CountingRun, EveryScannedMessageIsCountedWhateverItsVerdict) {
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  // The listed word gets the message rejected with exit code 11, yet the message counts.
  EXPECT_EQ(RunMessage(kCounting, {"a BAD bulletin"}), 11);
  EXPECT_EQ(tree_.Read("FBB/bulletin.cnt"), "1\r\n");
  EXPECT_EQ(RunMessage(kCounting, {"QST de W1AW", "fine"}), 0);
  EXPECT_EQ(tree_.Read("FBB/arrlbul.cnt"), "1\r\n");
  EXPECT_EQ(tree_.Read("FBB/bulletin.cnt"), "1\r\n");
  // A released message is scanned, and counted, like any other.
  EXPECT_EQ(RunMessage(kCounting, {"R:980214/0905Z @:KIVO [KIVO 1.0]", "BAD"}),
            0);
  EXPECT_EQ(tree_.Read("FBB/bulletin.cnt"), "2\r\n");
  // The filter's own reports are not scanned.
  EXPECT_EQ(RunMessage(kCounting, {"report"}, "P", "INSPCT", "SYSOP"), 0);
  // The report has type P and the personal counter is on, so counting it would have created this
  // file.
  EXPECT_FALSE(tree_.Exists("FBB/personal.cnt"));
}

// The directory makes each update of traffic.cnt fail. Both verdicts must come out as they would
// without counters, and the failure must print nothing.
TEST_F(CountingRun, ACounterThatCannotBeWrittenDoesNotChangeTheVerdict) {
  tree_.MakeDir("FBB/traffic.cnt");
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  EXPECT_EQ(RunMessage(kCounting, {"fine"}, "T"), 0);
  EXPECT_EQ(RunMessage(kCounting, {"BAD"}, "T"), 11);
  EXPECT_EQ(console_, "");
}

}  // namespace
}  // namespace filter
