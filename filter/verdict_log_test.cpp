// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/verdict_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos/time.h"
#include "filter/testing/filter_run.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::With;
using V = filter_testing::Lines;

// Checks the verdict log at two levels: the parsing, naming and formatting functions are called
// directly, and whole filter runs are judged by the log they leave behind. For those runs a
// configuration and a message are written into a BbsTree, RunTelvanix is called, and the log is
// read back and cut into columns with SplitLogLine. The VerdictLogRun fixture holds the clock at
// one moment, so the time column can be compared exactly and equal runs leave lines of equal
// length.
TEST(ParseLogLineTest, PathAndSize) {
  struct Case {
    const char* what;
    const char* line;
    const char* path;
    std::int64_t max_bytes;
    // Compared with whether LogSettings::problem has any text, not with its words. An empty line
    // is no log and no problem; a note or a comment is no log and a problem.
    bool problem;
  } const cases[] = {
      {"empty: no log", "", "", 1024 * 1024, false},
      {"a path alone: the default size", "\\FBB\\VERDICT.LOG",
       "\\FBB\\VERDICT.LOG", 1024 * 1024, false},
      {"a path and kilobytes", "/var/log/telvanix.log 64",
       "/var/log/telvanix.log", 64 * 1024, false},
      {"a size of 0 falls back", "V.LOG 0", "V.LOG", 1024 * 1024, true},
      {"a size beyond a gigabyte falls back", "V.LOG 99999999999", "V.LOG",
       1024 * 1024, true},
      {"a note kept after the 34 lines is no log",
       "the lines below are my notes", "", 1024 * 1024, true},
      {"a comment is no log", ";V.LOG", "", 1024 * 1024, true},
      {"a word after the path is no log", "V.LOG big", "", 1024 * 1024, true},
      {"a leading blank is no log", " V.LOG", "", 1024 * 1024, true},
  };
  for (const Case& c : cases) {
    const LogSettings s = ParseLogLine(c.line, true);
    EXPECT_EQ(s.path, c.path) << c.what;
    // The limit is kept in bytes: 64 kilobytes is 64 * 1024 = 65536. A refused size such as 0
    // leaves the default 1024 * 1024 and still keeps the path.
    EXPECT_EQ(s.max_bytes, c.max_bytes) << c.what;
    EXPECT_EQ(!s.problem.empty(), c.problem) << c.what;
  }
}

// The extension is replaced, or added where there is none: VERDICT becomes VERDICT.OLD, and the
// dot in the directory fbb.d is left alone. The check for a log already called OLD ignores case,
// since .old gives .OL$.
TEST(OlderLogNameTest, ExtensionOld) {
  struct Case {
    const char* log;
    const char* older;
  } const cases[] = {
      {"\\FBB\\VERDICT.LOG", "\\FBB\\VERDICT.OLD"},
      {"VERDICT", "VERDICT.OLD"},
      {"/var/log/fbb.d/verdicts.log", "/var/log/fbb.d/verdicts.OLD"},
      {"\\FBB\\VERDICT.old", "\\FBB\\VERDICT.OL$"},  // never the log itself
  };
  for (const Case& c : cases) EXPECT_EQ(OlderLogName(c.log), c.older) << c.log;
}

TEST(FormatLogLineTest, ValuesNeverSplitALineOrAColumn) {
  VerdictEntry e;
  e.when = {1997, 6, 3, 9, 5, 7, 0};
  e.message_file = "\\FBB\\MAIL\\M.MES";
  e.record = "12";
  e.type = 'B';
  e.sender = "N0CALL";
  e.recipient = "ALL";
  e.bid = "BID1";
  // One tab, then CR and LF: each control character turns into a blank of its own, so the expected
  // title has one blank after "tab" and two after "here".
  e.title = "tab\there\r\nand a line end";
  e.exit_code = 11;
  e.rule = kRuleWord;
  e.reason = "TELVANIX.WRD entry 1 \"BAD\" in line 2";
  e.wrote = {"report to SYSOP in \\FBB\\MAIL.IN", "rewrite"};
  const std::string line = FormatLogLine(e);
  EXPECT_EQ(
      line,
      "1997-06-03 09:05:07\t\\FBB\\MAIL\\M.MES\t12\tB\tN0CALL\tALL\tBID1\t"
      "tab here  and a line end\t11\tword\t"
      "TELVANIX.WRD entry 1 \"BAD\" in line 2\t"
      "report to SYSOP in \\FBB\\MAIL.IN; rewrite");
  EXPECT_EQ(SplitLogLine(line).size(), kLogColumnCount);
  EXPECT_EQ(SplitLogLine(line)[7], "tab here  and a line end");
}

