// SPDX-License-Identifier: GPL-3.0-or-later
// The explain mode: the verdict and its reasons, with nothing written.
#include "filter/explain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

namespace fs = std::filesystem;
using Config = std::map<int, std::string>;
using V = std::vector<std::string>;

// Every writer of the filter on: reports to two recipients, counters, the
// rewrite, the part copy into a directory, the title test.
const Config kAllWriters = {{1, "11"},
                            {2, "12"},
                            {3, "13"},
                            {4, "14"},
                            {5, "15"},
                            {6, "16"},
                            {7, "100000"},
                            {8, "9"},
                            {9, "SYSOP,K1AAA"},
                            {10, "N0BBS"},
                            {11, "\\FBB\\MAIL.IN"},
                            {15, "1"},
                            {16, "1"},
                            {17, "1"},
                            {18, "1"},
                            {22, "1"},
                            {26, "1"},
                            {27, "31"},
                            {29, "1"},
                            {31, "\\FBB\\7PLUS\\"}};

// Every entry below the tree: directories, and files with their bytes and
// times, so that a file written again with the same bytes shows too.
std::map<std::string, std::string> Snapshot(const testing_bbs::BbsTree& tree) {
  // The keys are paths relative to the root, and the map sorts them, so two snapshots compare
  // equal whatever order the iterator walks the directories in. A file that is added, removed or
  // renamed shows as a changed set of keys.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
    const std::string name = fs::relative(entry.path(), tree.root()).string();
    if (entry.is_directory()) {
      // A directory is recorded by its presence, without its time. An entry created in it still
      // shows under its own key.
      entries[name] = "<dir>";
      continue;
    }
    // The raw tick count is enough here, since it is compared for equality with another count from
    // the same clock and is not turned into a date.
    const auto time = entry.last_write_time().time_since_epoch().count();
    entries[name] = std::to_string(time) + ":" + tree.Read(name);
  }
  return entries;
}

// The fixture sends console output into a string that the tests search. Each test builds its own
// tree and hands it to Run, so the fixture itself holds no files.
class Explain : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  // The console was given a pointer to a member of this fixture, so it has to be taken back before
  // the fixture is destroyed, or later output would go through a dangling pointer.
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  // Puts a program path in front, as on a real command line, so the first element of args becomes
  // word 1. With "--explain" first, the message file is therefore word 2. Returns the exit code
  // that the tests compare.
  int Run(testing_bbs::BbsTree& tree, const V& args) {
    V all = {"C:\\FBB\\TELVANIX.EXE"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTelvanix(all, tree.Env());
  }

  // Collects the text of the runs. A test that makes several runs clears it before one whose text
  // it checks by itself; otherwise words of an earlier run could satisfy a search.
  std::string console_;
};

// The name is used both to create the message in the tree and to build the path argument, which
// keeps the two in step.
const V kMessage = {"M_000123.MES"};

