// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop report: its pieces, and whole reports as the filter posts them.
#include "filter/report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/host.h"
#include "dos/console.h"
#include "filter/dir_record.h"
#include "filter/telvanix.h"
#include "filter/testing/filter_run.h"
#include "filter/verdict.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::With;
using V = filter_testing::Lines;

// Checks the reports byte for byte. The ReportRun tests lay out a BBS tree, run the filter or its
// verdict step over one message, and compare the import file with text that Report() and Box()
// rebuild from literal parts. Those helpers call none of the production banner code, so a change
// of wording or spacing there shows up as a failure here. The plain tests at the end feed tables
// of inputs straight to the small text functions. Rows of one test share one tree, so the loops
// reset the files they compare before each run.
const std::string kDark(1, '\xB1');
const std::string kLight(1, '\xB0');

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The box as the sysop sees it without a multitasker, written out from its
// parts: shades, spaces and texts.
V Box() {
  // Both full-width lines come to 70 columns: 4 + 66 for the edge, and 4 + 2 + 62 + 2 for the line
  // inside it.
  const std::string edge = "    " + Repeat(kDark, 66);
  const std::string inner =
      "    " + kDark + kDark + Repeat(kLight, 62) + kDark + kDark;
  const std::string left = "    " + kDark + kDark + kLight + kLight;
  const std::string right = kLight + kLight + kDark + kDark;
  return {"",
          edge,
          inner,
          left + " TELVANIX (286) 970603    Inspector of incoming messages. " +
              right,
          left + "          Please check the following message.             " +
              right,
          inner,
          edge,
          ""};
}

// A whole report to `to` about a bulletin from N0CALL to ALL in
// M_012345.MES, `middle` being the lines after the empty line that follows
// the line naming the message.
std::string Report(const std::string& to, const V& middle) {
  // The header line and the closing /EX are not part of what Body returns; they come from writing
  // the message, so they are added here around the body.
  V lines = {"SP " + to + " < INSPCT", "TELVANIX Report"};
  for (const std::string& line : Box()) lines.push_back(line);
  // The number follows from M_012345.MES, the name the runs give their message; a test using
  // another file name could not use this helper.
  lines.push_back("#12345");
  lines.push_back(" SB ALL < N0CALL");
  lines.push_back("");
  lines.insert(lines.end(), middle.begin(), middle.end());
  lines.push_back("");
  lines.push_back("/EX");
  return testing_bbs::CrLf(lines);
}

// A second copy of the heading in report.cpp, which is out of reach in an unnamed namespace.
// Changing only one of the two makes the tests fail.
const std::string kHeading = "Line picked up by the Inspector:";

// Unlike Report(), this message has no title line, box, message number or quoted command.
const std::string kAlarm = testing_bbs::CrLf(
    {"SP SYSOP < INSPCT", "FATAL ERROR!  CORRECT IMMEDIATELY!", "",
     "TELVANIX (286) 970603", "",
     "ERROR:  The TELVANIX.CFG file was not found!", "", "/EX"});

// Exit codes told apart; reports to SYSOP in \FBB\MAIL.IN.
const Config kBase = {{1, "11"},    {2, "12"},     {3, "13"},
                      {4, "14"},    {5, "15"},     {6, "16"},
                      {9, "SYSOP"}, {10, "N0BBS"}, {11, "\\FBB\\MAIL.IN"}};

// Fixes the type, sender, recipient and record number of the message, so that each test varies
// just the configuration, the text and the files.
class ReportRun : public filter_testing::WholeRun {
 protected:
  void SetUp() override {
    WholeRun::SetUp();
    tree_.MakeDir("FBB/7PLUS");
    // Record 0 is the one RunMessage names by default; tests that need another title write this
    // record again.
    tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "A plain title"});
  }

  int RunMessage(const Config& config, const V& lines,
                 const char* record = "0") {
    // The sender goes in as lower-case n0call while Report() expects N0CALL, so each such run also
    // checks that the name is put in capitals.
    return WholeRun::RunMessage(config, lines, "B", "n0call", "ALL", record);
  }
};

