// SPDX-License-Identifier: GPL-3.0-or-later
// Whole filter runs, in-process, against a fresh BBS tree.
#include "filter/telvanix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "filter/testing/filter_run.h"
#include "filter/word_search.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::With;
using V = filter_testing::Lines;

// The tests of this file name the base configuration kBase.
const Config& kBase = filter_testing::kBaseConfig;

// Size is judged by value and not by digit count: 00000000000032767 has seventeen digits and still
// gives 32767, while the five digits of 32768 give 0. Because 0 also stands for malformed text, a
// caller cannot tell "0" from "12a" by the result.
TEST(RecordNumber, DecimalWithOptionalSignElseZero) {
  struct Case {
    const char* argument;
    int number;
  } cases[] = {
      {"0", 0},
      {"17", 17},
      {"+17", 17},
      {"-3", -3},
      {"", 0},
      {"12a", 0},
      {"$10", 0},
      {" 5", 0},
      {"32767", 32767},
      {"32768", 0},  // beyond 16 bits is no number
      {"-32768", -32768},
      {"99999999999", 0},
      {"0000001", 1},  // leading zeros make no other number
      {"-0000001", -1},
      {"00000000000032767", 32767},
      {"00000000000032768", 0},
  };
  for (const Case& c : cases) {
    // The 16-bit result is widened to int for the comparison, so -32768 compares as itself. The
    // argument is streamed so that a failure tells which row of the table it belongs to.
    EXPECT_EQ(RecordNumber(c.argument), c.number) << c.argument;
  }
}

// The base class supplies tree_, console_, Run and RunMessage. GoogleTest builds a new fixture for
// each test, but runs inside one test share it: a list or record written for one run is still
// there for the next unless it is overwritten.
class FilterRun : public filter_testing::WholeRun {};

// No configuration is written here, and a run with a message would raise the alarm for that. The
// bare program path has to end the run before the configuration is looked for, hence exit code 0
// and no mail.in.
TEST_F(FilterRun, WithoutArgumentsShowsTheBannerAndTouchesNothing) {
  EXPECT_EQ(RunTelvanix({"TELVANIX"}, tree_.Env()), 0);
  // The banner line is 31 characters long, its trailing space and newline included; whatever the
  // console shows after it is not compared.
  EXPECT_EQ(console_.substr(0, 31), "TELVANIX (286) version 970603 \n");
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
}

// The alarm for a missing configuration is itself a message from INSPCT to SYSOP. If that sender
// were not let through before the configuration is read, the alarm would be held in turn and would
// raise another one.
TEST_F(FilterRun, OwnReportsPassBeforeTheConfigurationIsRead) {
  tree_.Message("M.MES", "text\r\n");
  EXPECT_EQ(Run({"\\FBB\\MAIL\\M.MES", "P", "INSPCT", "SYSOP", "0"}), 0);
  // This has to be checked before the second run, since that run finds no configuration and raises
  // the alarm in mail.in.
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
  // Only the exact upper-case sender is exempt.
  EXPECT_EQ(Run({"\\FBB\\MAIL\\M.MES", "P", "inspct", "SYSOP", "0"}), 3);
}

TEST_F(FilterRun, MissingConfigurationAlarmsTheSysop) {
  // The import file already holds one message and ends in 0x1A, the DOS end-of-file mark. The
  // expected text below no longer has that byte: the alarm has to go in its place, because a DOS
  // text reader stops at the mark and would miss anything after it.
  tree_.Write("FBB/mail.in", "SP X < Y\r\nold\r\n/EX\r\n\x1a");
  tree_.Message("M.MES", "text\r\n");
  EXPECT_EQ(Run({"\\FBB\\MAIL\\M.MES", "B", "N0CALL", "ALL", "0"}), 3);
  // The earlier message stays as it was, and the alarm follows as a complete message of its own,
  // from its SP line to its /EX. Without the closing /EX, the next text appended would run into
  // it.
  EXPECT_EQ(tree_.Read("FBB/mail.in"),
            "SP X < Y\r\nold\r\n/EX\r\n"
            "SP SYSOP < INSPCT\r\n"
            "FATAL ERROR!  CORRECT IMMEDIATELY!\r\n"
            "\r\n"
            "TELVANIX (286) 970603\r\n"
            "\r\n"
            "ERROR:  The TELVANIX.CFG file was not found!\r\n"
            "\r\n"
            "/EX\r\n");
  EXPECT_EQ(console_, "\a\a");  // two tones
}