// Runs the same arguments twice on one tree, first with the switch and then without. The first run
// must leave the tree as it was and print the expected reasons; the second must return the same
// code and change the tree.
TEST_F(Explain, GivesTheVerdictOfARealRunAndWritesNothing) {
  struct Case {
    const char* what;
    Config changes;
    V lines;
    const char* to;
    testing_bbs::RecordFields record;
    int code;
    V shown;  // console texts the explanation holds
  } cases[] = {
      {"a listed word, a 7plus part, reports, counters and the rewrite",
       {},
       {"R:261222/0400Z @:N0BBS.EU", "Hello, a bad word",
        " go_7+. 001 of 001 "
        "PROG.ZIP 0001234 4A5F (7PLUS v2.1)",
        "xyz", " stop_7+.", "bye", "73"},
       "ALL",
       {"EU", "K1AAA", "ALL", "1_K1AAA", "Files"},
       11,
       {"line 2: TELVANIX.WRD entry 1 \"BAD\"",
        "a TELVANIX.WRD word (exit code of configuration line 1); "
        "TELVANIX.WRD entry 1 \"BAD\" in line 2: exit code 11",
        "line 3: a 7plus or text part starts, 1 part(s)",
        "copy the part, from that line on, into the part file "
        "\\FBB\\7PLUS\\PROG.P01",
        "add one to the counter \\FBB\\bulletin.cnt",
        "rewrite \\FBB\\MAIL\\M_000123.MES through \\FBB\\MAIL\\M_000123.TEL",
        "send a report to SYSOP,K1AAA, appended to \\FBB\\MAIL.IN:",
        "  | Line picked up by the Inspector:",
        "Exit code 11: the BBS on Linux (xfbbd) acts only on 1, 2 and 3"}},
      {"a 7plus part with line 31 naming the BBS's import file",
       {{31, "\\FBB\\MAIL.IN"}, {34, "2"}},
       {"R:261222/0400Z @:N0BBS.EU", "Hello",
        " go_7+. 001 of 001 PROG.ZIP 0001234 4A5F (7PLUS v2.1)", "xyz",
        " stop_7+.", "73", "de K1AAA"},
       "ALL",
       {"EU", "K1AAA", "ALL", "6_K1AAA", "Files"},
       2,
       {"line 3: a 7plus or text part starts; line 31 names the BBS's import "
        "file \\FBB\\MAIL.IN: nothing is copied there",
        "Exit code 2"}},
      {"a clean message",
       {},
       {"R:261222/0400Z @:N0BBS.EU", "Hello", "all", "fine", "73", "de K1AAA"},
       "ALL",
       {"EU", "K1AAA", "ALL", "2_K1AAA", "Hello"},
       0,
       {"5 text lines counted", "no rule rejects the message",
        "Exit code 0: the BBS accepts the message."}},
      {"a released message passes with its listed word",
       {{1, "3"}},
       {"R:261222/0425Z 1 KIVO released", "a bad word", "two", "three", "4",
        "5"},
       "ALL",
       {"EU", "K1AAA", "ALL", "3_K1AAA", "Files"},
       0,
       {"the release marker \"KIVO \" at bytes 17 to 21",
        "Exit code 0: the BBS accepts the message."}},
      {"too few lines",
       {{25, "5"}},
       {"R:261222/0400Z @:N0BBS.EU", "short"},
       "ALL",
       {"EU", "K1AAA", "ALL", "4_K1AAA", "Hi"},
       13,
       {"too few text lines (exit code of configuration line 3); 1 text "
        "lines, fewer than 5: exit code 13",
        "  | Only 1 lines of text found."}},
      {"a forwarded header inside the text is a possible duplicate",
       {{1, "3"}},
       {"R:261222/0400Z @:N0BBS.EU", "text", "R:970603/1234 @:OLD.EU"},
       "ALL",
       {"EU", "K1AAA", "ALL", "5_K1AAA", "Old"},
       14,
       {"line 3: a forwarding header inside the text: a possible duplicate",
        "a possible duplicate (exit code of configuration line 4); a "
        "forwarding header inside the text in line 3: exit code 14"}},
      {"a redirected white-pages update keeps the record as it was",
       {},
       {"On 261222 N0CALL/U @ EU zip 12345 Bob"},
       "WP",
       {"EU", "K1AAA", "WP", "6_K1AAA", "WP Update"},
       1,
       {"a white-pages update for EU, an area wpkill.lst lists",
        "write N0BBS into the @ field of record 1",
        "Exit code 1: the BBS kills the message (status K)."}},
      {"7plus content in a bulletin, with the limits off",
       {{7, "0"}, {34, "3"}},
       {"R:261222/0400Z @:N0BBS.EU", " go_7+. 001 of 002 A.ZIP 0001234 4A5F",
        "xyz"},
       "ALL",
       {"EU", "K1AAA", "ALL", "7_K1AAA", "Parts"},
       3,
       {"7plus or binary content in a bulletin (exit code of configuration "
        "line 34): exit code 3",
        "Exit code 3: the BBS holds the message"}},
  };
  // A new tree for each case keeps what the real run writes from reaching the next case's snapshot
  // or verdict.
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    Config config = kAllWriters;
    for (const auto& [line, text] : c.changes) config[line] = text;
    tree.Config(config);
    tree.MakeDir("FBB/7PLUS");  // the part directory of line 31
    tree.Lines("TELVANIX.WRD", {"bad"});
    tree.Lines("wpkill.lst", {"EU"});
    // Record 0 is filled with default fields so that the message's own record sits at number 1,
    // the number passed as the last argument below.
    tree.Record(0, {});
    tree.Record(1, c.record);
    tree.Message(kMessage[0], testing_bbs::CrLf(c.lines));
    const V args = {"\\FBB\\MAIL\\" + kMessage[0], "B", "K1AAA", c.to, "1"};
    // Taken once the tree is complete, so the setup above does not count as a change.
    const auto before = Snapshot(tree);

    console_.clear();
    // The switch goes in front of the unchanged arguments, so the two runs differ in nothing else.
    V explain = {"--explain"};
    explain.insert(explain.end(), args.begin(), args.end());
    EXPECT_EQ(Run(tree, explain), c.code) << c.what;
    // This has to be checked before the real run, which writes into the same tree.
    EXPECT_EQ(Snapshot(tree), before) << c.what;
    // Each text is searched for as a part of the output, so their order and whatever is printed
    // between them are not tested.
    for (const std::string& text : c.shown) {
      EXPECT_NE(console_.find(text), std::string::npos)
          << c.what << ": no \"" << text << "\" in\n"
          << console_;
    }
    // The real run agrees and writes what the explanation said it would.
    EXPECT_EQ(Run(tree, args), c.code) << c.what;
    // Any difference satisfies this check. It holds for the cases with exit code 0 too: an
    // accepted message must also leave a trace in the tree.
    EXPECT_NE(Snapshot(tree), before) << c.what;
  }
}