// The lines of a log, without their line ends.
V LogLines(const testing_bbs::BbsTree& tree,
           const char* name = "FBB/VERDICT.LOG") {
  V lines;
  if (!tree.Exists(name)) return lines;
  const std::string text = tree.Read(name);
  std::size_t at = 0;
  while (at < text.size()) {
    // Looks for CR and LF together; a lone LF would stay inside a line, which is why the Linux
    // test reads the file's text itself.
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // A tail without its line end is kept and marked rather than dropped, so a cut-off last line
      // still counts and shows up in the compared text.
      lines.push_back(text.substr(at) + "(no line end)");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Runs the filter with a 35-line configuration on a message, as the BBS
// would.
int RunLogged(const testing_bbs::BbsTree& tree, const Config& config,
              const V& lines, const char* type = "B",
              const char* sender = "N0CALL", const char* recipient = "ALL",
              const char* record = "0") {
  tree.Config(config, 35);
  tree.Message("M_012345.MES", testing_bbs::CrLf(lines));
  return RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M_012345.MES",
                      type, sender, recipient, record},
                     tree.Env());
}

class VerdictLogRun : public filter_testing::WholeRun {
 protected:
  void SetUp() override {
    WholeRun::SetUp();
    dos::SetClockForTesting([] { return dos::DateTime{1997, 6, 3, 9, 5, 7}; });
  }
  // Undone in the reverse order of SetUp. The clock is set through a free function, not kept in
  // the fixture, so it would otherwise stay fixed for the tests that follow.
  void TearDown() override {
    dos::SetClockForTesting(nullptr);
    WholeRun::TearDown();
  }
  // Hides the free function of the same name inside the fixture, so the body and the tests that
  // pass a tree must write filter::RunLogged; an unqualified call finds this two-argument form
  // alone.
  int RunLogged(const Config& config, const V& lines) {
    return filter::RunLogged(tree_, config, lines);
  }
  V LogLines(const char* name = "FBB/VERDICT.LOG") const {
    return filter::LogLines(tree_, name);
  }
};

const Config kLogged =
    With(filter_testing::kBaseConfig, {{35, "\\FBB\\VERDICT.LOG"}});
// One routing line and two text lines. The few-lines row counts 2 against its minimum of 5, which
// shows that the R: line is not counted.
const V kRouted = {"R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:BID1",
                   "Hello all,", "a plain bulletin."};

struct LogCase {
  const char* what;
  Config config;  // changes to kLogged
  V lines;
  int exit_code;
  const char* rule;
  const char* reason;
  const char* wrote;
  // The rows fill these by position in the order sender, recipient, type, record, while RunLogged
  // takes the type first. All four are const char*, so a mix-up would still compile.
  const char* sender = "N0CALL";
  const char* recipient = "ALL";
  const char* type = "B";
  const char* record = "0";
};

