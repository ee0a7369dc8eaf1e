// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/kivo.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/time.h"
#include "gtest/gtest.h"
#include "release/dialogue.h"
#include "release/waiting.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"

namespace release {
namespace {

using testing_bbs::BbsTree;
using testing_bbs::CrLf;

constexpr char kFinished[] = "FBB/mail/7plus/finished/";
constexpr char kBanner[] = "KIVO version 1.1";

// A held message that the hold processor has taken: the 256-byte header and
// a body whose start line names `file`.
// `layout` is the header's layout, the DOS one unless given.
std::string Held(const std::string& bid, const std::string& file,
                 const common::HeldLayout& layout = testing_bbs::DosHeld()) {
  return testing_bbs::HeldFile(
      {'B', '\0', "WW", "N0CALL", "ALL", bid, "Files"},
      CrLf({" go_7+. 001 of 001 " + file + " 0000100 1234 (7PLUS)", "data",
            " stop_7+."}),
      layout);
}

struct Result {
  int code;
  std::string out;
};

// The command line of a step: the program's path, then the BBS's words.
std::vector<std::string> Started(std::vector<std::string> args) {
  args.insert(args.begin(), "kivo");
  return args;
}

// Runs one step as the BBS does: call, level, flags, record, reply.
Result Step(const BbsTree& tree, std::vector<std::string> args) {
  std::string out;
  dos::SetStandardOutputForTesting(&out);
  int code = RunKivo(Started(args), tree.Env());
  dos::SetStandardOutputForTesting(nullptr);
  return {code, out};
}

struct Tree {
  std::vector<std::string> finished;
  std::vector<std::pair<std::string, std::string>> held;  // name, bytes
  bool finished_dir = true;
};

void Lay(const BbsTree& tree, const Tree& t) {
  if (t.finished_dir) tree.MakeDir(kFinished);
  for (const std::string& name : t.finished) {
    tree.Write(kFinished + name, "file " + name);
  }
  for (const auto& [name, bytes] : t.held) tree.Message(name, bytes);
}

struct StepCase {
  const char* what;
  Tree tree;
  std::vector<std::string> args;
  int want_code;
  std::vector<std::string> want_lines;
};

void ExpectSteps(const StepCase* begin, const StepCase* end) {
  for (const StepCase* c = begin; c != end; ++c) {
    BbsTree tree;
    Lay(tree, c->tree);
    Result got = Step(tree, c->args);
    EXPECT_EQ(got.code, c->want_code) << c->what;
    EXPECT_EQ(got.out, CrLf(c->want_lines)) << c->what;
  }
}

const Tree kTwoFiles = {{"A.ZIP", "B.ZIP"}, {}};

TEST(KivoTest, Dialogue) {
  const StepCase cases[] = {
      {"no fourth argument: usage",
       kTwoFiles,
       {"N0CALL", "0", "8"},
       0,
       {kBanner, "",
        "KIVO is a PG program for the FBB BBS, version 7 or above."}},
      {"not a sysop, even for Q",
       kTwoFiles,
       {"N0CALL", "0", "3744", "0", "Q"},
       0,
       {kBanner, "",
        "Sorry,  you must have Sysop status to use the KIVO command", ""}},
      {"first call asks about the first file",
       kTwoFiles,
       {"N0CALL", "0", "3752", "0"},
       5,
       {kBanner, "", "2 files wait for release.",
        "Release the file \"A.ZIP\"?  (Y/N/K/Q)"}},
      {"empty reply at a later level",
       kTwoFiles,
       {"N0CALL", "1", "8", "0", "\r"},
       5,
       {kBanner, "", "Release the file \"B.ZIP\"?  (Y/N/K/Q)"}},
      {"skip asks about the next file",
       kTwoFiles,
       {"N0CALL", "0", "8", "0", "n\r"},
       1,
       {"Release the file \"B.ZIP\"?  (Y/N/K/Q)"}},
      {"skip past the last file",
       kTwoFiles,
       {"N0CALL", "1", "8", "0", "N\r"},
       0,
       {"No files to release!"}},
      {"quit", kTwoFiles, {"N0CALL", "0", "8", "0", "q\r"}, 0, {}},
      {"a word is not a letter",
       kTwoFiles,
       {"N0CALL", "0", "8", "0", "Yes\r"},
       5,
       {"*** Error!  Try again."}},
      {"empty finished directory",
       {},
       {"N0CALL", "0", "8", "0"},
       0,
       {kBanner, "", "No files to release!"}},
      {"no finished directory at all: it is named",
       {{}, {}, false},
       {"N0CALL", "0", "8", "0"},
       0,
       {kBanner, "",
        "The finished directory \\FBB\\mail\\7plus\\finished does not exist.",
        "No files to release!"}},
      {"a negative level names no file",
       kTwoFiles,
       {"N0CALL", "-1", "8", "0", "\r"},
       0,
       {kBanner, "", "No files to release!"}},
      {"release without held messages",
       kTwoFiles,
       {"N0CALL", "0", "8", "0", "Y\r"},
       0,
       {"No files to release!"}},
      {"kill without held messages",
       kTwoFiles,
       {"N0CALL", "0", "8", "0", "a\r"},
       0,
       {"No files to kill!"}},
      {"release of a level the list no longer has",
       kTwoFiles,
       {"N0CALL", "2", "8", "0", "u\r"},
       0,
       {"No files to release!"}},
  };
  ExpectSteps(std::begin(cases), std::end(cases));
}

TEST(KivoTest, ReleaseAndKill) {
  const Tree held = {{"A.ZIP", "B.ZIP"},
                     {{"M1.H7P", Held("1_N0CALL", "B.ZIP")},
                      {"M2.H7P", Held("2_N0CALL", "A.ZIP")},
                      {"M3.H7P", Held("3_N0CALL", "B.ZIP")}}};
  const StepCase cases[] = {
      {"release: one line per message in search order",
       held,
       {"N0CALL", "1", "8", "0", "Y\r"},
       3,
       {"FI 1_N0CALL -", "FI 3_N0CALL -", "PG KIVO"}},
      {"kill", held, {"N0CALL", "1", "8", "0", "k\r"}, 3, {"PG KIVO"}},
      {"release of a file no held message carries",
       {{"A.ZIP", "C.ZIP"}, {{"M1.H7P", Held("1_N0CALL", "B.ZIP")}}},
       {"N0CALL", "1", "8", "0", "y\r"},
       3,
       {"PG KIVO"}},
      {"an empty BID",
       {{"B.ZIP"}, {{"M1.H7P", Held("", "B.ZIP")}}},
       {"N0CALL", "0", "8", "0", "Y\r"},
       3,
       {"FI  -", "PG KIVO"}},
      // Every line is run as a command of the sysop: a BID with a line
      // break or another control character forms no command at all.
      {"hostile BIDs",
       {{"B.ZIP"},
        {{"M1.H7P", Held("X\nDU ALL", "B.ZIP")},
         {"M2.H7P", Held("Y\tZ", "B.ZIP")},
         {"M3.H7P", Held("OK_1", "B.ZIP")}}},
       {"N0CALL", "0", "8", "0", "Y\r"},
       3,
       {"FI OK_1 -", "PG KIVO"}},
  };
  ExpectSteps(std::begin(cases), std::end(cases));
}

// While the hold processor (or another sysop's step) holds the hold area,
// a release or kill step waits its bounded time, says so and asks again,
// touching nothing; a question alone needs no lock.
TEST(KivoTest, BusyHoldAreaTouchesNothing) {
  BbsTree tree;
  Lay(tree, {{"A.ZIP"}, {{"M1.H7P", Held("1_N0CALL", "A.ZIP")}}});
  dos::LockFile tansik;
  ASSERT_EQ(tansik.Take("\\FBB\\mail\\7plus\\HOLD.LCK"), dos::kOk);
  dos::SetLockWaitForTesting(50);
  for (const char* reply : {"Y\r", "K\r"}) {
    const Result got = Step(tree, {"N0CALL", "0", "8", "0", reply});
    EXPECT_EQ(got.code, 5) << reply;
    EXPECT_EQ(got.out,
              CrLf({"*** The hold area is busy (TANSIK or another KIVO step): "
                    "answer again in a moment."}))
        << reply;
  }
  EXPECT_EQ(Step(tree, {"N0CALL", "0", "8", "0"}).out,
            CrLf({kBanner, "", "1 file waits for release.",
                  "Release the file \"A.ZIP\"?  (Y/N/K/Q)"}));
  dos::SetLockWaitForTesting(-1);
  EXPECT_TRUE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_TRUE(tree.Exists(std::string(kFinished) + "A.ZIP"));
  EXPECT_FALSE(tree.Exists("FBB/mail.in"));
}

TEST(KivoTest, ReleaseLeavesTheFilesAsTheSysopExpects) {
  BbsTree tree;
  Lay(tree, {{"A.ZIP", "B.ZIP"},
             {{"M1.H7P", Held("1_N0CALL", "B.ZIP")},
              {"M2.H7P", Held("2_N0CALL", "A.ZIP")},
              {"M3.H7P", Held("3_N0CALL", "B.ZIP")}}});
  dos::SetClockForTesting([] {
    dos::DateTime t;
    t.year = 1998, t.month = 2, t.day = 14, t.hour = 9, t.minute = 5;
    return t;
  });
  Result got = Step(tree, {"N0CALL", "1", "8", "0", "Y\r"});
  dos::SetClockForTesting({});
  EXPECT_EQ(got.code, 3);
  EXPECT_FALSE(tree.Exists(std::string(kFinished) + "B.ZIP"));
  EXPECT_TRUE(tree.Exists(std::string(kFinished) + "A.ZIP"));
  EXPECT_FALSE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_TRUE(tree.Exists("FBB/mail/M2.H7P"));
  EXPECT_FALSE(tree.Exists("FBB/mail/M3.H7P"));
  const std::string import = tree.Read("FBB/mail.in");
  // Two messages, both stamped with the one time of the run.
  const std::string routing = "R:980214/0905Z @:KIVO [";
  EXPECT_EQ(
      import.find("SB ALL @ WW < N0CALL $1_N0CALL\r\nFiles\r\n" + routing), 0u);
  std::size_t second = import.find("/EX\r\nSB ALL @ WW < N0CALL $3_N0CALL\r\n");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(import.find(routing, second), std::string::npos);
  EXPECT_EQ(import.size() - import.rfind("/EX\r\n"), 5u);

  // The next step starts again with the first file.
  got = Step(tree, {"N0CALL", "0", "8", "0"});
  EXPECT_EQ(got.out, CrLf({kBanner, "", "1 file waits for release.",
                           "Release the file \"A.ZIP\"?  (Y/N/K/Q)"}));
}

// A finished file that cannot be deleted stops the step before anything is
// imported or deleted, with a line the sysop reads and the command ended.
TEST(KivoTest, ReadOnlyFinishedFileTouchesNothing) {
  for (const char* reply : {"Y\r", "K\r"}) {
    BbsTree tree;
    const std::string held = Held("1_N0CALL", "B.ZIP");
    Lay(tree, {{"B.ZIP"}, {{"M1.H7P", held}}});
    const std::string path = tree.Host(std::string(kFinished) + "B.ZIP");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Result got = Step(tree, {"N0CALL", "0", "8", "0", reply});
    EXPECT_EQ(got.code, 0) << reply;
    EXPECT_EQ(got.out, "*** Cannot delete B.ZIP: error 5\r\n") << reply;
    EXPECT_EQ(tree.Read("FBB/mail/M1.H7P"), held) << reply;
    EXPECT_FALSE(tree.Exists("FBB/mail.in")) << reply;
    EXPECT_TRUE(tree.Exists(std::string(kFinished) + "B.ZIP")) << reply;
  }
}

// A host file whose name would lead a path out of the finished directory is
// neither offered nor deleted.
TEST(KivoTest, NameWithSeparatorsIsLeftOut) {
  BbsTree tree;
  const std::string outside = "..\\..\\..\\system\\dirmes.sys";
  Lay(tree, {{outside, "A.ZIP"}, {{"M1.H7P", Held("1_N0CALL", "dirmes.sys")}}});
  tree.Write("FBB/system/dirmes.sys", "records");
  EXPECT_EQ(Step(tree, {"N0CALL", "0", "8", "0"}).out,
            CrLf({kBanner, "", "1 file waits for release.",
                  "Release the file \"A.ZIP\"?  (Y/N/K/Q)"}));
  EXPECT_EQ(Step(tree, {"N0CALL", "0", "8", "0", "N\r"}).out,
            CrLf({"No files to release!"}));
  EXPECT_EQ(Step(tree, {"N0CALL", "0", "8", "0", "K\r"}).code, 3);
  EXPECT_FALSE(tree.Exists(std::string(kFinished) + "A.ZIP"));
  EXPECT_TRUE(tree.Exists(std::string(kFinished) + outside));
  EXPECT_EQ(tree.Read("FBB/system/dirmes.sys"), "records");
}

// Beside the BBS on Linux the files lie below its messages directory, the
// question tells that SYS must come first, and a release keeps the held
// message as .R7P: without SYS the BBS refuses the "FI" line and drops the
// re-import as a duplicate. The start line the BBS overwrote is found and
// re-imported whole.
TEST(KivoTest, BesideTheBbsOnLinux) {
  BbsTree tree;
  const dos::Environment env = tree.LinuxEnv();
  const common::Host host = common::ResolveHost(env);
  tree.Write("bbs/mail/7plus/finished/B.ZIP", "file");
  const std::string held = Held("1_N0CALL", "B.ZIP", host.held);
  tree.Write("bbs/mail/5F3A.H7P", held);
  const auto step = [&](const std::vector<std::string>& args) {
    std::string out;
    dos::SetStandardOutputForTesting(&out);
    const int code = RunKivo(Started(args), env);
    dos::SetStandardOutputForTesting(nullptr);
    return Result{code, out};
  };

  Result got = step({"N0SYS-0", "0", "3752", "0"});
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.out,
            CrLf({kBanner, "", "1 file waits for release.",
                  "SYS must come first: without it the BBS drops released "
                  "messages (kept as *.R7P)",
                  "Release the file \"B.ZIP\"?  (Y/N/K/Q)"}));

