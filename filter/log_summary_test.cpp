// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/log_summary.h"

#include <gtest/gtest.h>

#include "dos/console.h"
#include "filter/telvanix.h"
#include "filter/testing/filter_run.h"
#include "filter/verdict_log.h"

namespace filter {
namespace {

using V = std::vector<std::string>;

// Builds one log line through FormatLogLine, so the summary is fed the form the log's writer gives
// and not a copy typed by hand. `when` holds a date alone, such as "2000-02-27".
std::string Line(const char* when, int exit, const char* rule,
                 const char* reason) {
  VerdictEntry e;
  // Three numbers are read, year, month and day; the time keeps its default, which the first test
  // expects to see as 00:00:00.
  std::sscanf(when, "%d-%d-%d", &e.when.year, &e.when.month, &e.when.day);
  e.message_file = "M.MES";
  e.exit_code = exit;
  e.rule = rule;
  e.reason = reason;
  return FormatLogLine(e);
}

// Ends each line with a newline, so that an expected text can span several lines and pin their
// order and where they end.
std::string Joined(const V& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// Days without a message show as 0; days before the window count only in
// the totals; the entries lose where they stood.
TEST(SummariseLogTest, PerDayAndWhatDecided) {
  const V log = {
      Line("2000-02-27", 0, "pass", ""),  // before the window
      Line("2000-02-28", 3, "word",
           "TELVANIX.WRD entry 2 \"CASINO\" in line 4"),
      Line("2000-02-28", 3, "word",
           "TELVANIX.WRD entry 2 \"CASINO\" in the title"),
      Line("2000-02-29", 14, "duplicate",
           "a routing line without its date in place in line 1"),
      "a line that is none of the log's",
      Line("2000-03-01", 0, "pass", ""),
      Line("2000-03-01", 3, "word", "TELVANIX.WRD entry 1 \"SPAM\" in line 2"),
  };
  const std::string out = Joined(SummariseLog(log, {2000, 3, 1}, 3));
  for (const char* shown : {
           "6 messages in the log, from 2000-02-27 00:00:00 to 2000-03-01 "
           "00:00:00.\n",
           "1 lines are not lines of the log and are left out.\n",
           "Messages per verdict per day, the last 3 days:\n"
           "  Day         Total  pass  word  duplicate\n"
           "  2000-02-28      2     0     2          0\n"
           "  2000-02-29      1     0     0          1\n"
           "  2000-03-01      2     1     1          0\n\n",
           "  word               3  exit 3      a TELVANIX.WRD word (exit code "
           "of configuration line 1); report: \"Line picked up by the "
           "Inspector:\" and the "
           "line, marked\n",
           "  pass               2  exit 0      no rule rejects the message\n",
           "  duplicate          1  exit 14     a possible duplicate (exit "
           "code of configuration line 4); report: \"Message may be a "
           "duplicate.\"\n",
           "Entries and lines that decided most:\n"
           "      2  word          TELVANIX.WRD entry 2 \"CASINO\"\n"
           "      1  duplicate     a routing line without its date in place\n"
           "      1  word          TELVANIX.WRD entry 1 \"SPAM\"\n",
       }) {
    // Looks for each piece by itself: the order of the pieces and any text between them are not
    // checked.
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
  }
}

TEST(SummariseLogTest, WindowAcrossAYearEnd) {
  // Two days ending on 1 January reach back into the year before. The one message falls on the
  // first of them, so the second shows a row of zeros.
  const std::string out = Joined(
      SummariseLog({Line("1999-12-31", 0, "pass", "")}, {2000, 1, 1}, 2));
  EXPECT_NE(out.find("  1999-12-31      1     1\n  2000-01-01      0     0\n"),
            std::string::npos)
      << out;
}

class LogSummaryRun : public filter_testing::WholeRun {
 protected:
  // Runs the program with `--log` and the given words on the fixture's tree, and returns its exit
  // code. The console is emptied first, so `console_` then holds this run's text alone.
  int Summary(const V& words) {
    V args = {"C:\\FBB\\TELVANIX.EXE", "--log"};
    args.insert(args.end(), words.begin(), words.end());
    console_.clear();
    return RunTelvanix(args, tree_.Env());
  }
};

TEST_F(LogSummaryRun, ReadsTheLogAndTheOlderFileNamedOnLine35) {
  filter_testing::Config config = filter_testing::kBaseConfig;
  config[35] = "\\FBB\\VERDICT.LOG";
  // The count must reach 35, or the configuration ends before the line that names the log.
  tree_.Config(config, 35);
  // The two files hold one message each, so the count of 2 and the two rows below show that both
  // were read.
  tree_.Write(
      "FBB/VERDICT.OLD",
      Line("1997-06-02", 11, "word", "TELVANIX.WRD entry 1 \"X\"") + "\r\n");
  tree_.Write("FBB/VERDICT.LOG", Line("1997-06-03", 0, "pass", "") + "\r\n");
  // The window ends on the clock's day: with the clock at 1997-06-03, "2" covers 2 and 3 June, the
  // days of the two entries.
  dos::SetClockForTesting([] { return dos::DateTime{1997, 6, 3, 12, 0, 0}; });
  EXPECT_EQ(Summary({"2"}), 0) << console_;
  // The expectation above does not leave the test when it fails, so the fixed clock is taken away
  // in either case and cannot reach later tests.
  dos::SetClockForTesting(nullptr);
  EXPECT_NE(console_.find("TELVANIX verdict log \\FBB\\VERDICT.LOG, with the "
                          "older \\FBB\\VERDICT.OLD\n2 messages in the log"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("  1997-06-02      1     0     1\n"
                          "  1997-06-03      1     1     0\n"),
            std::string::npos)
      << console_;
}

TEST_F(LogSummaryRun, NothingToReadIsSaid) {
  struct Case {
    const char* what;
    int lines;  // of the configuration; 0: none
    V words;
    const char* shown;
  } const cases[] = {
      {"no configuration", 0, {}, "TELVANIX.CFG found nowhere"},
      {"34 lines", 34, {}, "names no verdict log (line 35)"},
      {"no log yet", 35, {}, "No verdict logged yet"},
      {"days not a number", 35, {"x"}, "usage: telvanix --log [DAYS]"},
      {"too many days", 35, {"367"}, "usage: telvanix --log [DAYS]"},
  };
  for (const Case& c : cases) {
    // Each case gets a tree of its own, so no configuration is left over from the case before.
    // Summary() runs on the fixture's tree, which is why the arguments are put together here.
    testing_bbs::BbsTree tree;
    if (c.lines) {
      tree.Config({{35, "\\FBB\\VERDICT.LOG"}}, c.lines);
    }
    V args = {"C:\\FBB\\TELVANIX.EXE", "--log"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    // Without this, text from an earlier case could satisfy the search below; two cases expect the
    // same usage line.
    console_.clear();
    EXPECT_EQ(RunTelvanix(args, tree.Env()), 1) << c.what;
    EXPECT_NE(console_.find(c.shown), std::string::npos) << c.what << "\n"
                                                         << console_;
    // Asking for a summary must not create the log it fails to find.
    EXPECT_FALSE(tree.Exists("FBB/VERDICT.LOG")) << c.what;
  }
}

}  // namespace
}  // namespace filter