// One row of the table below. Its config is laid over kBase, so it lists only what differs, and
// exit codes 11 to 16 show which check decided the result. With both too few lines and a
// duplicate, the expected code is 13, not 14: the line check wins although both reasons are
// reported.
struct KindCase {
  const char* what;
  Config config;  // changes to kBase
  V words;        // TELVANIX.WRD
  V realbad;      // realbad.wrd
  const char* title;
  V lines;
  int exit_code;
  V middle;  // the report from its heading (if any) to its reason
};

TEST_F(ReportRun, EachKindOfReportInFull) {
  // The mark that stands before each letter of a found word and once more after its last letter.
  const std::string m(1, '\xFA');
  const KindCase cases[] = {
      {"a listed word in the text",
       {{27, "1"}},
       {"CASINO"},
       {},
       "x",
       {"Big win at the Casino tonight!"},
       11,
       {kHeading, " BIG WIN AT THE " + m + "C" + m + "A" + m + "S" + m + "I" +
                      m + "N" + m + "O" + m + " TONIGHT! "}},
      {"a listed word in the title",
       {{22, "1"}, {27, "1"}},
       {"BAD"},
       {},
       "A bad title",
       {"R:970603/1234Z @:N0BBS", "fine text"},
       11,
       {kHeading, " A " + m + "B" + m + "A" + m + "D" + m + " TITLE"}},
      {"a squeezed word in the text",
       {{24, "1"}, {27, "1"}},
       {},
       {"cat"},
       "x",
       {"a c.a-t here"},
       12,
       {kHeading, "Extrapolated violation from:  a c.a-t here"}},
      {"a squeezed word in the title",
       {{22, "1"}, {24, "1"}, {27, "1"}},
       {"ZZZ"},
       {"dog"},
       "d.o-g days",
       {"fine text"},
       12,
       {kHeading, "Extrapolated violation from: DOGDAYS"}},
      {"too few lines",
       {{25, "5"}, {27, "2"}},
       {},
       {},
       "x",
       {"R:970603/1234Z @:N0BBS", "one", "two"},
       13,
       {"Only 2 lines of text found."}},
      {"too few lines and maybe a duplicate",
       {{25, "5"}, {26, "1"}, {27, "6"}},
       {},
       {},
       "x",
       {"R:970603 @:N0BBS", "one"},
       13,
       {"Only 1 lines of text found.", "Message may be a duplicate."}},
      {"a duplicate",
       {{26, "1"}, {27, "4"}},
       {},
       {},
       "x",
       {"R:970603 @:N0BBS", "one"},
       14,
       {"Message may be a duplicate."}},
      {"7plus over the byte limit",
       {{7, "10"}, {8, "5"}, {27, "16"}},
       {},
       {},
       "x",
       {"text", "x.{BM-1234-C64}", "more than ten bytes"},
       16,
       {kHeading, "7+ message of 34 bytes detected (limit is: 10).", ""}},
      {"7plus over the part limit",
       {{7, "100000"}, {8, "2"}, {27, "16"}, {31, "\\FBB\\7PLUS\\"}},
       {},
       {},
       "x",
       {" go_7+. 003 of 005 PROG.ZIP 0012345 4A5F (7PLUS v2.1)", "data"},
       16,
       {kHeading, "", "7+ message of 3 parts detected (limit is: 2 parts)."}},
      {"7plus over both limits",
       {{7, "10"}, {8, "2"}, {27, "16"}, {31, "\\FBB\\7PLUS\\"}},
       {},
       {},
       "x",
       {" go_7+. 003 of 005 PROG.ZIP 0012345 4A5F (7PLUS v2.1)", "data"},
       16,
       {kHeading, "7+ message of 57 bytes detected (limit is: 10).",
        "7+ message of 3 parts detected (limit is: 2 parts)."}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both word lists are written for each row, even when empty, since a list left by the row
    // before would change the verdict.
    tree_.Lines("TELVANIX.WRD", c.words);
    tree_.Lines("realbad.wrd", c.realbad);
    tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", c.title});
    // Reports are appended, so the file is emptied first; otherwise it would still hold the
    // reports of earlier rows.
    tree_.Write("FBB/MAIL.IN", "");
    EXPECT_EQ(RunMessage(With(kBase, c.config), c.lines), c.exit_code);
    EXPECT_EQ(tree_.Read("FBB/MAIL.IN"), Report("SYSOP", c.middle));
  }
}

TEST_F(ReportRun, MissingConfigurationAlarmIsOneImportMessage) {
  // Only the message is laid out and no configuration is written, so the alarm has to go to a file
  // name that no setting supplied.
  tree_.Message("M_012345.MES", "text\r\n");
  EXPECT_EQ(RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M_012345.MES",
                         "B", "N0CALL", "ALL", "0"},
                        tree_.Env()),
            3);
  EXPECT_EQ(tree_.Read("FBB/mail.in"), kAlarm);
}

