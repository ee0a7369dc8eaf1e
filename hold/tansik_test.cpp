// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/tansik.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "gtest/gtest.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"
#include "tests/fixture/tree_files.h"

namespace hold {
namespace {

using testing_bbs::CrLf;

// Compared with the console byte for byte, so a change to the usage text has to be made here too.
const std::string kUsage =
    "TANSIK 1.1 - 7plus hold processor\n"
    "A member of the TELVANIX message filter package: it\n"
    "is executed from CRON.SYS with the path and name of\n"
    "7PLUS.EXE as its first argument and the length\n"
    "of time (days) to wait for 7+ parts before deletion.\n"
    "\n"
    "CRON.SYS Example:\n"
    "X C:\\FBB\\BIN\\TANSIK.EXE I:\\UTIL\\7PLUS.EXE 365\n";

struct Outcome {
  int code;
  std::string console;
};

Outcome RunIn(const testing_bbs::BbsTree& tree,
              const std::vector<std::string>& args) {
  std::string console;
  dos::SetConsoleForTesting(&console);
  std::vector<std::string> command_line = {"tansik"};
  command_line.insert(command_line.end(), args.begin(), args.end());
  const int code = RunTansik(command_line, tree.Env());
  dos::SetConsoleForTesting(nullptr);
  return {code, console};
}

// A run started while another holds the hold area (a long decode) waits
// its bounded time, then ends with one line and exit code 0, changing
// nothing.
TEST(TansikTest, SecondRunAtOnceChangesNothing) {
  testing_bbs::BbsTree tree;
  tree.MakeDir("FBB/mail/7plus/finished");
  const std::string held = testing_bbs::HeldFile(
      {'B', '\0', "WW", "N0CALL", "ALL", "B1", "One"},
      testing_bbs::CrLf({" go_7+. 001 of 002 PROG.ZIP 0012 4A5F", "data"}));
  tree.Write("FBB/mail/M1.hld", held);
  dos::LockFile first;
  ASSERT_EQ(first.Take("\\FBB\\mail\\7plus\\HOLD.LCK"), dos::kOk);
  dos::SetLockWaitForTesting(50);
  const Outcome outcome = RunIn(tree, {"\\BIN\\7PLUS.EXE", "30"});
  dos::SetLockWaitForTesting(-1);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.console,
            "Another run is at work on the hold area: this run changes "
            "nothing\n");
  EXPECT_EQ(testing_bbs::TreeFiles(tree, "FBB"),
            (std::map<std::string, std::string>{{"FBB/mail/M1.hld", held}}));
}

TEST(TansikTest, EndsEarlyWithoutTouchingTheMail) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string file_in_the_way;  // below FBB/mail/, a plain file
    std::string console;
  };
  const Case cases[] = {
      {"only the decoder given", {"7PLUS.EXE"}, "", kUsage},
      {"empty age limit", {"7PLUS.EXE", ""}, "", kUsage},
      {"no arguments", {}, "", kUsage},
      {"part directory cannot be made",
       {"7PLUS.EXE", "5"},
       "7plus",
       "TANSIK 1.1 - 7plus hold processor\n"
       "ERROR!  \\FBB\\MAIL\\7PLUS{host} does not exist and can't be "
       "created\n"},
      {"finished directory cannot be made",
       {"7PLUS.EXE", "5"},
       "7plus/finished",
       "TANSIK 1.1 - 7plus hold processor\n"
       "ERROR!  \\FBB\\MAIL\\7PLUS\\FINISHED{host} does not exist and "
       "can't be created\n"},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Message("M1.hld", "held");
    if (!c.file_in_the_way.empty()) {
      tree.Write("FBB/mail/" + c.file_in_the_way, "in the way");
    }
    const Outcome run = RunIn(tree, c.args);
    EXPECT_EQ(run.code, 0) << c.what;
    // The directory as configured, the host path it names beside it.
    std::string console = c.console;
    if (const std::size_t at = console.find("{host}");
        at != std::string::npos) {
      console.replace(at, 6,
                      " (" + tree.Host("FBB/mail/" + c.file_in_the_way) + ")");
    }
    EXPECT_EQ(run.console, console) << c.what;
    EXPECT_EQ(tree.Read("FBB/mail/M1.hld"), "held") << c.what;
  }
}