TEST_F(VerdictLogRun, OneLineForEachKindOfVerdict) {
  // Reasons quote positions counted from 1: BAD is entry 2 of the list TITLE, BAD. The 7plus-limit
  // row counts the go_ line and the line after it without line ends, 23 + 4 = 27 bytes, above its
  // limit of 10, while 1 part is within 5. Where a word and a duplicate both apply, the duplicate
  // is logged.
  const LogCase cases[] = {
      {"clean", {}, kRouted, 0, "pass", "", ""},
      {"the filter's own report",
       {},
       {"a report"},
       0,
       "own-report",
       "the sender INSPCT",
       "",
       "INSPCT",
       "SYSOP",
       "P"},
      {"released by the sysop",
       {{25, "5"}},
       {"R:980214/0905Z @:KIVO [KIVO 1.0]", "BAD"},
       0,
       "released",
       "the release marker \"KIVO \"",
       ""},
      {"listed word, reported",
       {{9, "SYSOP"}, {27, "1"}},
       {"fine", "this is BAD."},
       11,
       "word",
       "TELVANIX.WRD entry 2 \"BAD\" in line 2",
       "report to SYSOP in \\FBB\\MAIL.IN"},
      {"listed word in the title",
       {{22, "1"}},
       {"fine"},
       11,
       "word",
       "TELVANIX.WRD entry 1 \"TITLE\" in the title",
       ""},
      {"squeezed word",
       {{24, "1"}},
       {"x", "a c.a-t here"},
       12,
       "squeezed-word",
       "realbad.wrd entry 1 \"CAT\" in line 2",
       ""},
      {"too few lines",
       {{25, "5"}},
       kRouted,
       13,
       "few-lines",
       "2 text lines, fewer than 5",
       ""},
      {"duplicate after a word: the duplicate decides",
       {{26, "1"}},
       {"R:970603/1234Z @:A $:ONE", "BAD", "R:970603/1234Z @:B $:TWO", "x"},
       14,
       "duplicate",
       "a forwarding header inside the text in line 3",
       ""},
      {"swapped @ field",
       {{32, "1"}},
       {"R:970603/1234Z @:N0BBS", "To: ALL@WW.EURO", "text"},
       15,
       "swap",
       "@ field was: WW @ field is now: EU",
       ""},
      {"white-pages update redirected",
       {},
       {"R:970603/1234Z @:N0BBS", "On 970603 N0CALL @ N0BBS"},
       1,
       "white-pages",
       "a white-pages update for an area wpkill.lst lists",
       "white pages: @ field NOAM of record 1 now N0BBS",
       "N0CALL",
       "WP",
       "P",
       "1"},
      {"7plus over the limit, part copied",
       {{7, "10"}, {8, "5"}, {31, "\\FBB\\7PLUS\\"}, {34, "3"}},
       {"text", "go_7+. 001 of 001 X.7PL", "code"},
       16,
       "7plus-limit",
       "27 bytes, 1 parts (limits 10 bytes, 5 parts)",
       "part copy to \\FBB\\7PLUS\\X.P01"},
      {"7plus content",
       {{31, "\\FBB\\7PLUS\\"}, {34, "3"}},
       {"text", "go_7+. 001 of 001 X.7PL", "code"},
       3,
       "7plus",
       "7plus or binary content in a bulletin",
       "part copy to \\FBB\\7PLUS\\X.P01"},
      {"BID check request",
       {{33, "1"}},
       {"x", "BIDCHK Q0XYZ BY N0CALL"},
       2,
       "bid-check",
       "a BID check request in line 2",
       ""},
      {"rewritten clean message",
       {{29, "1"}},
       kRouted,
       0,
       "pass",
       "",
       "rewrite"},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each row, in place of the fixture's tree_, so that the log holds this row's
    // line alone.
    testing_bbs::BbsTree tree;
    tree.Lines("TELVANIX.WRD", {"TITLE", "BAD"});
    tree.Lines("realbad.wrd", {"cat"});
    tree.Lines("noswapp.lst", {"WW"});
    tree.Lines("wpkill.lst", {"NOAM"});
    tree.MakeDir("FBB/7PLUS");
    tree.Record(0, {"EU", "N0CALL", "ALL", "BID1", "A title"});
    tree.Record(1, {"NOAM", "N0CALL", "WP", "BID2", "WP Update"});
    EXPECT_EQ(filter::RunLogged(tree, With(kLogged, c.config), c.lines, c.type,
                                c.sender, c.recipient, c.record),
              c.exit_code);
    const V log = filter::LogLines(tree);
    // Fatal, because log[0] is read next; it ends the whole test, so later rows are not run.
    ASSERT_EQ(log.size(), 1u);
    const std::vector<std::string> col = SplitLogLine(log[0]);
    ASSERT_EQ(col.size(), kLogColumnCount);
    EXPECT_EQ(col[0], "1997-06-03 09:05:07");
    EXPECT_EQ(col[1], "\\FBB\\MAIL\\M_012345.MES");
    EXPECT_EQ(col[2], c.record);
    EXPECT_EQ(col[3], c.type);
    EXPECT_EQ(col[4], c.sender);
    EXPECT_EQ(col[5], c.recipient);
    EXPECT_EQ(col[8], std::to_string(c.exit_code));
    EXPECT_EQ(col[9], c.rule);
    EXPECT_EQ(col[10], c.reason);
    EXPECT_EQ(col[11], c.wrote);
  }
}