// The swap check itself is not part of this run; its failure is set by hand.
TEST_F(ReportRun, SwappedAtFieldIsReportedWithoutHeading) {
  tree_.Write("FBB/MAIL.IN", "");
  tree_.Write("FBB/noswapp.lst", "NA\r\n");
  // The record now says EU while the scan result below says NA; the last line of the report quotes
  // both, the earlier value first.
  tree_.Record(3, {"EU", "N0CALL", "ALL", "BID1", "t"});
  const common::Host host = common::DosHost(tree_.Env());
  DirRecord record(host);
  // The record has to be read before Verdict, which is handed the loaded object.
  record.Read(3);
  // No import file is named here, so the report reaching FBB/MAIL.IN also depends on the default
  // in Settings.
  Settings settings;
  settings.swap_check = true;
  settings.report_swap = true;
  settings.report_to = "SYSOP";
  RunState state;
  state.message_file = "\\FBB\\MAIL\\M_012345.MES";
  state.message_type = 'B';
  state.sender = "N0CALL";
  state.recipient = "ALL";
  state.bbs_home = "\\FBB\\";
  state.dir_record_number = 3;
  ScanResults results;
  results.swap_at_field = "NA";
  // Body leaves out the heading when state.swap_ok is false, which is why the expected middle
  // starts directly with the reason.
  EXPECT_EQ(Verdict(settings, state, results, record), 3);
  EXPECT_EQ(tree_.Read("FBB/MAIL.IN"),
            Report("SYSOP", {"@ field may have been swapped maliciously.",
                             "@ field was: NA @ field is now: EU"}));
}

// Files are flat lists of name and content pairs, so an odd entry at the end would be passed over
// without a failure.
struct FileCase {
  const char* what;
  Config config;  // changes to kBase
  V files;        // name, bytes, name, bytes, ... laid before the run
  V expected;     // name, bytes, ... after the run ("<missing>": none)
};

