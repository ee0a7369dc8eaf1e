#include "hold/tansik.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/console.h"
#include "gtest/gtest.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"
#include "tests/fixture/tree_files.h"

namespace hold {
namespace {

using testing_bbs::CrLf;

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
  const int code = RunTansik(args, tree.Env());
  dos::SetConsoleForTesting(nullptr);
  return {code, console};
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
       "ERROR!  \\FBB\\MAIL\\7PLUS does not exist and can't be created\n"},
      {"finished directory cannot be made",
       {"7PLUS.EXE", "5"},
       "7plus/finished",
       "TANSIK 1.1 - 7plus hold processor\n"
       "ERROR!  \\FBB\\MAIL\\7PLUS\\FINISHED does not exist and can't be "
       "created\n"},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Message("M1.hld", "held");
    if (!c.file_in_the_way.empty()) {
      tree.Write("FBB/mail/" + c.file_in_the_way, "in the way");
    }
    const Outcome run = RunIn(tree, c.args);
    EXPECT_EQ(run.code, 0) << c.what;
    EXPECT_EQ(run.console, c.console) << c.what;
    EXPECT_EQ(tree.Read("FBB/mail/M1.hld"), "held") << c.what;
  }
}

TEST(TansikTest, MakesTheHoldAreaOnce) {
  testing_bbs::BbsTree tree;
  for (int i = 0; i < 2; ++i) {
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
  ASSERT_EQ(chdir(tree.Host("work").c_str()), 0);
  tree.Message("M1.hld",
               testing_bbs::HeldFile(
                   {'B', 'N', "WW", "N0CALL", "ALL", "B1", "Prog"},
                   CrLf({" go_7+. 001 of 001 PROG.ZIP 0012 4A5F", "data"})));
  const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  setenv("STAND_IN_EXIT", "PROG=0", 1);
  const Outcome run = RunIn(tree, {decoder, "30"});
  unsetenv("STAND_IN_EXIT");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.console, "BN ALL @ WW < N0CALL $B1\nProg\n0\n");
  EXPECT_FALSE(tree.Exists("FBB/mail/7plus/PROG.P01"));
  EXPECT_TRUE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_EQ(std::filesystem::current_path(), tree.Host("work"));
}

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
  EXPECT_EQ(RunTansik({decoder, "30"}, env), 0);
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
  EXPECT_EQ(RunTansik({decoder, "30"}, env), 0);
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
  EXPECT_EQ(RunTansik({"\\BIN\\7PLUS.EXE", "5"}, env), 0);
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(console,
            "TANSIK 1.1 - 7plus hold processor\n"
            "ERROR!  /bbs/mail\\7plus does not exist and can't be created\n");
}

// The DOS layout has no kept messages: a file of that name is not the hold
// processor's to erase.
TEST(TansikTest, DosLayoutLeavesOtherFilesInTheMailDirectory) {
  testing_bbs::BbsTree tree;
  tree.Message("OLD.R7P", "someone else's");
  MakeOld(tree.Host("FBB/mail/OLD.R7P"));
  const Outcome run = RunIn(tree, {"\\BIN\\7PLUS.EXE", "1"});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(tree.Exists("FBB/mail/OLD.R7P"));
}

TEST(TansikTest, FileErrorEndsTheRunWithItsNumber) {
  testing_bbs::BbsTree tree;
  tree.Message("OLD.H7P", "held");
  const std::string host = tree.Host("FBB/mail/OLD.H7P");
  const struct timespec old[2] = {{0, 0}, {0, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), old, 0), 0);
  ASSERT_EQ(chmod(host.c_str(), 0444), 0);
  tree.Write("FBB/mail/7plus/OLD.P02", "part");
  ASSERT_EQ(
      utimensat(AT_FDCWD, tree.Host("FBB/mail/7plus/OLD.P02").c_str(), old, 0),
      0);
  const Outcome run = RunIn(tree, {"\\BIN\\7PLUS.EXE", "1"});
  EXPECT_EQ(run.code, 5);
  EXPECT_EQ(run.console, "Runtime error 005\n");
  EXPECT_TRUE(tree.Exists("FBB/mail/OLD.H7P"));
  // Pass 4 did not run.
  EXPECT_TRUE(tree.Exists("FBB/mail/7plus/OLD.P02"));
}

}  // namespace
}  // namespace hold