TEST(TansikTest, MakesTheHoldAreaOnce) {
  testing_bbs::BbsTree tree;
  for (int i = 0; i < 2; ++i) {
    // The first run makes the directories and the second has to accept them as they stand, both
    // without a console line. No message is laid out, so nothing is decoded and the decoder's path
    // need not lead anywhere.
    const Outcome run = RunIn(tree, {"\\BIN\\7PLUS.EXE", "30"});
    EXPECT_EQ(run.code, 0) << "run " << i;
    EXPECT_EQ(run.console, "") << "run " << i;
    EXPECT_TRUE(
        std::filesystem::is_directory(tree.Host("FBB/mail/7plus/finished")))
        << "run " << i;
  }
}

// Pass 2 follows pass 1: a part collected in this run is decoded in it, and
// the current directory is the one the run started in.
TEST(TansikTest, DecodesWhatPassOneCollected) {
  testing_bbs::BbsTree tree;
  tree.MakeDir("work");
  // A directory outside the hold area, so that the last check can tell a restored current
  // directory from one left in the mail or finished directory.
  ASSERT_EQ(chdir(tree.Host("work").c_str()), 0);
  // Part 001 of 001 makes PROG complete with this one message, so a single run can both collect
  // and decode it.
  tree.Message("M1.hld",
               testing_bbs::HeldFile(
                   {'B', 'N', "WW", "N0CALL", "ALL", "B1", "Prog"},
                   CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"})));
  const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  // RunIn offers no way to add a variable, so this one is set in the process itself, and removed
  // right after the run so that later tests do not inherit it.
  setenv("STAND_IN_EXIT", "PROG=0", 1);
  const Outcome run = RunIn(tree, {decoder, "30"});
  unsetenv("STAND_IN_EXIT");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "BN ALL @ WW < N0CALL $B1\nProg\n0\n");
  // The missing part alone would also fit a run that collected nothing; the console text above and
  // the rename to M1.H7P below rule that out.
  EXPECT_FALSE(tree.Exists("FBB/mail/7plus/PROG.P01"));
  EXPECT_TRUE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_EQ(std::filesystem::current_path(), tree.Host("work"));
}

// Sets access and modification time to the start of 1970, far past the limits of 1 and 30 days
// used here. The file must exist already. A failed ASSERT leaves only this function: the calling
// test is marked as failed but goes on.
void MakeOld(const std::string& host_path) {
  const struct timespec old[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), old, 0), 0);
}

