// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration check, run as "telvanix --check" in-process against a
// fresh BBS tree.
#include "filter/config_check.h"

#include <gtest/gtest.h>

#include "common/usage.h"
#include "dos/console.h"
#include "filter/testing/config_check_fixture.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::ConfigCheck;
using filter_testing::Repeat;
using filter_testing::Sound;
using V = std::vector<std::string>;
using Files = std::map<std::string, V>;  // below FBB/

// Each test puts a configuration into a temporary BBS tree, runs the check through Check() or
// RunTelvanix in this same process, and then compares the exit code and the text gathered in
// console_. The code is 0 when the check finds nothing or has only notes, 1 for warnings and 2 for
// errors. console_ belongs to the fixture, so a test that runs the check more than once clears it
// between runs; otherwise a search could match the output of an earlier run. The table-driven
// tests also build a new tree for each case. Several tests look at the tree afterwards, because
// the check must only read.
TEST_F(ConfigCheck, SoundConfigurationShowsEveryLineAndTouchesNothing) {
  tree_.Config(Sound());
  tree_.Lines("TELVANIX.WRD", {"badword", "\" spam \""});
  // Kept to be compared with the file after the run: the check must leave the configuration byte
  // for byte as it was.
  const std::string before = tree_.Read("FBB/TELVANIX.CFG");

  EXPECT_EQ(Check(), 0) << console_;
  // In the DOS layout each path as configured, and the host path beside it.
  EXPECT_NE(console_.find("TELVANIX.CFG: found as \\FBB\\TELVANIX.CFG (" +
                          tree_.Host("FBB/TELVANIX.CFG") + ")\n"),
            std::string::npos)
      << console_;
  // The host paths hold the root of this test's tree, so they are taken out here; the expected
  // lines below can then be given whole, with DOS paths only.
  const std::string told =
      testing_bbs::WithoutHostPaths(console_, tree_.root());
  for (const char* shown : {
           "TELVANIX.CFG: found as \\FBB\\TELVANIX.CFG\n",
           "\n 1 WordExitCode           1             \"1 kill\"\n",
           "\n10 OwnCall                \"N0BBS\"       \"N0BBS\"\n",
           "\n12 (not used)             not used      \"0\"\n",
           "\n34 SevenPlusExitCode      off           \"0\"\n",
           "TELVANIX.WRD: found as \\FBB\\TELVANIX.WRD, 2 words (at most 250)",
           "\nNo warnings.\n",
       }) {
    EXPECT_NE(told.find(shown), std::string::npos) << shown;
  }
  // The colon matters: the closing "No warnings." holds the word too, but not followed by a colon.
  EXPECT_EQ(console_.find("warning:"), std::string::npos);
  EXPECT_EQ(console_.find('\a'), std::string::npos);  // no tone
  EXPECT_EQ(tree_.Read("FBB/TELVANIX.CFG"), before);
  // Nothing may have been put into the import file, since the BBS would take it in as mail.
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
}

TEST_F(ConfigCheck, MissingConfigurationIsReportedWithoutTheAlarm) {
  // No configuration has been written to the tree in this test, so the check has none to find and
  // must call that an error, not a warning.
  EXPECT_EQ(Check(), kCheckErrors);
  EXPECT_NE(console_.find("TELVANIX.CFG: not found\n"), std::string::npos);
  // The 3 is part of the message text. The check itself ends with kCheckErrors, as asserted above.
  EXPECT_NE(console_.find("ends with exit code 3"), std::string::npos);
  EXPECT_EQ(console_.find('\a'), std::string::npos);
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
}