TEST_F(FilterRun, ConfigurationFollowsTheProgramName) {
  tree_.Config(With(kBase, {{1, "42"}}), 34, "FILTER2.CFG");
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  tree_.Message("M.MES", "a bad line\r\n");
  EXPECT_EQ(RunTelvanix({"C:\\FBB\\FILTER2.EXE", "\\FBB\\MAIL\\M.MES", "B",
                         "N0CALL", "ALL", "0"},
                        tree_.Env()),
            42);
  // The BBS on Linux starts its filter as ./m_filter from the filter's
  // directory.
  tree_.Config(With(kBase, {{1, "43"}}), 34, "m_filter.cfg");
  // A program name without an extension gains .cfg, just as FILTER2.EXE has its extension
  // replaced. The word list and message from the first run are still in the tree, so only the
  // configuration differs.
  EXPECT_EQ(RunTelvanix(
                {"./m_filter", "\\FBB\\MAIL\\M.MES", "B", "N0CALL", "ALL", "0"},
                tree_.Env()),
            43);
}

// Only the name is cut to the argument width, not the path it comes from.
TEST_F(FilterRun, ConfigurationNameFromALongProgramPath) {
  tree_.Config(With(kBase, {{1, "42"}}));
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  tree_.Message("M.MES", "a bad line\r\n");
  // The path comes to 107 characters (3 + 45 + 1 + 45 + 1 + 12), with the file name at its very
  // end. Cutting the path before taking the name from it would lose TELVANIX. The two long
  // directories are not created, so the name alone has to lead to the configuration.
  const std::string program = "C:\\" + std::string(45, 'D') + "\\" +
                              std::string(45, 'E') + "\\TELVANIX.EXE";
  EXPECT_EQ(
      RunTelvanix({program, "\\FBB\\MAIL\\M.MES", "B", "N0CALL", "ALL", "0"},
                  tree_.Env()),
      42);
  // An import file here would mean that the configuration was missed and the alarm raised.
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
}

// The slash after the six-digit date and the single $: field make this a well-formed routing line,
// so the message shows no sign of a duplicate. With its three lines it still falls short of a
// minimum of 5.
const V kRouted = {"R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:BID1",
                   "Hello all,", "a plain bulletin."};

TEST_F(FilterRun, TitleTests) {
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  tree_.Lines("realbad.wrd", {"dog"});
  tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "A bad title"});
  tree_.Record(1, {"WW", "N0CALL", "ALL", "BID1", "d.o-g days"});
  const Config title = With(kBase, {{22, "1"}, {24, "1"}});
  EXPECT_EQ(RunMessage(title, kRouted, "B", "N0CALL", "ALL", "0"), 11);
  // Record 1 has the title "d.o-g days", which squeezes to "dogdays" and so contains "dog" from
  // realbad.wrd. Record 0 would give 11, so the 12 also shows that the record number picks the
  // record.
  EXPECT_EQ(RunMessage(title, kRouted, "B", "N0CALL", "ALL", "1"), 12);
  // Without TELVANIX.WRD words the title is not tested, realbad.wrd either.
  tree_.Lines("TELVANIX.WRD", {});
  EXPECT_EQ(RunMessage(title, kRouted, "B", "N0CALL", "ALL", "1"), 0);
  // The list has to be filled again here. With it still empty, the next run would return 0 for
  // that reason and would prove nothing about the missing record number.
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  // Without argument 5 the title is not read at all.
  EXPECT_EQ(RunMessage(title, kRouted, "B", "N0CALL", "ALL", ""), 0);
  // A record BID that differs from the last routing-line BID.
  tree_.Record(2, {"WW", "N0CALL", "ALL", "OTHER", "fine"});
  EXPECT_EQ(
      RunMessage(With(title, {{26, "1"}}), kRouted, "B", "N0CALL", "ALL", "2"),
      14);
  // A record number beyond the end of the file is a read error.
  EXPECT_EQ(RunMessage(title, kRouted, "B", "N0CALL", "ALL", "9"), 100);
  // The runtime error number doubles as the exit code, so the console text is what confirms that
  // the run broke off and did not reach a verdict of 100.
  EXPECT_NE(console_.find("Runtime error 100"), std::string::npos);
}

