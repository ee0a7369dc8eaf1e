// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/path.h"
#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

TEST(DosEnvironmentTest, BuildsTheMapFromTheHostList) {
  // Writable arrays, since the host list is made of char pointers, which cannot point at string
  // literals.
  char fbb[] = "FBB=C:\\FBB";
  char empty[] = "EMPTY=";
  char equals[] = "EQ=a=b";
  char no_equals[] = "NOEQ";
  char first[] = "TWICE=first";
  char second[] = "TWICE=second";
  char* envp[] = {fbb, empty, equals, no_equals, first, second, nullptr};
  const Environment env = HostEnvironment(envp);
  struct Case {
    const char* comment;
    const char* name;
    const char* value;
  };
  // GetEnv gives an empty string both for a variable set to nothing and for one that is unset, so
  // the EMPTY and NOPE rows look alike here.
  const Case kCases[] = {
      {"plain value", "FBB", "C:\\FBB"},
      {"empty value", "EMPTY", ""},
      {"value holding '='", "EQ", "a=b"},
      {"the first of two wins, as getenv has it", "TWICE", "first"},
      {"unset", "NOPE", ""},
      {"names keep their case", "fbb", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(GetEnv(env, c.name), c.value);
  }
  // Counted in the map, because GetEnv would return an empty string whether the entry was dropped
  // or kept without a value.
  EXPECT_EQ(env.count("NOEQ"), 0u);
  EXPECT_TRUE(HostEnvironment(nullptr).empty());
}

TEST(DosEnvironmentTest, TakesOnlyTheNamedVariables) {
  char fbb[] = "FBB=C:\\FBB";
  char empty[] = "EMPTY=";
  char equals[] = "EQ=a=b";
  char no_equals[] = "NOEQ";
  char first[] = "TWICE=first";
  char second[] = "TWICE=second";
  // FBBX and FB begin with the F of FBB, so they pass the first-letter table and only the
  // comparison of the whole name drops them. The entry fbb already stops at the table, as no
  // wanted name begins with a small f.
  char longer[] = "FBBX=longer name";
  char shorter[] = "FB=shorter name";
  char lower[] = "fbb=lower case";
  // The first byte of an empty entry is its terminating zero, which no wanted name begins with, so
  // the entry is passed over.
  char blank[] = "";
  char* envp[] = {fbb,    empty,   equals, no_equals, first,  second,
                  longer, shorter, lower,  blank,     nullptr};
  constexpr std::string_view kOnly[] = {"FBB",  "EMPTY", "EQ",
                                        "NOEQ", "TWICE", "UNSET"};
  const Environment env = HostEnvironment(envp, kOnly);
  struct Case {
    const char* what;
    const char* name;
    bool kept;
    const char* value;
  };
  const Case kCases[] = {
      {"named, plain value", "FBB", true, "C:\\FBB"},
      {"named, empty value", "EMPTY", true, ""},
      {"named, value holding '='", "EQ", true, "a=b"},
      {"named twice: the first wins, as getenv has it", "TWICE", true, "first"},
      {"named, without '='", "NOEQ", false, ""},
      {"named, unset", "UNSET", false, ""},
      {"not named: a name the named one begins", "FBBX", false, ""},
      {"not named: a name that begins the named one", "FB", false, ""},
      {"not named, in other letter case", "fbb", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The count tells a variable that was kept with an empty value from one that was left out.
    EXPECT_EQ(env.count(c.name), c.kept ? 1u : 0u);
    EXPECT_EQ(GetEnv(env, c.name), c.value);
  }
  // FBB, EMPTY, EQ and TWICE remain; a stray entry that no row asks about would raise the number.
  EXPECT_EQ(env.size(), 4u);
  EXPECT_TRUE(HostEnvironment(nullptr, kOnly).empty());
}

// A stand-in decoder: records its current directory and arguments in
// $RECORD and ends with the exit code in $EXIT_CODE.
constexpr char kRecorder[] =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > "
    "\"$RECORD\"\n"
    "exit \"${EXIT_CODE:-0}\"\n";

// Gives each test a tree with the recorder as its program. Outside a scope the child inherits the
// process's own environment, so RECORD and EXIT_CODE reach the script through setenv.
class DosExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Write("BIN/7plus", kRecorder);
    ASSERT_EQ(chmod(tree_.Host("BIN/7plus").c_str(), 0755), 0);
    tree_.Write("FBB/MAIL/X.P01", "part");
    tree_.MakeDir("FBB/WORK");
    setenv("RECORD", tree_.Host("record").c_str(), 1);
  }
  // Both variables belong to the whole process and would otherwise carry over into later tests.
  void TearDown() override {
    unsetenv("RECORD");
    unsetenv("EXIT_CODE");
  }
  testing::TempTree tree_;
};