  got = step({"N0SYS-0", "1", "3752", "0", "Y\r"});
  EXPECT_EQ(got.code, 3);
  EXPECT_EQ(got.out, CrLf({"FI 1_N0CALL -", "PG KIVO"}));
  EXPECT_FALSE(tree.Exists("bbs/mail/7plus/finished/B.ZIP"));
  EXPECT_FALSE(tree.Exists("bbs/mail/5F3A.H7P"));
  EXPECT_EQ(tree.Read("bbs/mail/5F3A.R7P"), held);
  const std::string import = tree.Read("bbs/mail/mail.in");
  EXPECT_EQ(import.find("SB ALL @ WW < N0CALL $1_N0CALL\r\nFiles\r\nR:"), 0u);
  EXPECT_NE(import.find("\r\n go_7+. 001 of 001 B.ZIP 0000100 1234 (7PLUS)\r\n"
                        "data\r\n stop_7+.\r\n/EX\r\n"),
            std::string::npos);
  EXPECT_EQ(import.find('\0'), std::string::npos);
}

// The BBS on Linux does not call a PG program again at level 0: the first
// question asks for level 1, and the replies at level L are about the file
// at L - 1.
// Beside the BBS on Linux a bulletin held before it got a BID comes back
// without the bare " $" (and the bare " @ " of one entered without an area)
// and without "FI  -", each of which makes that BBS drop it; the question says
// so. The SYS notice opens the dialogue, and is not said again before the next
// question.
TEST(KivoTest, WithoutBidBesideTheBbsOnLinux) {
  BbsTree tree;
  const dos::Environment env = tree.LinuxEnv();
  const common::Host host = common::ResolveHost(env);
  tree.Write("bbs/mail/7plus/finished/A.ZIP", "a");
  tree.Write("bbs/mail/7plus/finished/B.ZIP", "b");
  // Entered over telnet as "SB ALL": no @ area either.
  tree.Write("bbs/mail/5F3A.H7P",
             testing_bbs::HeldFile(
                 {'B', '\0', "", "N0CALL", "ALL", "", "Files"},
                 CrLf({" go_7+. 001 of 001 B.ZIP 0000100 1234 (7PLUS)", "data",
                       " stop_7+."}),
                 host.held));
  const auto step = [&](const std::vector<std::string>& args) {
    std::string out;
    dos::SetStandardOutputForTesting(&out);
    const int code = RunKivo(Started(args), env);
    dos::SetStandardOutputForTesting(nullptr);
    return Result{code, out};
  };
  Result got = step({"N0SYS-0", "1", "3752", "0", "N\r"});
  EXPECT_EQ(got.code, 1);
  EXPECT_EQ(got.out, CrLf({"A message that carries it has no BID: it comes "
                           "back under a new one",
                           "Release the file \"B.ZIP\"?  (Y/N/K/Q)"}));
  got = step({"N0SYS-0", "2", "3752", "0", "Y\r"});
  EXPECT_EQ(got.code, 3);
  EXPECT_EQ(got.out, CrLf({"PG KIVO"}));
  EXPECT_EQ(tree.Read("bbs/mail/mail.in").find("SB ALL < N0CALL\r\nFiles\r\n"),
            0u);
}

TEST(KivoTest, LevelsBesideTheBbsOnLinux) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int want_code;
    std::string want_last_line;
  } const cases[] = {
      {"first call: the first file, for level 1",
       {"N0SYS-0", "0", "3752", "0"},
       1,
       "Release the file \"A.ZIP\"?  (Y/N/K/Q)"},
      {"empty reply at level 1: the first file again",
       {"N0SYS-0", "1", "3752", "0", "\r"},
       5,
       "Release the file \"A.ZIP\"?  (Y/N/K/Q)"},
      {"N at level 1: the second file, for level 2",
       {"N0SYS-0", "1", "3752", "0", "N\r"},
       1,
       "Release the file \"B.ZIP\"?  (Y/N/K/Q)"},
      {"N at level 2: past the last file",
       {"N0SYS-0", "2", "3752", "0", "N\r"},
       0,
       "No files to release!"},
      {"K at level 2 kills the second file",
       {"N0SYS-0", "2", "3752", "0", "K\r"},
       3,
       "PG KIVO"},
  };
  for (const Case& c : cases) {
    BbsTree tree;
    const dos::Environment env = tree.LinuxEnv();
    tree.Write("bbs/mail/7plus/finished/A.ZIP", "a");
    tree.Write("bbs/mail/7plus/finished/B.ZIP", "b");
    tree.Write("bbs/mail/M1.H7P", Held("1_N0CALL", "B.ZIP"));
    std::string out;
    dos::SetStandardOutputForTesting(&out);
    EXPECT_EQ(RunKivo(Started(c.args), env), c.want_code) << c.what;
    dos::SetStandardOutputForTesting(nullptr);
    EXPECT_TRUE(out.ends_with(c.want_last_line + "\r\n"))
        << c.what << ": " << out;
  }
}