// A list of many byte values and many first bytes, in a message long
// enough to be searched with the automaton: only part of the root's children
// get a dense row, and the build must still merge each node's failure
// node's words before the node takes them. " TWIN " holds IN (entry 25),
// as a plain search finds; the fault gave no word at all.
TEST_F(FilterRun, WordInALongMessageWithAManyByteList) {
  const std::string pool = "0123456789!#$%&()*+,-./:;<=>?@[]^_{|}~" + [] {
    std::string high;
    for (int c = 0x80; c <= 0xFE; ++c) high += static_cast<char>(c);
    return high;
  }();
  std::vector<std::string> list = {"TWINS"};
  for (int i = 0; i < 22; ++i) {
    std::string entry(1, static_cast<char>(0x80 + 5 * i));  // its own first
    for (int j = 1; j < 15; ++j) entry += pool[(i * 15 + j * 7) % pool.size()];
    list.push_back(entry);
  }
  list.push_back("WINNER");
  list.push_back("IN");
  tree_.Lines("TELVANIX.WRD", list);
  const std::string line = "Hello world, this is a test message of the club.";
  filter_testing::Lines text(WordMatcher::kAutomatonFor / line.size() + 10,
                             line);
  tree_.Record(1, {"WW", "N0CALL", "ALL", "BID1", "My twin"});
  EXPECT_EQ(
      RunMessage(With(kBase, {{22, "1"}}), text, "B", "N0CALL", "ALL", "1"), 11)
      << "in the title";
  text.push_back("TWIN");
  EXPECT_EQ(RunMessage(kBase, text), 11) << "in the text";
  console_.clear();
  EXPECT_EQ(
      Run({"--explain", "\\FBB\\MAIL\\M_012345.MES", "B", "N0CALL", "ALL"}),
      11);
  EXPECT_NE(console_.find("TELVANIX.WRD entry 25 \"IN\""), std::string::npos)
      << console_;
}

TEST_F(FilterRun, MissingMessageIsARuntimeError) {
  tree_.Config(kBase);
  EXPECT_EQ(Run({"\\FBB\\MAIL\\NONE.MES", "B", "N0CALL", "ALL", "0"}), 2);
  // What failed, and on which host path, after the line's own words.
  EXPECT_EQ(console_, "Runtime error 002: cannot open " +
                          tree_.Host("FBB/mail/NONE.MES") + "\n");
}

TEST_F(FilterRun, RewriteKeepsEveryLine) {
  std::string longline(100, 'x');
  longline[50] = ' ';
  EXPECT_EQ(RunMessage(With(kBase, {{29, "1"}}),
                       {"R:970603/1234Z @:N0BBS", "text", longline}),
            0);
  EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"),
            testing_bbs::CrLf({"R:970603/1234Z @:N0BBS", "text",
                               longline.substr(0, 50), longline.substr(51)}));
  EXPECT_FALSE(tree_.Exists("FBB/mail/M_012345.TEL"));
}

// A first line that is no routing line cannot be judged until the next lines are known, so it is
// held back. A routing line after it means it is dropped; if none comes, it must still be written
// first, or the message would lose text.
TEST_F(FilterRun, DroppedLeadingLineIsLeftOut) {
  Config config = With(kBase, {{28, "1"}, {29, "1"}});
  EXPECT_EQ(
      RunMessage(config, {"Subject line", "R:970603/1234Z @:N0BBS", "text"}),
      0);
  EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"),
            testing_bbs::CrLf({"R:970603/1234Z @:N0BBS", "text"}));
  // Without routing lines the held line is written after all.
  EXPECT_EQ(RunMessage(config, {"one", "two"}), 0);
  EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"),
            testing_bbs::CrLf({"one", "two"}));
}

// An entry matches whatever the case of its letters and whatever follows it: "73 de" takes out "73
// DE N0CALL". Counting the two stripped lines would bring this message to at least 3 text lines,
// above the minimum of 2, and the result would not be 13.
TEST_F(FilterRun, StrippedLinesAreLeftOutAndNotCounted) {
  tree_.Lines("strip.lst", {"--- sent", "73 de"});
  Config config = With(kBase, {{25, "2"}, {29, "1"}});
  EXPECT_EQ(RunMessage(config, {"R:970603/1234Z @:N0BBS", "text",
                                "--- SENT by x", "73 DE N0CALL"}),
            13);
  // The rewritten file is in place although the verdict was 13: a message that is held is still
  // rewritten.
  EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"),
            testing_bbs::CrLf({"R:970603/1234Z @:N0BBS", "text"}));
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// A very long bulletin must not count its way round to a negative number of
// lines and so become "too few lines".
TEST_F(FilterRun, LineCountDoesNotWrapAround) {
  // In 16 bits, 40000 would read as 40000 - 65536 = -25536, which is below any minimum. The
  // minimum is set to 32767, the highest 16-bit value, so a count that stops there passes only if
  // reaching the minimum is enough.
  V lines(40000, "x");
  EXPECT_EQ(RunMessage(With(kBase, {{25, "32767"}}), lines), 0);
}