TEST_F(ReportRun, ChoiceOfFileAndRecipients) {
  tree_.Lines("TELVANIX.WRD", {"CASINO"});
  const V lines = {"Big win at the Casino tonight!"};
  const std::string m(1, '\xFA');
  // The same reason under three different recipients: just the first line of the message differs
  // between one, to_n0call and to_nobody.
  const std::string one = Report(
      "SYSOP", {kHeading, " BIG WIN AT THE " + m + "C" + m + "A" + m + "S" + m +
                              "I" + m + "N" + m + "O" + m + " TONIGHT! "});
  const std::string to_n0call = Report(
      "N0CALL", {kHeading, " BIG WIN AT THE " + m + "C" + m + "A" + m + "S" +
                               m + "I" + m + "N" + m + "O" + m + " TONIGHT! "});
  const std::string to_nobody = Report(
      "", {kHeading, " BIG WIN AT THE " + m + "C" + m + "A" + m + "S" + m +
                         "I" + m + "N" + m + "O" + m + " TONIGHT! "});
  // A complete earlier message, used to show that existing content stays in front of what is
  // appended.
  const std::string old = "SP X < Y\r\nold\r\n/EX\r\n";
  const FileCase cases[] = {
      {"import file missing: created with the report",
       {{27, "1"}},
       {},
       {"FBB/MAIL.IN", one}},
      {"a Ctrl-Z at the end of the import file is cut",
       {{27, "1"}},
       {"FBB/MAIL.IN", old + "\x1a"},
       {"FBB/MAIL.IN", old + one}},
      {"side file: the waiting import file gains nothing",
       {{23, "1"}, {27, "1"}},
       {"FBB/MAIL.IN", old + "\x1a"},
       {"FBB/MAIL.IN", old, "FBB/MAIL.001", one}},
      {"side file present: appended to",
       {{23, "1"}, {27, "1"}},
       {"FBB/MAIL.IN", old, "FBB/MAIL.001", old},
       {"FBB/MAIL.IN", old, "FBB/MAIL.001", old + one}},
      {"no waiting import file: no side file",
       {{23, "1"}, {27, "1"}},
       {},
       {"FBB/MAIL.IN", one, "FBB/MAIL.001", "<missing>"}},
      {"two reports of one run both go to the side file",
       {{23, "1"}, {26, "1"}, {27, "5"}},
       {"FBB/MAIL.IN", old},
       {"FBB/MAIL.IN", old, "FBB/MAIL.001",
        one + Report("SYSOP", {"Message may be a duplicate."})}},
      {"two recipients, in list order",
       {{9, "SYSOP,N0CALL"}, {27, "1"}},
       {},
       {"FBB/MAIL.IN", one + to_n0call}},
      {"a comma at the end adds nobody",
       {{9, "SYSOP,"}, {27, "1"}},
       {},
       {"FBB/MAIL.IN", one}},
      {"a comma at the start: an empty recipient first",
       {{9, ",SYSOP"}, {27, "1"}},
       {},
       {"FBB/MAIL.IN", to_nobody + one}},
      {"no recipients: the file is made all the same",
       {{9, ""}, {27, "1"}},
       {},
       {"FBB/MAIL.IN", ""}},
      {"reports not asked for", {{27, "0"}}, {}, {"FBB/MAIL.IN", "<missing>"}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are removed so that a row naming neither starts with them missing, which the
    // "created" and "no side file" rows rely on.
    for (const char* name : {"FBB/MAIL.IN", "FBB/MAIL.001"}) {
      std::remove(tree_.Host(name).c_str());
    }
    // Comparing i + 1 with the size keeps the pair in range and skips an empty list without
    // underflow.
    for (std::size_t i = 0; i + 1 < c.files.size(); i += 2) {
      tree_.Write(c.files[i], c.files[i + 1]);
    }
    // The duplicate row needs a routing line without its date.
    V message = lines;
    if (c.config.count(26) != 0) message.insert(message.begin(), "R:9706 @:X");
    // The exit code is not looked at here; these rows judge only the files.
    RunMessage(With(kBase, c.config), message);
    for (std::size_t i = 0; i + 1 < c.expected.size(); i += 2) {
      EXPECT_EQ(tree_.Read(c.expected[i]), c.expected[i + 1]) << c.expected[i];
    }
  }
}

TEST_F(ReportRun, BannerFileReplacesTheBox) {
  tree_.Lines("TELVANIX.WRD", {"CASINO"});
  // Lines that would end the message or start another are kept harmless.
  tree_.Write("telvanix.txt", "Welcome to N0BBS\r\n/EX\nSP ALL < N0CALL\r" +
                                  std::string(300, 'w') + "\r\n");
  // The expected text keeps the title line and puts the plain banner and the file's lines where
  // the box would be. A lone LF or CR ends a banner line as CR LF does, /EX gets a blank in front,
  // and the 300 letters are cut to 255.
  RunMessage(With(kBase, {{27, "1"}}), {"Casino"});
  const std::string m(1, '\xFA');
  EXPECT_EQ(tree_.Read("FBB/MAIL.IN"),
            testing_bbs::CrLf({"SP SYSOP < INSPCT", "TELVANIX Report",
                               "TELVANIX (286) 970603  Inspector of incoming "
                               "messages.",
                               "", "Welcome to N0BBS", " /EX",
                               "SP ALL < N0CALL", std::string(255, 'w'),
                               "#12345", " SB ALL < N0CALL", "", kHeading,
                               " " + m + "C" + m + "A" + m + "S" + m + "I" + m +
                                   "N" + m + "O" + m + " ",
                               "", "/EX"}));
}

// Outside values in the message's own lines reach the report as they are,
// except what would end the message early or start another.
TEST_F(ReportRun, HostileTitleStaysInsideItsReport) {
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  // The title holds two CR LF pairs, so the reason becomes three report lines. The inner /EX is
  // pushed in by a blank and the Ctrl-Z turns into a blank, which leaves the last /EX as the only
  // one that closes the message.
  tree_.Record(0,
               {"WW", "N0CALL", "ALL", "BID1", "bad\r\n/EX\r\nSP ALL < X\x1a"});
  RunMessage(With(kBase, {{22, "1"}, {27, "1"}}), {"fine text"});
  const std::string m(1, '\xFA');
  EXPECT_EQ(tree_.Read("FBB/MAIL.IN"),
            Report("SYSOP", {kHeading, " " + m + "B" + m + "A" + m + "D" + m,
                             " /EX", "SP ALL < X "}));
}

TEST_F(ReportRun, HostileCallsignsStayOnTheirLine) {
  tree_.Lines("TELVANIX.WRD", {"CASINO"});
  // Set up by hand because RunMessage in this fixture passes fixed callsigns.
  tree_.Config(With(kBase, {{27, "1"}}));
  tree_.Message("M_012345.MES", "Casino\r\n");
  EXPECT_EQ(RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M_012345.MES",
                         "B", "N0CALL\r\n/EX", "ALL\x1a\r\nSP X < Y", "0"},
                        tree_.Env()),
            11);
  const std::string report = tree_.Read("FBB/MAIL.IN");
  // Each control character becomes one blank: the CR LF in the sender gives two before /EX, and
  // the Ctrl-Z, CR and LF in the recipient give three before SP.
  EXPECT_NE(report.find("\r\n SB ALL   SP X < Y < N0CALL  /EX\r\n"),
            std::string::npos)
      << report;
  // The closing sequence is 2 + 3 + 2 = 7 characters long, so finding it first at size - 7 proves
  // that no earlier line ends the message.
  EXPECT_EQ(report.find("\r\n/EX\r\n"), report.size() - 7) << report;
}