TEST_F(DosExecTest, PassesTheTailAsHostArguments) {
  struct Case {
    const char* comment;
    const char* program;
    const char* tail;
    const char* dir;
    const char* exit_code;
    std::uint16_t status;
    std::string record;  // "@" stands for the tree's root
  };
  // The second row's tail falls into the words a, b and >>LOG.TXT; with no shell to interpret it,
  // the last is an ordinary argument. In the third row the existing file is found in another
  // letter case and comes out as FBB/MAIL/X.P01, while new.txt, which does not exist, keeps the
  // spelling given.
  const Case kCases[] = {
      {"one argument, run in the directory given", "\\BIN\\7PLUS", "X.P01",
       "\\fbb\\work", "0", 0, "@/FBB/WORK\n[X.P01]\n"},
      {"blanks split, nothing redirects", "\\bin\\7plus", "  a\tb  >>LOG.TXT ",
       "FBB\\WORK", "0", 0, "@/FBB/WORK\n[a]\n[b]\n[>>LOG.TXT]\n"},
      {"rooted arguments mapped like paths", "C:\\BIN\\7PLUS",
       "C:\\fbb\\mail\\x.p01 /FBB/new.txt", "\\", "0", 0,
       "@\n[@/FBB/MAIL/X.P01]\n[@/FBB/new.txt]\n"},
      {"relative argument gets host separators", "\\BIN\\7PLUS",
       "..\\MAIL\\X.P01 -y", "\\FBB\\WORK", "0", 0,
       "@/FBB/WORK\n[../MAIL/X.P01]\n[-y]\n"},
      {"empty tail", "BIN\\7PLUS", "", "\\FBB", "0", 0, "@/FBB\n"},
      {"exit code in the low byte", "\\BIN\\7PLUS", "X", "\\FBB", "7", 7,
       "@/FBB\n[X]\n"},
      {"highest exit code", "\\BIN\\7PLUS", "X", "\\FBB", "255", 255,
       "@/FBB\n[X]\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    setenv("EXIT_CODE", c.exit_code, 1);
    // A value no row expects, so a status that Exec failed to set would be noticed.
    std::uint16_t status = 0xFFFF;
    ASSERT_EQ(Exec(c.program, c.tail, c.dir, &status), kOk);
    EXPECT_EQ(status, c.status);
    std::string expected = c.record;
    // The search starts from the front after each replacement, so it ends only if the root's own
    // path holds no '@'.
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) {
      expected.replace(at, 1, tree_.root());
    }
    EXPECT_EQ(tree_.Read("record"), expected);
    EXPECT_FALSE(tree_.Exists("FBB/WORK/LOG.TXT"));
  }
}