TEST_F(VerdictLogRun, BidAndTitleComeFromTheRecord) {
  // The header in kRouted says $:BID1, so finding 12345_N0CALL in the log proves that the record
  // is the source, not the message text.
  tree_.Record(3, {"WW", "N0CALL", "ALL", "12345_N0CALL", "Field day"});
  EXPECT_EQ(
      filter::RunLogged(tree_, kLogged, kRouted, "B", "N0CALL", "ALL", "3"), 0);
  const V log = LogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(SplitLogLine(log[0])[6], "12345_N0CALL");
  EXPECT_EQ(SplitLogLine(log[0])[7], "Field day");
}

TEST_F(VerdictLogRun, ThirtyFourLinesKeepNoLog) {
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  EXPECT_EQ(RunMessage(filter_testing::kBaseConfig, {"so BAD"}), 11);
  for (const char* name : {"FBB/VERDICT.LOG", "FBB/mail/VERDICT.LOG"}) {
    EXPECT_FALSE(tree_.Exists(name)) << name;
  }
}

TEST_F(VerdictLogRun, LinesFollowEachOther) {
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  EXPECT_EQ(RunLogged(kLogged, {"so BAD"}), 11);
  EXPECT_EQ(RunLogged(kLogged, kRouted), 0);
  const V log = LogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(SplitLogLine(log[0])[9], "word");
  EXPECT_EQ(SplitLogLine(log[1])[9], "pass");
}

// Beside the BBS on Linux the lines end in LF alone, so that cut and awk
// see no CR in the last column; the summary reads them as it reads CR LF.
TEST_F(VerdictLogRun, LinesEndInLfBesideTheBbsOnLinux) {
  const dos::Environment env = tree_.LinuxEnv();
  tree_.MakeDir("bbs/filter");
  V config(35);
  for (const auto& [n, text] :
       With(filter_testing::kBaseConfig,
            {{11, "/bbs/mail/mail.in"}, {35, "/bbs/data/verdict.log"}})) {
    config[n - 1] = text;
  }
  // Configuration and message both have CR LF here, so the LF in the log comes from the layout and
  // not from the input.
  tree_.Write("bbs/filter/M_FILTER.CFG", testing_bbs::CrLf(config));
  tree_.Write("bbs/mail/temp.01", testing_bbs::CrLf(kRouted));
  ASSERT_EQ(chdir(tree_.Host("bbs/filter").c_str()), 0);
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(RunTelvanix({"./m_filter", "/bbs/mail/temp.01", "B", "N0CALL",
                           "ALL", "0"},
                          env),
              0);
  }
  const std::string log = tree_.Read("bbs/data/verdict.log");
  EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  // Drops what the two runs printed, so that the count of messages can come only from the --log
  // summary.
  console_.clear();
  RunTelvanix({"./m_filter", "--log"}, env);
  EXPECT_NE(console_.find("2 messages"), std::string::npos) << console_;
}