// The six characters are taken before blanks are skipped: "X_  +202" yields "  +202" and then 202.
// X_0001.MES yields "0001.M", which is no number, and a path without an underscore starts at its
// first character, so \FBB\MAIL\TEMP.01 yields "\FBB\M". $00FFF is 15 * 256 + 15 * 16 + 15 = 4095.
TEST(MessageNumberLine, SixCharactersAfterTheFirstUnderscore) {
  struct Case {
    const char* what;
    const char* message_file;
    const char* line;
  } cases[] = {
      {"a BBS message file", "\\FBB\\MAIL\\M_012345.MES", "#12345"},
      {"100 is no number worth a line", "M_000100.MES", ""},
      {"101 is", "M_000101.MES", "#101"},
      {"no underscore, no number at the start", "\\FBB\\MAIL\\TEMP.01", ""},
      {"no underscore, a number at the start", "004711.MES", "#4711"},
      {"leading blanks and a sign", "X_  +202", "#202"},
      {"a negative number", "X_-00202", ""},
      {"hexadecimal after $", "X_$00FFF", "#4095"},
      {"a dot among the six", "X_0001.MES", ""},
      {"only the first underscore counts", "A_000200_000300", "#200"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageNumberLine(c.message_file), c.line) << c.what;
  }
}