// The BBS on Linux starts m_filter in its filter directory, without FBB,
// with the message as a host path and 0 for the record: record 0 of the
// dirmes.sys in its data directory holds the message's header.
TEST_F(FilterRun, BesideTheBbsOnLinux) {
  tree_.Write(
      "etc/fbb.conf",
      "data = /bbs\nmessages = /bbs/mail\nimport = /bbs/mail/mail.in\n");
  tree_.MakeDir("bbs/mail");
  tree_.MakeDir("bbs/filter");
  tree_.Write("bbs/binmail/temp.01", testing_bbs::CrLf(kRouted));
  // With FBB unset, FBBCONF is what leads to the configuration written above, and its import key
  // tells the filter where the alarm has to go.
  dos::Environment env = tree_.EnvWithoutFbb();
  env["FBBCONF"] = "/etc/fbb.conf";
  env["FBBRECORDS"] = "222";
  const V args = {"./m_filter", "\\bbs\\binmail\\temp.01", "B", "N0CALL", "ALL",
                  "0"};
  struct Case {
    const char* what;
    std::string title;
    bool config;
    int want;
  } const cases[] = {
      {"clean title", "Link is up", true, 0},
      {"listed word in the title", "You won the JACKPOT", true, 11},
      {"no m_filter.cfg beside the filter", "Link is up", false, 3},
  };
  // The program is given as ./m_filter, so its configuration is looked for from the working
  // directory. That directory belongs to the whole process and must be set before the first run;
  // if this fails, the runs below would mean nothing.
  ASSERT_EQ(chdir(tree_.Host("bbs/filter").c_str()), 0);
  for (const Case& c : cases) {
    // Files left by the case before would spoil both checks: an old configuration would hide the
    // missing one, and an old mail.in would look like a new alarm. In the first round there is
    // nothing to remove, and the failed call does no harm.
    std::remove(tree_.Host("bbs/filter/M_FILTER.CFG").c_str());
    std::remove(tree_.Host("bbs/mail/mail.in").c_str());
    if (c.config) {
      std::vector<std::string> lines(34);
      for (const auto& [n, text] : With(kBase, {{22, "1"}}))
        lines[n - 1] = text;
      tree_.Write("bbs/filter/M_FILTER.CFG", testing_bbs::CrLf(lines));
      tree_.Write("bbs/filter/TELVANIX.WRD", "JACKPOT\r\n");
    }
    tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", c.title},
                 common::WideRecordLayout(), "bbs/DIRMES.SYS");
    EXPECT_EQ(RunTelvanix(args, env), c.want) << c.what;
    // The alarm of a missing configuration reaches the BBS's import file.
    EXPECT_EQ(tree_.Exists("bbs/mail/mail.in"), !c.config) << c.what;
  }
}