// No configuration is written into the tree, and the run is expected to end with 3. The message
// file does exist, so its absence cannot be the cause.
TEST_F(Explain, MissingConfigurationIsToldWithoutAlarm) {
  testing_bbs::BbsTree tree;
  tree.Message("M.MES", "text\r\n");
  const auto before = Snapshot(tree);
  EXPECT_EQ(Run(tree, {"--explain", "\\FBB\\MAIL\\M.MES", "B", "K1AAA", "ALL"}),
            3);
  EXPECT_EQ(Snapshot(tree), before);
  // The character '\a' is the bell, which would sound on a terminal.
  EXPECT_EQ(console_.find('\a'), std::string::npos) << "a tone";
  EXPECT_NE(console_.find("TELVANIX.CFG found nowhere"), std::string::npos)
      << console_;
}

// The configuration is present but NONE.MES is not created, so opening the message fails. The
// error number 002 in the text and the exit code 2 agree.
TEST_F(Explain, AFileErrorIsToldAsTheReason) {
  testing_bbs::BbsTree tree;
  tree.Config(kAllWriters);
  EXPECT_EQ(
      Run(tree, {"--explain", "\\FBB\\MAIL\\NONE.MES", "B", "K1AAA", "ALL"}),
      2);
  EXPECT_NE(console_.find("a file error ended the run; Runtime error 002"),
            std::string::npos)
      << console_;
  // A run that an error cut short has reached no verdict, so the text of an accepted message must
  // not appear as well.
  EXPECT_EQ(console_.find("no rule rejects the message"), std::string::npos)
      << console_;
}

// The first run has neither a configuration nor a message file in its tree and still ends with 0,
// where the test without a configuration above gets 3. The report has to be recognised from its
// arguments before either file is needed.
TEST_F(Explain, OwnReportPassesAndTooFewWordsShowTheUsage) {
  testing_bbs::BbsTree tree;
  EXPECT_EQ(Run(tree, {"--explain", "\\FBB\\MAIL\\M.MES", "P", "INSPCT",
                       "SYSOP", "0"}),
            0);
  EXPECT_NE(console_.find("the filter's own report passes"), std::string::npos)
      << console_;
  // The usage is compared as the whole output below, so the text of the first run must go.
  console_.clear();
  const std::string usage =
      "usage: telvanix --explain FILE TYPE FROM TO [RECORD]\n"
      "       telvanix --explain HELD-FILE (a held message: *.hld, "
      "*.H7P, *.R7P)\n";
  // TO is left out: three words follow the switch where the usage asks for four.
  EXPECT_EQ(Run(tree, {"--explain", "\\FBB\\MAIL\\M.MES", "B", "K1AAA"}),
            kExplainUsage);
  EXPECT_EQ(console_, usage);
  // Another mode's switch in the message's place runs no other mode.
  for (const char* mode : {"--log", "--check", "--explain", "-x"}) {
    console_.clear();
    // Here the number of words is sufficient, so what is refused is the switch standing where FILE
    // belongs.
    EXPECT_EQ(Run(tree, {"--explain", mode, "B", "K1AAA", "ALL", "7"}),
              kExplainUsage)
        << mode;
    EXPECT_EQ(console_, usage) << mode;
  }
  // None of the runs above may have left a report file.
  EXPECT_FALSE(tree.Exists("FBB/mail.in"));
}

}  // namespace
}  // namespace filter