// A file name with a line break is shown on one line.
TEST(KivoTest, QuestionStaysOneLine) {
  BbsTree tree;
  Lay(tree, {{"A\nB.ZIP"}, {}});
  Result got = Step(tree, {"N0CALL", "0", "8", "0"});
  EXPECT_EQ(got.out, CrLf({kBanner, "", "1 file waits for release.",
                           "Release the file \"A B.ZIP\"?  (Y/N/K/Q)"}));
}

// PG KIVO under a BBS that Debian's start script started: FBB names the
// daemon's program, and the files are found below the BBS's messages
// directory all the same.
TEST(KivoTest, BesideTheBbsStartedByDebiansStartScript) {
  BbsTree tree;
  const dos::Environment env = tree.DebianEnv();
  const common::Host host = common::ResolveHost(env);
  tree.Write("bbs/mail/7plus/finished/B.ZIP", "file");
  tree.Write("bbs/mail/5F3A.H7P", Held("1_N0CALL", "B.ZIP", host.held));
  std::string out;
  dos::SetStandardOutputForTesting(&out);
  EXPECT_EQ(RunKivo({"kivo", "N0SYS-0", "0", "3752", "0"}, env), 1);
  EXPECT_TRUE(out.ends_with("Release the file \"B.ZIP\"?  (Y/N/K/Q)\r\n"))
      << out;
  out.clear();
  EXPECT_EQ(RunKivo({"kivo", "N0SYS-0", "1", "3752", "0", "Y\r"}, env), 3);
  dos::SetStandardOutputForTesting(nullptr);
  EXPECT_EQ(out, CrLf({"FI 1_N0CALL -", "PG KIVO"}));
  EXPECT_TRUE(tree.Exists("bbs/mail/5F3A.R7P"));
  EXPECT_EQ(tree.Read("bbs/mail/mail.in").find("SB ALL @ WW < N0CALL"), 0u);
}