// The files a sysop edits are also found in the BBS's configuration
// directory (that of fbb.conf), after every place looked at before: the
// filter's configuration there, and telvanix.txt there for the report.
TEST_F(FilterRun, TheConfigurationInTheBbsConfigurationDirectory) {
  tree_.Write(
      "etc/fbb.conf",
      "data = /bbs\nmessages = /bbs/mail\nimport = /bbs/mail/mail.in\n");
  tree_.MakeDir("bbs/mail");
  tree_.MakeDir("bbs/filter");
  tree_.Write("bbs/binmail/temp.01",
              testing_bbs::CrLf({"R:970603/1234Z @:N0BBS", "Win the JACKPOT"}));
  dos::Environment env = tree_.EnvWithoutFbb();
  env["FBBCONF"] = "/etc/fbb.conf";
  env["FBBRECORDS"] = "222";
  std::vector<std::string> lines(34);
  for (const auto& [n, text] :
       With(kBase, {{9, "SYSOP"}, {11, "/bbs/mail/mail.in"}, {27, "1"}}))
    lines[n - 1] = text;
  tree_.Write("etc/M_FILTER.CFG", testing_bbs::CrLf(lines));
  tree_.Write("bbs/TELVANIX.WRD", "JACKPOT\r\n");
  tree_.Write("etc/telvanix.txt", "Our own banner\r\n");
  tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "Hi"},
               common::WideRecordLayout(), "bbs/DIRMES.SYS");
  ASSERT_EQ(chdir(tree_.Host("bbs/filter").c_str()), 0);
  const V args = {"./m_filter", "\\bbs\\binmail\\temp.01", "B", "N0CALL", "ALL",
                  "0"};
  EXPECT_EQ(RunTelvanix(args, env), 11);
  EXPECT_NE(tree_.Read("bbs/mail/mail.in").find("Our own banner"),
            std::string::npos)
      << tree_.Read("bbs/mail/mail.in");
  // A configuration in the current directory still comes first.
  tree_.Write("bbs/filter/M_FILTER.CFG",
              testing_bbs::CrLf(std::vector<std::string>(34, "")));
  console_.clear();
  RunTelvanix({"./m_filter", "--check"}, env);
  EXPECT_NE(console_.find("m_filter.CFG: found as M_FILTER.CFG"),
            std::string::npos)
      << console_;
  std::remove(tree_.Host("bbs/filter/M_FILTER.CFG").c_str());
  console_.clear();
  RunTelvanix({"./m_filter", "--check"}, env);
  // Beside the BBS on Linux paths are shown in host form, names as on the
  // disk.
  EXPECT_NE(console_.find("m_filter.CFG: found as /etc/M_FILTER.CFG"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("telvanix.txt: found as /etc/telvanix.txt"),
            std::string::npos)
      << console_;
}

// Under a BBS that Debian's start script started, FBB names the daemon's
// program: the filter finds the BBS's files from its configuration as if
// FBB were unset, its lists and counters in the data directory included.
TEST_F(FilterRun, BesideTheBbsStartedByDebiansStartScript) {
  const dos::Environment env = tree_.DebianEnv();
  tree_.MakeDir("bbs/filter");
  tree_.Write("bbs/binmail/temp.01", testing_bbs::CrLf(kRouted));
  tree_.Write("bbs/data/realbad.wrd", "UNWANTED\r\n");
  const V args = {"./m_filter", "/bbs/binmail/temp.01", "B", "N0CALL", "ALL",
                  "0"};
  struct Case {
    const char* what;
    std::string title;
    bool config;
    int want;
  } const cases[] = {
      {"clean title", "Link is up", true, 0},
      {"listed word in the title, read from the data directory's dirmes.sys",
       "You won the JACKPOT", true, 11},
      {"a word of realbad.wrd in the data directory", "Something UNWANTED",
       true, 12},
      {"no m_filter.cfg: the alarm goes to the BBS's import file", "Link is up",
       false, 3},
  };
  ASSERT_EQ(chdir(tree_.Host("bbs/filter").c_str()), 0);
  for (const Case& c : cases) {
    std::remove(tree_.Host("bbs/filter/M_FILTER.CFG").c_str());
    std::remove(tree_.Host("bbs/mail/mail.in").c_str());
    std::remove(tree_.Host("bbs/data/bulletin.cnt").c_str());
    if (c.config) {
      std::vector<std::string> lines(34);
      for (const auto& [n, text] :
           With(kBase,
                {{11, "/bbs/mail/mail.in"}, {17, "1"}, {24, "1"}, {22, "1"}})) {
        lines[n - 1] = text;
      }
      tree_.Write("bbs/filter/M_FILTER.CFG", testing_bbs::CrLf(lines));
      tree_.Write("bbs/filter/TELVANIX.WRD", "JACKPOT\r\n");
    }
    tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", c.title},
                 common::WideRecordLayout(), "bbs/data/DIRMES.SYS");
    EXPECT_EQ(RunTelvanix(args, env), c.want) << c.what;
    EXPECT_EQ(tree_.Exists("bbs/mail/mail.in"), !c.config) << c.what;
    EXPECT_EQ(tree_.Exists("bbs/data/bulletin.cnt"), c.config) << c.what;
    EXPECT_FALSE(tree_.Exists("usr/sbin/xfbbd\\mail.in")) << c.what;
    // The alarm goes to the sysop that fbb.conf names: on this BBS "SYSOP"
    // is nobody's callsign.
    if (!c.config) {
      EXPECT_EQ(
          tree_.Read("bbs/mail/mail.in").rfind("SP N0SYS < INSPCT\r\n", 0), 0u)
          << c.what;
    }
  }
}