// Inside a scope the layer takes DOSROOT from the scope's environment, not
// from the process, and the child gets exactly that environment.
TEST_F(DosExecTest, ScopeGivesDosRootAndTheChildsEnvironment) {
  // A second recorder below another root: the directory it records shows which root the paths were
  // resolved against.
  tree_.Write("ELSE/BIN/7plus", kRecorder);
  ASSERT_EQ(chmod(tree_.Host("ELSE/BIN/7plus").c_str(), 0755), 0);
  tree_.MakeDir("ELSE/WORK");
  // The pattern also names PATH and PROCESS_ONLY, so either would appear in the record if it
  // leaked in from the process. The sort gives the lines a fixed order to compare with.
  tree_.Write(
      "BIN/envdump",
      "#!/bin/sh\nenv | grep -E '^(DOSROOT|ONLY|PATH|PROCESS_ONLY|RECORD)=' "
      "| sort > \"$RECORD\"\n");
  ASSERT_EQ(chmod(tree_.Host("BIN/envdump").c_str(), 0755), 0);
  setenv("PROCESS_ONLY", "1", 1);
  {
    // The scope keeps its own copy of the map, so a temporary will do.
    EnvironmentScope scope(
        {{"DOSROOT", tree_.Host("ELSE")}, {"RECORD", tree_.Host("record")}});
    EXPECT_EQ(DosRoot(), tree_.Host("ELSE"));
    // Within a scope a name missing from its map counts as unset; there is no falling back to
    // getenv.
    EXPECT_EQ(LayerVariable("PROCESS_ONLY"), std::nullopt);
    std::uint16_t status = 0xFFFF;
    // The program, the rooted argument and the directory all go through the scope's root, hence
    // ELSE/WORK both as the directory and as the argument in the record.
    ASSERT_EQ(Exec("\\BIN\\7PLUS", "\\WORK", "\\WORK", &status), kOk);
    EXPECT_EQ(tree_.Read("record"), tree_.Host("ELSE/WORK") + "\n[" +
                                        tree_.Host("ELSE/WORK") + "]\n");
    {
      // An inner scope replaces the outer environment and does not add to it, so RECORD must be
      // given again for the script to have a file to write.
      EnvironmentScope inner({{"DOSROOT", tree_.root()},
                              {"RECORD", tree_.Host("record")},
                              {"ONLY", "inner"}});
      ASSERT_EQ(Exec("\\BIN\\envdump", "", "\\", &status), kOk);
      EXPECT_EQ(tree_.Read("record"),
                "DOSROOT=" + tree_.root() +
                    "\nONLY=inner\nRECORD=" + tree_.Host("record") + "\n");
    }
    EXPECT_EQ(DosRoot(), tree_.Host("ELSE")) << "the outer scope is back";
  }
  EXPECT_EQ(DosRoot(), tree_.root()) << "outside: the process's DOSROOT";
  EXPECT_EQ(LayerVariable("PROCESS_ONLY"), "1");
  unsetenv("PROCESS_ONLY");
}

TEST_F(DosExecTest, ChildEndedByInterruptIsReportedInTheHighByte) {
  // The script signals itself; were it to survive, it would go on to exit with 9 and the status
  // would lack the high byte.
  tree_.Write("BIN/INTR", "#!/bin/sh\nkill -INT $$\nsleep 5\nexit 9\n");
  ASSERT_EQ(chmod(tree_.Host("BIN/INTR").c_str(), 0755), 0);
  // A shell started in the background ignores SIGINT, and so would the child.
  struct sigaction dfl = {}, saved;
  dfl.sa_handler = SIG_DFL;
  // An ignored signal stays ignored across exec, so the default has to be in place before the
  // fork.
  sigaction(SIGINT, &dfl, &saved);
  std::uint16_t status = 0;
  const int code = Exec("\\BIN\\INTR", "", "\\", &status);
  // Put back before the assertion, which leaves the test at once when it fails.
  sigaction(SIGINT, &saved, nullptr);
  ASSERT_EQ(code, kOk);
  // With SIGINT being 2 this is 0x102: the signal's number in the low byte, 1 in the high byte.
  EXPECT_EQ(status, 0x100 | SIGINT);
}