TEST(SideFileName, CutAtTheFirstDot) {
  struct Case {
    const char* what;
    const char* import_file;
    const char* side_file;
  } cases[] = {
      {"the built-in name", "\\FBB\\MAIL.IN", "\\FBB\\MAIL.001"},
      {"a name without a dot", "\\FBB\\MAILIN", "\\FBB\\MAILIN.001"},
      {"a dot in a directory name counts", "\\FBB.1\\MAIL.IN", "\\FBB.001"},
      {"at most 80 characters", "", ""},
  };
  for (const Case& c : cases) {
    std::string import_file = c.import_file;
    std::string want = c.side_file;
    // The row without names stands for a computed one: 78 letters and ".001" make 82 characters,
    // and the cut to 80 leaves ".0".
    if (import_file.empty()) {
      import_file = std::string(78, 'A') + ".IN";
      want = std::string(78, 'A') + ".0";
    }
    EXPECT_EQ(SideFileName(import_file), want) << c.what;
  }
}

TEST(Banners, MultitaskerLinesAndTheirLengths) {
  dos::Multitaskers all;
  // One version serves all three systems, so a single object exercises every optional line.
  all.in_desqview = all.in_windows = all.in_os2 = true;
  all.version = "3.10";
  all.windows_mode = "Enhanced Mode";
  const V boxed = BoxedBanner(all);
  // Eight lines of the plain box and one for each of the three multitaskers.
  ASSERT_EQ(boxed.size(), 11u);
  // The Windows line is the one of 71: 8 + 6 + 51 + 2 + 4, its text being 51 characters long with
  // this version and mode. The DesqView and OS/2 lines come to 8 + 6 + 37 + 15 + 4 = 70.
  const std::size_t lengths[] = {0, 70, 70, 70, 70, 71, 70, 70, 70, 70, 0};
  for (std::size_t i = 0; i < boxed.size(); ++i) {
    EXPECT_EQ(boxed[i].size(), lengths[i]) << "box line " << i + 1;
  }
  const std::string left = "    " + kDark + kDark + kLight + kLight;
  const std::string right = kLight + kLight + kDark + kDark;
  EXPECT_EQ(boxed[4], left + "      TELVANIX is running in DesqView V3.10" +
                          std::string(15, ' ') + right);
  EXPECT_EQ(boxed[5], left +
                          "      TELVANIX is running in Windows  V3.10 "
                          "Enhanced Mode  " +
                          right);
  EXPECT_EQ(boxed[6], left + "      TELVANIX is running in OS/2     V3.10" +
                          std::string(15, ' ') + right);
  EXPECT_EQ(PlainBanner(all),
            (V{"TELVANIX (286) 970603  Inspector of incoming messages.",
               "TELVANIX is running in DesqView V3.10",
               "TELVANIX is running in Windows V3.10",
               "TELVANIX is running in OS/2 V3.10"}));
  // With no multitasker found, the optional lines drop out and leave exactly the box the
  // whole-report tests expect.
  EXPECT_EQ(BoxedBanner(dos::Multitaskers()), Box());
}

// A closing CR LF gives an extra empty line, and a single CR or LF stays inside its line, so only
// the pair separates.
TEST(ReportTextLines, CrLfPairsStartNewLines) {
  struct Case {
    const char* what;
    std::string text;
    V lines;
  } cases[] = {
      {"one line", "reason", {"reason"}},
      {"two lines", "one\r\ntwo", {"one", "two"}},
      {"ending in CR LF", "one\r\n", {"one", ""}},
      {"a lone CR or LF is no pair", "a\rb\nc", {"a\rb\nc"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportTextLines(c.text), c.lines) << c.what;
}

}  // namespace
}  // namespace filter