// A file error ends the run with its own code, and the log says so; the
// explain mode, which writes nothing, writes no line either.
TEST_F(VerdictLogRun, RuntimeErrorLoggedExplainNot) {
  tree_.Config(kLogged, 35);
  // The message file does not exist. Exit code 2 is also that of a BID check request, so the rule
  // column has to tell the two apart.
  EXPECT_EQ(Run({"\\FBB\\MAIL\\NONE.MES", "B", "N0CALL", "ALL", "0"}), 2);
  V log = LogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(SplitLogLine(log[0])[8], "2");
  EXPECT_EQ(SplitLogLine(log[0])[9], "runtime-error");
  EXPECT_EQ(SplitLogLine(log[0])[10], "Runtime error 002");
  tree_.Message("M.MES", "text\r\n");
  EXPECT_EQ(Run({"--explain", "\\FBB\\MAIL\\M.MES", "B", "N0CALL", "ALL"}), 0);
  tree_.Message("M.HLD", std::string(256, '\0') + "text\r\n");
  EXPECT_EQ(Run({"--explain", "\\FBB\\MAIL\\M.HLD"}), 0);
  EXPECT_EQ(LogLines().size(), 1u);
}

// The line that takes the log past its limit moves it to the older file;
// the next run starts a new log, and no line is split between the two.
TEST_F(VerdictLogRun, RotatesToOneOlderFile) {
  const Config config = With(kLogged, {{35, "\\FBB\\VERDICT.LOG 1"}});
  int runs = 0;
  // Stops as soon as the older file appears; the cap of 100 ends the loop if the log is never
  // moved.
  while (!tree_.Exists("FBB/VERDICT.OLD") && runs < 100) {
    ASSERT_EQ(RunLogged(config, kRouted), 0);
    ++runs;
  }
  ASSERT_TRUE(tree_.Exists("FBB/VERDICT.OLD"));
  EXPECT_FALSE(tree_.Exists("FBB/VERDICT.LOG"));
  const std::string older = tree_.Read("FBB/VERDICT.OLD");
  // The line that crosses the limit is written whole before the move, so the older file has at
  // least 1024 bytes and is not cut to that size.
  EXPECT_GE(older.size(), 1024u);
  EXPECT_EQ(LogLines("FBB/VERDICT.OLD").size(), static_cast<size_t>(runs));
  ASSERT_EQ(RunLogged(config, kRouted), 0);
  EXPECT_EQ(LogLines().size(), 1u);
  // Another round replaces the older file: there is only ever one.
  for (int i = 0; i < 100 && tree_.Exists("FBB/VERDICT.LOG"); ++i) {
    ASSERT_EQ(RunLogged(config, kRouted), 0);
  }
  // The fixed clock and the same message make the lines equally long, so the second round needs as
  // many runs as the first. Had it been added to the older file, there would be twice as many
  // lines.
  EXPECT_EQ(LogLines("FBB/VERDICT.OLD").size(), static_cast<size_t>(runs));
  for (const std::string& line : LogLines("FBB/VERDICT.OLD")) {
    EXPECT_EQ(SplitLogLine(line).size(), kLogColumnCount) << line;
  }
}

// A log that cannot be written is no reason to change the verdict or to
// leave out the report.
TEST_F(VerdictLogRun, UnwritableLogLeavesTheVerdict) {
  struct Case {
    const char* what;
    const char* line35;
  } const cases[] = {
      {"read-only log (refused also for root)", "\\FBB\\RO.LOG"},
      {"missing directory", "\\FBB\\NOPE\\VERDICT.LOG"},
      {"a directory in the log's place", "\\FBB\\mail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_bbs::BbsTree tree;
    tree.Lines("TELVANIX.WRD", {"BAD"});
    tree.Write("FBB/RO.LOG", "old\r\n");
    // Mode 0444 does not stop root from opening a file for writing, so under root the unchanged
    // content checked below depends on the filter's own refusal.
    ASSERT_EQ(chmod(tree.Host("FBB/RO.LOG").c_str(), 0444), 0);
    const Config config =
        With(kLogged, {{35, c.line35}, {9, "SYSOP"}, {27, "1"}});
    EXPECT_EQ(filter::RunLogged(tree, config, {"so BAD"}), 11);
    EXPECT_NE(tree.Read("FBB/MAIL.IN").find("SP SYSOP < INSPCT"),
              std::string::npos);
    EXPECT_EQ(tree.Read("FBB/RO.LOG"), "old\r\n");
    EXPECT_FALSE(tree.Exists("FBB/NOPE"));
  }
}

}  // namespace
}  // namespace filter