// Quiet: only what needs fixing, each warning after the line it belongs
// to, and the count; the exit code says warnings (1) from errors (2). An
// unknown word after --check touches nothing and gives the usage.
TEST_F(ConfigCheck, QuietShowsOnlyWhatNeedsFixing) {
  Config config = Sound();
  config[6] = "70000";
  tree_.Config(config);
  EXPECT_EQ(RunTelvanix({"TELVANIX", "--check", "--quiet"}, tree_.Env()),
            kCheckWarnings);
  // The whole output is compared, not searched, so a heading or a sound line that slipped into the
  // quiet form would fail here.
  EXPECT_EQ(console_,
            " 6 SevenPlusLimitExitCode 3             \"70000\"\n"
            "    warning: 70000 lies outside -32768 to 32767: 3 is used\n"
            "1 warning, shown above.\n");
  console_.clear();
  config[31] = "\\FBB\\MAIL.IN";
  tree_.Config(config);
  EXPECT_EQ(RunTelvanix({"TELVANIX", "--check", "--quiet"}, tree_.Env()),
            kCheckErrors);
  EXPECT_NE(console_.find("    error: line 31 names the BBS's import file"),
            std::string::npos)
      << console_;
  console_.clear();
  const std::string before = tree_.Read("FBB/TELVANIX.CFG");
  // The unknown word must stop the run before any checking: the configuration still has its error,
  // yet only the usage line appears and the code is kUsageError.
  EXPECT_EQ(RunTelvanix({"TELVANIX", "--check", "--short"}, tree_.Env()),
            common::kUsageError);
  EXPECT_EQ(console_, "usage: TELVANIX --check [--quiet]\n");
  EXPECT_EQ(tree_.Read("FBB/TELVANIX.CFG"), before);
  EXPECT_FALSE(tree_.Exists("FBB/mail.in"));
}