// The count and the first question come from the one list the first call
// reads: the question names the first file of that list, not of a second
// search of the directory, which may have changed in between.
TEST(AskFirstTest, CountAndQuestionFromOneList) {
  struct Case {
    const char* what;
    std::vector<std::string> listed;
    std::optional<std::string> waiting;
    int code;
    std::vector<std::string> out;
  } const cases[] = {
      {"one file",
       {"B.ZIP"},
       "1 file waits for release.",
       5,
       {"Release the file \"B.ZIP\"?  (Y/N/K/Q)"}},
      {"two files",
       {"C.ZIP", "A.ZIP"},
       "2 files wait for release.",
       5,
       {"Release the file \"C.ZIP\"?  (Y/N/K/Q)"}},
      {"the list was empty", {}, std::nullopt, 0, {"No files to release!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BbsTree tree;
    Lay(tree, {{"A.ZIP"}, {}});
    const common::Host host = common::ResolveHost(tree.Env());
    EXPECT_EQ(WaitingLine(c.listed), c.waiting);
    std::string out;
    dos::SetStandardOutputForTesting(&out);
    const int code = AskFirst(host, c.listed);
    dos::SetStandardOutputForTesting(nullptr);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(out, CrLf(c.out));
  }
}

}  // namespace
}  // namespace release