// The console blocks SIGPIPE for the run from its first write on; a program
// started after that gets the mask the process started with.
TEST_F(DosExecTest, ChildGetsTheSignalMaskThatWasBeforeTheConsole) {
  ConsoleWrite("");
  sigset_t now;
  // With a null set sigprocmask changes nothing and only reports the mask. SIGPIPE must be blocked
  // here, or finding it unblocked in the child would prove nothing.
  ASSERT_EQ(sigprocmask(SIG_BLOCK, nullptr, &now), 0);
  EXPECT_EQ(sigismember(&now, SIGPIPE), 1);
  // The mask before the first console write of this process, whichever
  // test made it.
  sigset_t before;
  ASSERT_TRUE(SignalMaskBeforeConsole(&before));
  ASSERT_NE(sigismember(&before, SIGPIPE), 1) << "the test starts blocked";
  // grep itself, as a shell may unblock signals as it starts: it reads the
  // mask of its own process, the directory it runs in being /proc/self.
  tree_.MakeDir("BIN");
  ASSERT_EQ(symlink("/bin/grep", tree_.Host("BIN/GREP").c_str()), 0);
  // The change of directory happens in the forked child, so the link leads to the child's own
  // entry, and execve keeps the same process id.
  ASSERT_EQ(symlink("/proc/self", tree_.Host("PROC").c_str()), 0);
  const int saved_output = dup(STDOUT_FILENO);
  const int record = open(tree_.Host("record").c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(record, 0);
  // Exec redirects nothing, so the child writes to whatever descriptor 1 is here. The duplicate
  // does not inherit the close-on-exec flag of the original and therefore stays open in grep.
  dup2(record, STDOUT_FILENO);
  std::uint16_t status = 0xFFFF;
  const int rc = Exec("\\BIN\\GREP", "SigBlk status", "\\PROC", &status);
  // Standard output returns before the assertions, so their messages do not land in the record.
  dup2(saved_output, STDOUT_FILENO);
  close(saved_output);
  close(record);
  ASSERT_EQ(rc, kOk);
  EXPECT_EQ(status, 0);
  const std::string line = tree_.Read("record");
  ASSERT_EQ(line.rfind("SigBlk:", 0), 0u) << line;
  // The label takes the first 7 characters; the mask follows after blanks, in hexadecimal.
  const unsigned long long blocked =
      std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16);
  // Signal n is bit n - 1 of the mask, so SIGPIPE, 13 on Linux, is bit 12, or 0x1000.
  EXPECT_EQ(blocked & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(DosExecTest, RefusesWhatCannotBeStarted) {
  tree_.Write("BIN/PLAIN", "#!/bin/sh\nexit 0\n");  // no execute bit
  // Executable but without a "#!" line, so it passes the checks made before the fork and fails in
  // execve with ENOEXEC, which comes back through the pipe.
  tree_.Write("BIN/NOMAGIC", "exit 0\n");
  ASSERT_EQ(chmod(tree_.Host("BIN/NOMAGIC").c_str(), 0755), 0);
  struct Case {
    const char* comment;
    const char* program;
    const char* dir;
    int code;
  };
  // A missing directory gives kFileNotFound on the way to the program but kPathNotFound as the
  // place to run in.
  const Case kCases[] = {
      {"missing program", "\\BIN\\NONE", "\\FBB", kFileNotFound},
      {"missing directory of the program", "\\NODIR\\7PLUS", "\\FBB",
       kFileNotFound},
      {"a directory as the program", "\\FBB\\MAIL", "\\FBB", kAccessDenied},
      {"missing directory to run in", "\\BIN\\7PLUS", "\\NODIR", kPathNotFound},
      {"a file as the directory to run in", "\\BIN\\7PLUS",
       "\\FBB\\MAIL\\X.P01", kPathNotFound},
      {"no execute permission", "\\BIN\\PLAIN", "\\FBB", kAccessDenied},
      {"not a program", "\\BIN\\NOMAGIC", "\\FBB", kAccessDenied},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // A refused start must leave the caller's status as it was.
    std::uint16_t status = 0xABCD;
    EXPECT_EQ(Exec(c.program, "X.P01", c.dir, &status), c.code);
    EXPECT_EQ(status, 0xABCD);
  }
  EXPECT_FALSE(tree_.Exists("record"));
}

}  // namespace
}  // namespace dos