// A 7plus part copied into a file the BBS imports comes back as a new
// bulletin, is filtered, held and copied there again without end: under
// each name the BBS's import file has, nothing is copied there, and the
// verdict on the 7plus content stands.
TEST_F(FilterRun, NoPartIsCopiedIntoTheBbsImportFile) {
  const V part = {"R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:BID1",
                  " go_7+. 001 of 001 PROG.ZIP 0012345 4A5F (7PLUS v2.1)",
                  "u4Q3wz!7Aa7pbbQ0tVh1&)nZ2DSS8i7a8vG7kNAN4vbnCd8",
                  " stop_7+. (PROG.7PL/4A5F)"};
  struct Case {
    const char* what;
    bool debian;       // else the DOS layout of FBB=\FBB
    std::string dest;  // line 31
    std::string line11;
    // An empty value means that the copy is refused. The verdict is the same either way, so this
    // field is what separates the two kinds of case.
    std::string copied_to;  // relative to the tree; empty: nowhere
  } const cases[] = {
      {"the import key (and MAILIN)", true, "/bbs/mail/mail.in",
       "/bbs/data/reports.in", ""},
      {"the import file in other letters", true, "/BBS/MAIL/MAIL.IN",
       "/bbs/data/reports.in", ""},
      {"mail.in in the data directory", true, "/bbs/data/mail.in",
       "/bbs/data/reports.in", ""},
      {"the file of line 11", true, "/bbs/data/reports.in",
       "/bbs/data/reports.in", ""},
      {"a file of its own", true, "/bbs/data/7plus.in", "/bbs/mail/mail.in",
       "bbs/data/7plus.in"},
      {"the DOS home's mail.in", false, "\\FBB\\MAIL.IN", "\\FBB\\MAIL.IN", ""},
      {"the DOS home's mail.in, line 11 elsewhere", false, "C:\\FBB\\mail.in",
       "\\FBB\\REPORTS.IN", ""},
      {"a file of its own in the DOS home", false, "\\FBB\\7PLUS.IN",
       "\\FBB\\MAIL.IN", "FBB/7PLUS.IN"},
  };
  for (const Case& c : cases) {
    // Each case gets a tree of its own in place of the fixture's tree_. A copy made by one case
    // therefore cannot be mistaken for the work of the next, and nothing has to be removed in
    // between.
    testing_bbs::BbsTree tree;
    const dos::Environment env = c.debian ? tree.DebianEnv() : tree.Env();
    const std::string message =
        c.debian ? "/bbs/binmail/temp.01" : "\\FBB\\MAIL\\M_012345.MES";
    tree.Write(c.debian ? "bbs/binmail/temp.01" : "FBB/mail/M_012345.MES",
               testing_bbs::CrLf(part));
    const Config config =
        With(kBase, {{11, c.line11}, {31, c.dest}, {34, "2"}});
    if (c.debian) {
      std::vector<std::string> lines(34);
      for (const auto& [n, text] : config) lines[n - 1] = text;
      tree.Write("bbs/data/TELVANIX.CFG", testing_bbs::CrLf(lines));
    } else {
      tree.Config(config);
    }
    // 2: held for its 7plus content, the configuration read.
    EXPECT_EQ(
        RunTelvanix(
            {"C:\\FBB\\TELVANIX.EXE", message, "B", "N0CALL", "ALL", "0"}, env),
        2)
        << c.what;
    // All the import names of both layouts are checked in every case, in both spellings for the
    // DOS home's mail.in, so a part that lands in a file other than the one named is noticed too.
    for (const char* import :
         {"bbs/mail/mail.in", "bbs/data/mail.in", "bbs/data/reports.in",
          "FBB/mail.in", "FBB/MAIL.IN", "FBB/REPORTS.IN"}) {
      EXPECT_FALSE(tree.Exists(import)) << c.what << ": " << import;
    }
    // These cases show that the refusal is not too broad: a destination that is not imported must
    // still receive the part, its go_7+. line included.
    if (!c.copied_to.empty()) {
      EXPECT_NE(tree.Read(c.copied_to).find("go_7+. 001 of 001 PROG.ZIP"),
                std::string::npos)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace filter