// Beside the BBS on Linux, with nothing set but what its daemon has: the
// part of a 7plus bulletin the BBS held (the start of its text overwritten)
// is collected and decoded below the messages directory, the decoder's
// results go to the data directory, and released messages that the release
// command kept are erased once old.
TEST(TansikTest, BesideTheBbsOnLinux) {
  testing_bbs::BbsTree tree;
  dos::Environment env = tree.LinuxEnv();
  const common::Host host = common::ResolveHost(env);
  tree.Write(
      "bbs/mail/5F3A.hld",
      testing_bbs::HeldFile(
          {'B', 'H', "WW", "N0CALL", "ALL", "B1", "Prog"},
          CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"}), host.held));
  tree.Write("bbs/mail/OLD.R7P", "released long ago");
  MakeOld(tree.Host("bbs/mail/OLD.R7P"));
  tree.Write("bbs/mail/YOUNG.R7P", "released today");
  const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  env["STAND_IN_LOG"] = tree.Host("decoder.log");
  env["STAND_IN_OUTPUT"] = "ZIP";
  std::string console;
  dos::SetConsoleForTesting(&console);
  EXPECT_EQ(RunTansik({"tansik", decoder, "30"}, env), 0);
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(console, "BH ALL @ WW < N0CALL $B1\nProg\n0\n");
  EXPECT_EQ(tree.Read("bbs/mail/7plus/finished/PROG.ZIP"),
            CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"}));
  EXPECT_EQ(tree.Read("decoder.log"),
            tree.Host("bbs/mail/7plus/finished") + " -k -y ../PROG >> " +
                tree.Host("bbs/data") + "/TANSIK.RES\n");
  EXPECT_TRUE(tree.Exists("bbs/mail/5F3A.H7P"));
  EXPECT_FALSE(tree.Exists("bbs/mail/OLD.R7P"));
  EXPECT_TRUE(tree.Exists("bbs/mail/YOUNG.R7P"));
}

// Started from the cron.sys of a BBS that Debian's start script started:
// FBB names the daemon's program, which is no home, and the BBS's own
// configuration gives the directories all the same.
TEST(TansikTest, BesideTheBbsStartedByDebiansStartScript) {
  testing_bbs::BbsTree tree;
  dos::Environment env = tree.DebianEnv();
  const common::Host host = common::ResolveHost(env);
  tree.Write(
      "bbs/mail/5F3A.hld",
      testing_bbs::HeldFile(
          {'B', 'H', "WW", "N0CALL", "ALL", "B1", "Prog"},
          CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"}), host.held));
  const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  env["STAND_IN_LOG"] = tree.Host("decoder.log");
  env["STAND_IN_OUTPUT"] = "ZIP";
  std::string console;
  dos::SetConsoleForTesting(&console);
  EXPECT_EQ(RunTansik({"tansik", decoder, "30"}, env), 0);
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(console, "BH ALL @ WW < N0CALL $B1\nProg\n0\n");
  EXPECT_EQ(tree.Read("bbs/mail/7plus/finished/PROG.ZIP"),
            CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"}));
  EXPECT_EQ(tree.Read("decoder.log"),
            tree.Host("bbs/mail/7plus/finished") + " -k -y ../PROG >> " +
                tree.Host("bbs/data") + "/TANSIK.RES\n");
  EXPECT_TRUE(tree.Exists("bbs/mail/5F3A.H7P"));
  EXPECT_FALSE(tree.Exists("usr/sbin/xfbbd/MAIL"));
}

// Beside the BBS on Linux the part directory lies below the messages
// directory, and the error line names it there.
TEST(TansikTest, DirectoryErrorBesideTheBbsOnLinux) {
  testing_bbs::BbsTree tree;
  const dos::Environment env = tree.LinuxEnv();
  tree.Write("bbs/mail/7plus", "in the way");
  std::string console;
  dos::SetConsoleForTesting(&console);
  EXPECT_EQ(RunTansik({"tansik", "\\BIN\\7PLUS.EXE", "5"}, env), 0);
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(console,
            "TANSIK 1.1 - 7plus hold processor\n"
            "ERROR!  /bbs/mail/7plus does not exist and can't be created\n");
}

// The DOS layout has no kept messages: a file of that name is not the hold
// processor's to erase.
TEST(TansikTest, DosLayoutLeavesOtherFilesInTheMailDirectory) {
  testing_bbs::BbsTree tree;
  tree.Message("OLD.R7P", "someone else's");
  MakeOld(tree.Host("FBB/mail/OLD.R7P"));
  // With a limit of 1 day the file is long overdue, so only its kind can save it. Beside the BBS
  // on Linux, a file of the same name is erased.
  const Outcome run = RunIn(tree, {"\\BIN\\7PLUS.EXE", "1"});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(tree.Exists("FBB/mail/OLD.R7P"));
}

// A file that fails, or that is no plain name, is passed over with at most
// one console line, and the run goes on with the next file and the later
// passes, run after run. `old` files are 400 days old; the age limit is 30.
TEST(TansikTest, OneFileNeverStopsTheRun) {
  // Part 001 of a file of two. In the case that uses it inside the mail directory the message
  // cannot be renamed, and no PROG.P01 may remain, so PROG has no first part and the decoder is
  // not called for it.
  const std::string part = " go_7+. 001 of 002 PROG.ZIP 0012 4A5F";
  const std::string m1 = testing_bbs::HeldFile(
      {'B', 'N', "WW", "N0CALL", "ALL", "B1", "One"}, CrLf({part, "data"}));
  const std::string n2 = testing_bbs::HeldFile(
      {'B', 'N', "WW", "N0CALL", "ALL", "B2", "Two"},
      CrLf({" go_7+. 002 of 002 PROG.ZIP 0012 4A5F", "more"}));
  const std::string sysop = testing_bbs::HeldFile(
      {'P', 'N', "", "K1AAA", "SYSOP", "", "Held for you"}, CrLf({"hello"}));
  // The start line names its part file "finished", which is already the directory for decoded
  // files, so opening it for writing fails on each attempt.
  const std::string never =
      testing_bbs::HeldFile({'B', 'N', "WW", "K1AAA", "ALL", "B3", "Never"},
                            CrLf({" go_text. finished", "text"}));
  using Files = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    Files files;                   // below the root
    std::vector<std::string> old;  // made old, below the root
    // Set to mode 0444. On Linux that alone does not stop a file from being deleted, so the
    // expected error 5 has to come from the program treating such a file as read-only.
    std::vector<std::string> read_only;
    std::string console;  // of the first run
    std::string again;    // of the second run, on what the first left
    Files after;          // every file below FBB/ and OUT/ afterwards
  };
  // In the first case the second run reports only M1, because N2 was renamed in the first run. In
  // the last case one run does everything: pass 1 takes the old message without its part, a later
  // pass erases it, and the second run finds nothing to report.
  const Case cases[] = {
      {"the processed name is taken: the message waits, the next is taken",
       {{"FBB/mail/M1.hld", m1},
        {"FBB/mail/M1.H7P", "earlier"},
        {"FBB/mail/N2.hld", n2}},
       {},
       {},
       "BN ALL @ WW < N0CALL $B1\nOne\nCannot rename M1.hld to M1.H7P: error "
       "5; M1.H7P exists; the message waits\nBN ALL @ WW < N0CALL $B2\nTwo\n",
       "BN ALL @ WW < N0CALL $B1\nOne\nCannot rename M1.hld to M1.H7P: error "
       "5; M1.H7P exists; the message waits\n",
       {{"FBB/mail/M1.hld", m1},
        {"FBB/mail/M1.H7P", "earlier"},
        {"FBB/mail/N2.H7P", n2},
        {"FBB/mail/7plus/PROG.P02",
         CrLf({" go_7+. 002 of 002 PROG.ZIP 0012 4A5F", "more"})}}},
      {"a read-only old message: the old part after it is erased",
       {{"FBB/mail/A.H7P", "held"}, {"FBB/mail/7plus/A.P02", "part"}},
       {"FBB/mail/A.H7P", "FBB/mail/7plus/A.P02"},
       {"FBB/mail/A.H7P"},
       "Cannot erase \\FBB\\mail\\A.H7P: error 5\n",
       "Cannot erase \\FBB\\mail\\A.H7P: error 5\n",
       {{"FBB/mail/A.H7P", "held"}}},
      {"names that lead out of the mail directory are left alone",
       {{"FBB/mail/..\\..\\OUT\\old.H7P", "in"},
        {"FBB/mail/..\\..\\OUT\\victim.hld", m1},
        {"FBB/mail/7plus/..\\..\\..\\OUT\\old.P01", "in"},
        {"OUT/old.H7P", "outside"},
        {"OUT/victim.hld", m1},
        {"OUT/old.P01", "outside"}},
       {"FBB/mail/..\\..\\OUT\\old.H7P", "OUT/old.H7P", "OUT/old.P01",
        "FBB/mail/7plus/..\\..\\..\\OUT\\old.P01"},
       {},
       "",
       "",
       {{"FBB/mail/..\\..\\OUT\\old.H7P", "in"},
        {"FBB/mail/..\\..\\OUT\\victim.hld", m1},
        {"FBB/mail/7plus/..\\..\\..\\OUT\\old.P01", "in"},
        {"OUT/old.H7P", "outside"},
        {"OUT/victim.hld", m1},
        {"OUT/old.P01", "outside"}}},
      {"a message without a start line stays the sysop's, however old",
       {{"FBB/mail/S1.hld", sysop}},
       {"FBB/mail/S1.hld"},
       {},
       "",
       "",
       {{"FBB/mail/S1.hld", sysop}}},
      {"a part that can never be written waits while it is young",
       {{"FBB/mail/T3.hld", never}},
       {},
       {},
       "BN ALL @ WW < K1AAA $B3\nNever\nCannot open the part file "
       "\\FBB\\mail\\7plus\\finished: error 5; the message waits\n",
       "BN ALL @ WW < K1AAA $B3\nNever\nCannot open the part file "
       "\\FBB\\mail\\7plus\\finished: error 5; the message waits\n",
       {{"FBB/mail/T3.hld", never}}},
      {"... and is taken without it, then erased, once past the limit",
       {{"FBB/mail/T3.hld", never}},
       {"FBB/mail/T3.hld"},
       {},
       "BN ALL @ WW < K1AAA $B3\nNever\nCannot open the part file "
       "\\FBB\\mail\\7plus\\finished: error 5; the message is older than 30 "
       "days and is taken without its part\n",
       "",
       {}},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.MakeDir("FBB/mail/7plus/finished");
    // The order matters: writing renews a file's time, and a read-only file could not be written,
    // so contents come first, then age, then mode.
    for (const auto& [name, bytes] : c.files) tree.Write(name, bytes);
    for (const std::string& name : c.old) MakeOld(tree.Host(name));
    for (const std::string& name : c.read_only) {
      ASSERT_EQ(chmod(tree.Host(name).c_str(), 0444), 0) << c.what;
    }
    // Both runs share one tree, and the files must match after each of them: the first run has to
    // reach the final state and the second must not change it.
    for (int run = 1; run <= 2; ++run) {
      const Outcome outcome = RunIn(tree, {"\\BIN\\7PLUS.EXE", "30"});
      EXPECT_EQ(outcome.code, 0) << c.what << ", run " << run;
      EXPECT_EQ(outcome.console, run == 1 ? c.console : c.again)
          << c.what << ", run " << run;
      // Comparing whole maps also catches files that should not be there. The names start with FBB
      // or OUT, so merging the two drops no entry.
      Files files = testing_bbs::TreeFiles(tree, "FBB");
      files.merge(testing_bbs::TreeFiles(tree, "OUT"));
      EXPECT_EQ(files, c.after) << c.what << ", run " << run;
    }
  }
}

// FBB=FBB: the home below the directory the run starts in, also while the
// decoder runs in the finished directory.
TEST(TansikTest, RelativeHome) {
  testing_bbs::BbsTree tree;
  tree.Message("M1.hld",
               testing_bbs::HeldFile(
                   {'B', 'N', "WW", "N0CALL", "ALL", "B1", "Prog"},
                   CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"})));
  const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  dos::Environment env = tree.Env();
  env["FBB"] = "FBB";
  env["STAND_IN_EXIT"] = "PROG=0";
  env["STAND_IN_LOG"] = tree.Host("decoder.log");
  ASSERT_EQ(chdir(tree.root().c_str()), 0);
  std::string console;
  dos::SetConsoleForTesting(&console);
  EXPECT_EQ(RunTansik({"tansik", decoder, "30"}, env), 0);
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(console, "BN ALL @ WW < N0CALL $B1\nProg\n0\n");
  EXPECT_TRUE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_FALSE(tree.Exists("FBB/mail/7plus/PROG.P01"));
  EXPECT_EQ(tree.Read("decoder.log"), tree.Host("FBB/mail/7plus/finished") +
                                          " -k -y ../PROG >> " +
                                          tree.Host("FBB/TANSIK.RES") + "\n");
}

}  // namespace
}  // namespace hold