TEST_F(ConfigCheck, AHomeThatDoesNotExistCouldNotTakeTheAlarm) {
  // The environment is given by hand with FBB alone, so the home does not lie in the fixture's
  // tree. The expected line shows it with a closing backslash, and beside it the host path
  // /NOHOME.
  EXPECT_EQ(RunTelvanix({"TELVANIX", "--check"}, {{"FBB", "\\NOHOME"}}),
            kCheckErrors);
  EXPECT_NE(console_.find("BBS home (FBB): \\NOHOME\\ (/NOHOME)\n"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("a missing configuration could not alarm the sysop"),
            std::string::npos)
      << console_;
}

// Run from a login shell or under the daemon that Debian's start script
// started, the check takes the layout the filter takes there and says why.
TEST_F(ConfigCheck, TellsWhichLayoutItTookAndWhy) {
  // `changes` replaces single lines of Sound() by line number, and `expect` is one piece of the
  // output to be found. Some cases share the same setup and differ only in the piece they look
  // for.
  struct Case {
    const char* what;
    bool debian;
    Config changes;
    std::string mailin;  // MAILIN when not empty
    std::string expect;
    int code;
  } const cases[] = {
      {"a DOS BBS",
       false,
       {},
       "",
       "\nBBS layout: DOS, below \\FBB\\ (FBB names the BBS home)\n",
       0},
      {"Debian's start script",
       true,
       {{11, "/bbs/mail/mail.in"}},
       "",
       "\nBBS layout: Linux, from /etc/fbb.conf (FBB names the file "
       "/usr/sbin/xfbbd, not a BBS home; fbb.conf from CONFDIR)\n",
       0},
      // The alarm goes to fbb.conf's sysop, and line 9's SYSOP is told.
      {"the sysop that fbb.conf names",
       true,
       {{11, "/bbs/mail/mail.in"}},
       "",
       "note: line 9 sends reports to SYSOP, which is nobody's callsign on "
       "this BBS: they show only in its list of all messages. fbb.conf names "
       "the sysop N0SYS; name that callsign in line 9 for the reports to "
       "arrive among the sysop's new messages\n",
       0},
      {"the alarm to the sysop that fbb.conf names",
       true,
       {{11, "/bbs/mail/mail.in"}},
       "",
       "note: the alarm of a missing configuration is addressed to N0SYS (the "
       "sysop that fbb.conf names)\n",
       0},
      {"a DOS BBS's alarm",
       false,
       {},
       "",
       "note: the alarm of a missing configuration is addressed to SYSOP\n",
       0},
      {"line 31 naming the import key's file",
       true,
       {{11, "/bbs/data/reports.in"}, {31, "/bbs/mail/mail.in"}},
       "",
       "error: line 31 names the BBS's import file /bbs/mail/mail.in",
       2},
      {"line 31 naming MAILIN's file",
       true,
       {{11, "/bbs/mail/mail.in"}, {31, "/bbs/data/queue.in"}},
       "/bbs/data/queue.in",
       "error: line 31 names the BBS's import file /bbs/data/queue.in: each "
       "part copied there would come back as a new bulletin, be filtered, "
       "held and copied again without end, so the filter copies nothing "
       "there. Name a file of its own instead, such as "
       "/bbs/data\\7plus.in\n",
       2},
  };
  for (const Case& c : cases) {
    // A new tree for each case, so that a configuration written for one layout cannot be found by
    // a case of the other.
    testing_bbs::BbsTree tree;
    dos::Environment env = c.debian ? tree.DebianEnv() : tree.Env();
    // MAILIN is set only where a case names a file, so the other cases show which import file is
    // taken without it.
    if (!c.mailin.empty()) env["MAILIN"] = c.mailin;
    Config config = Sound();
    // Assigning by key replaces a line that Sound() has and adds one that it lacks.
    for (const auto& [line, text] : c.changes) config[line] = text;
    if (c.debian) {
      // The Debian layout reads its configuration from bbs/data, so the file is put together here.
      // Line n goes to index n - 1, and a number that the map lacks stays an empty line.
      V lines(34);
      for (const auto& [n, text] : config) lines[n - 1] = text;
      tree.Write("bbs/data/TELVANIX.CFG", testing_bbs::CrLf(lines));
      // A directory of zero bytes divides evenly by either record size, so its size gives no
      // ground for a warning that would change the expected code.
      tree.Write("bbs/data/DIRMES.SYS", "");
    } else {
      tree.Config(config);
    }
    console_.clear();
    // The cases that look for a "note:" expect 0, which fixes the rule that notes, unlike warnings
    // and errors, leave the exit code alone.
    EXPECT_EQ(RunTelvanix({"TELVANIX", "--check"}, env), c.code)
        << c.what << "\n"
        << console_;
    EXPECT_NE(console_.find(c.expect), std::string::npos) << c.what << "\n"
                                                          << console_;
  }
}

TEST_F(ConfigCheck, TheConfigurationNameFollowsTheProgramName) {
  // The file is written in capitals while the program is called m_filter, so the check must find
  // it whatever the case of the letters.
  tree_.Config(Sound(), 34, "M_FILTER.CFG");
  EXPECT_EQ(Check("./m_filter"), 0) << console_;
  // In the DOS layout the name is shown as built from the program name, not as spelled on the
  // disk.
  EXPECT_NE(console_.find("m_filter.CFG: found as \\FBB\\m_filter.CFG"),
            std::string::npos);
}

// Run as the installed telvanix from any directory beside the BBS on
// Linux, the check finds no telvanix.CFG; it checks the configuration of
// the BBS's filter instead, from the filter's directory, and says so.
TEST_F(ConfigCheck, InstalledNameChecksTheBbsFiltersConfiguration) {
  const dos::Environment env = tree_.DebianEnv();
  V lines(34);
  for (const auto& [n, text] : Sound()) lines[n - 1] = text;
  lines[10] = "/bbs/mail/mail.in";
  // The file lies beside the BBS's filter and not in bbs/data, so it can only be found by way of
  // the filter's directory.
  tree_.Write("usr/lib/x86_64-linux-gnu/fbb/filter/M_FILTER.CFG",
              testing_bbs::CrLf(lines));
  console_.clear();
  // The exit code is not compared; this test is about which configuration is checked and how its
  // paths are shown.
  RunTelvanix({"/usr/bin/telvanix", "--check"}, env);
  EXPECT_NE(
      console_.find("note: telvanix.CFG is found nowhere, but the BBS's "
                    "filter /usr/lib/x86_64-linux-gnu/fbb/filter/m_filter "
                    "reads /usr/lib/x86_64-linux-gnu/fbb/filter/"
                    "m_filter.CFG: that one is checked"),
      std::string::npos)
      << console_;
  // Beside the BBS on Linux every path in host form, a name as on the disk.
  for (const char* shown :
       {"m_filter.CFG: found as M_FILTER.CFG\n",
        "Current directory: /usr/lib/x86_64-linux-gnu/fbb/filter\n",
        "BBS home (FBB): /bbs/data/\n",
        "realbad.wrd: not found as /bbs/data/realbad.wrd"}) {
    EXPECT_NE(console_.find(shown), std::string::npos) << shown << console_;
  }
  // No path may appear with a DOS drive in front, since the sysop here works with host paths.
  EXPECT_EQ(console_.find("C:\\"), std::string::npos) << console_;
  // That message belongs to a configuration that is missing; here one was found, though under the
  // filter's name.
  EXPECT_EQ(console_.find("every filter run alarms the sysop"),
            std::string::npos)
      << console_;
}

// The check shows the size of the message directory's records, and warns
// of a directory that another layout wrote: fields read at the wrong place.
// Beside the BBS on Linux the size is the machine's build (8-byte long: 222
// bytes, 4-byte long as on armhf: 194) unless FBBRECORDS chooses.
TEST_F(ConfigCheck, RecordSizeOfTheMessageDirectory) {
  // Taken from the build that runs the test, so the case without a chosen size expects the right
  // number on either kind of machine.
  const bool wide = sizeof(long) == 8;
  // `dirmes_bytes` is the size of the directory file, written as records times record size, and
  // all texts in `shown` must appear. The sizes that do not fit leave a remainder: 444 is 2 * 194
  // + 56, 970 is 4 * 222 + 82, and 1554 is 8 * 194 + 2, so even two bytes too many must be
  // noticed.
  struct Case {
    const char* what;
    bool linux_bbs;
    const char* records;  // FBBRECORDS beside the BBS on Linux, or ""
    std::size_t dirmes_bytes;
    std::vector<std::string> shown;
    int code;
  } cases[] = {
      {"DOS layout, whole records",
       false,
       "",
       3 * 194,
       {"Message directory records: 194 bytes (the DOS layout)\n",
        "    3 records of 194 bytes\n"},
       0},
      {"DOS layout, a directory of 222-byte records",
       false,
       "",
       2 * 222,
       {"warning: its size, 444 bytes, is no whole number of 194-byte "
        "records: the BBS writes another layout than the programs read (2 "
        "records of 222 bytes)\n"},
       1},
      {"BBS on Linux, the machine's build",
       true,
       "",
       wide ? 222u : 194u,
       {wide ? "Message directory records: 222 bytes (the BBS on Linux, built "
               "for a 64-bit machine)\n"
             : "Message directory records: 194 bytes (the BBS on Linux, built "
               "for a 32-bit machine)\n",
        "    1 record of "},
       0},
      {"BBS on Linux, 222 chosen, a 32-bit BBS's directory",
       true,
       "222",
       5 * 194,
       {"Message directory records: 222 bytes (the BBS on Linux, built for "
        "a 64-bit machine)\n",
        "warning: its size, 970 bytes, is no whole number of 222-byte "
        "records: the BBS writes another layout than the programs read (5 "
        "records of 194 bytes: FBBRECORDS=194 reads them)\n"},
       1},
      {"BBS on Linux, 194 chosen, a 64-bit BBS's directory",
       true,
       "194",
       7 * 222,
       {"Message directory records: 194 bytes (the BBS on Linux, built for "
        "a 32-bit machine)\n",
        "(7 records of 222 bytes: FBBRECORDS=222 reads them)\n"},
       1},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Config(Sound());
    dos::Environment env = tree.Env();
    std::string dirmes = "FBB/system/dirmes.sys";
    if (c.linux_bbs) {
      env = tree.LinuxEnv();
      env["FBBRECORDS"] = c.records;
      // The same configuration is copied to where the Linux layout looks for it, so that only the
      // layout and the record size differ between the cases.
      tree.Write("bbs/data/TELVANIX.CFG", tree.Read("FBB/TELVANIX.CFG"));
      dirmes = "bbs/data/dirmes.sys";
    }
    // The records are all zero bytes, as only the length of the file matters here: 582 bytes, for
    // example, must be shown as 3 records of 194.
    tree.Write(dirmes, std::string(c.dirmes_bytes, '\0'));
    console_.clear();
    EXPECT_EQ(RunTelvanix({"TELVANIX", "--check"}, env), c.code)
        << c.what << "\n"
        << console_;
    for (const std::string& shown : c.shown) {
      EXPECT_NE(console_.find(shown), std::string::npos)
          << c.what << ": " << shown << "\n"
          << console_;
    }
  }
}

TEST_F(ConfigCheck, ShortFileWarnsOfEveryMissingLine) {
  tree_.Config(Sound(), 32);
  EXPECT_EQ(Check(), 1);
  // A missing line is shown as (no line), which tells it apart from a line that is there but
  // empty, and its flag counts as off.
  EXPECT_NE(console_.find("33 BidchkCheck            off           (no line)\n"
                          "    warning: missing: the file has only 32 lines"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("\n2 warnings, shown above.\n"), std::string::npos);
}

// Line 35 names the verdict log; a file of 34 lines keeps none and draws no
// warning for it.
TEST_F(ConfigCheck, VerdictLogLine) {
  // `lines` is how many lines the file gets, and `line35` is the text of the last one when there
  // are 35.
  struct Case {
    const char* what;
    int lines;  // of the configuration
    const char* line35;
    int code;
    const char* expect;
  } const cases[] = {
      {"34 lines: no log, no warning", 34, "", 0,
       "\n35 VerdictLog             off           (no line: no log)\n"},
      {"a log of the default size", 35, "\\FBB\\VERDICT.LOG", 0,
       "\n35 VerdictLog             on, 1024 KB   \"\\FBB\\VERDICT.LOG\"\n"
       "    note: each verdict is appended to \\FBB\\VERDICT.LOG; at the size "
       "limit it becomes \\FBB\\VERDICT.OLD, replacing that file\n"},
      {"a size in kilobytes", 35, "\\FBB\\VERDICT.LOG 64", 0, "on, 64 KB"},
      {"a note after the 34 lines", 35, "my notes follow", 1,
       "off           \"my notes follow\"\n"
       "    warning: not \"PATH\" or \"PATH KILOBYTES\": the verdict log is "
       "off\n"},
      {"a log whose directory is missing", 35, "\\FBB\\NOPE\\V.LOG", 1,
       "    warning: the directory of \\FBB\\NOPE\\V.LOG does not exist: no "
       "verdict is logged\n"},
      {"a directory for the log", 35, "\\FBB\\mail", 1,
       "is a directory: no verdict is logged"},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    Config config = Sound();
    // The case of 34 lines sets this key too, but the count passed to Config keeps the line out of
    // the file, hence its expected "(no line: no log)".
    config[35] = c.line35;
    tree.Config(config, c.lines);
    console_.clear();
    EXPECT_EQ(RunTelvanix({"TELVANIX", "--check"}, tree.Env()), c.code)
        << c.what << "\n"
        << console_;
    EXPECT_NE(console_.find(c.expect), std::string::npos) << c.what << "\n"
                                                          << console_;
    // The check may report a missing log directory but must not create it.
    EXPECT_FALSE(tree.Exists("FBB/NOPE")) << c.what;
    // Even where the log is on, the check must not start the file; only its settings are shown.
    EXPECT_FALSE(tree.Exists("FBB/VERDICT.LOG")) << c.what;
  }
}

}  // namespace
}  // namespace filter
