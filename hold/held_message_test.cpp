// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/held_message.h"

#include <map>
#include <string>

#include "dos/console.h"
#include "dos/error.h"
#include "gtest/gtest.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"
#include "tests/fixture/tree_files.h"

namespace hold {
namespace {

using testing_bbs::CrLf;
using testing_bbs::HeldFields;
using testing_bbs::HeldFile;
using Files = std::map<std::string, std::string>;

// Runs ProcessHeldMessage on held messages placed in a small BBS tree and checks what it returns,
// what it writes to the console and which files are left. A tree is filled first, the hold area is
// made from its environment, the console is captured for the call, and the files are then compared
// with a map of paths to bytes. The cases cover the DOS and the Linux layout, start lines with
// paths in them, and failures after which a message keeps its own name.
const HeldFields kFields = {
    'B', '$', "WW", "N0CALL", "ALL", "12345_N0CALL", "Program upload"};
// The listing has another order than kFields: the two letters, the recipient, "WW" after the "@",
// the sender, then the BID after a "$", with the title on a line of its own.
constexpr char kListing[] =
    "B$ ALL @ WW < N0CALL $12345_N0CALL\n"
    "Program upload\n";
const std::string kStart1 =
    " go_7+. 001 of 002 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";
// Part 2 of the same file. Behind kStart1 in one message it opens no PROG.P02: the first start
// line alone picks the part file.
const std::string kStart2 =
    " go_7+. 002 of 002 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";

// Serves the DOS and the Linux table. The Linux one leaves `held` empty, because its bytes depend
// on the host's layout and are built in the loop.
struct Case {
  const char* what;
  std::string held;    // bytes of FBB/mail/M1234.hld
  Files parts_before;  // below FBB/mail/7plus/
  std::string console;
  Files parts_after;  // every file below FBB/mail/7plus/ afterwards
  // The held message's name afterwards: a message without a start line is
  // the sysop's, left in the BBS's hold list.
  std::string name_after = "M1234.H7P";
};

TEST(HeldMessageTest, CopiesThePartAndRenames) {
  // 45 characters more than the 255 that are kept; the line after it must still come out whole.
  const std::string long_line(300, 'x');
  // The start line gives the part file's name: part 001 of PROG.ZIP goes to PROG.P01, while a text
  // part keeps its own name. Copied lines end in CR LF even when they were read with LF. An old
  // part file of "old", CR, LF and Ctrl-Z loses that sixth byte before new text follows, as a
  // reader would stop there. The four-byte message is built with an explicit length because its
  // zero bytes would otherwise end the string.
  const Case cases[] = {
      {"no start line: left alone, not listed",
       HeldFile(kFields, CrLf({"Hello", "73"})),
       {},
       "",
       {},
       "M1234.hld"},
      {"a start line in other letters is no start line",
       HeldFile(kFields, CrLf({" GO_7+. 001 of 001 PROG.ZIP", "x"})),
       {},
       "",
       {},
       "M1234.hld"},
      {"start line in the body: copied from there to the end",
       HeldFile(kFields, CrLf({"Hi all", kStart1, "line A", "stop_7+."})),
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "line A", "stop_7+."})}}},
      {"two parts: one part file gets both and all between",
       HeldFile(kFields, CrLf({kStart1, "a", kStart2, "b"})),
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "a", kStart2, "b"})}}},
      {"existing part file: appended after a Ctrl-Z at its end",
       HeldFile(kFields, CrLf({kStart1, "new"})),
       {{"PROG.P01", "old\r\n\x1a"}},
       kListing,
       {{"PROG.P01", "old\r\n" + CrLf({kStart1, "new"})}}},
      {"text part under the name it gives",
       HeldFile(kFields, CrLf({" go_text. README.TXT", "read me"})),
       {},
       kListing,
       {{"README.TXT", CrLf({" go_text. README.TXT", "read me"})}}},
      {"Ctrl-Z ends the text",
       HeldFile(kFields, CrLf({kStart1, "kept"}) + "\x1a" + CrLf({"gone"})),
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "kept"})}}},
      {"a 300-character line: its first 255 characters are copied",
       HeldFile(kFields, CrLf({kStart1, long_line, "end"})),
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, long_line.substr(0, 255), "end"})}}},
      {"LF line ends are read as line ends",
       HeldFile(kFields, kStart1 + "\nlf line\n"),
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "lf line"})}}},
      {"full-width fields without a zero byte are taken whole",
       HeldFile({'P', 'N', std::string(41, 'R'), "SENDER7", "RECIPNT",
                 "BID4567890123", std::string(60, 'T')},
                CrLf({" go_text. X.TXT"})),
       {},
       "PN RECIPNT @ " + std::string(41, 'R') + " < SENDER7 $BID4567890123\n" +
           std::string(60, 'T') + "\n",
       {{"X.TXT", CrLf({" go_text. X.TXT"})}}},
      {"fields whose first byte is zero are empty",
       HeldFile({'B', 'N', "", "", "", "", ""}, CrLf({" go_text. X.TXT"})),
       {},
       "BN  @  <  $\n\n",
       {{"X.TXT", CrLf({" go_text. X.TXT"})}}},
      {"shorter than a header: no body, so no start line",
       std::string("PN\0\0", 4),
       {},
       "",
       {},
       "M1234.hld"},
      {"empty file: no start line", "", {}, "", {}, "M1234.hld"},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.MakeDir("FBB/mail/7plus/finished");
    tree.Message("M1234.hld", c.held);
    for (const auto& [name, bytes] : c.parts_before) {
      tree.Write("FBB/mail/7plus/" + name, bytes);
    }
    std::string console;
    dos::SetConsoleForTesting(&console);
    const HoldArea area = MakeHoldArea(common::DosHost(tree.Env()));
    EXPECT_EQ(ProcessHeldMessage(area, "M1234.hld"), c.name_after) << c.what;
    // The capture points at a string local to this iteration, so it is taken off before the string
    // goes away.
    dos::SetConsoleForTesting(nullptr);
    EXPECT_EQ(console, c.console) << c.what;
    // The held bytes are expected unchanged under either name: taking a message renames it and
    // rewrites nothing.
    Files want = {{"FBB/mail/" + c.name_after, c.held}};
    for (const auto& [name, bytes] : c.parts_after) {
      want["FBB/mail/7plus/" + name] = bytes;
    }
    // Compares all files below FBB, so a leftover under the old name or a stray part fails the
    // case too.
    EXPECT_EQ(testing_bbs::TreeFiles(tree, "FBB"), want) << c.what;
  }
}

// A remote station writes the start line; whatever it names, the part file
// lands in the part directory and nowhere else.
TEST(HeldMessageTest, HostileStartLinesStayInThePartDirectory) {
  struct Hostile {
    const char* what;
    std::string start;
    std::string part;  // name below FBB/mail/7plus/, empty: nothing copied
  };
  // A path in front of a name never reaches the disk: \FBB\SYSTEM\DIRMES.SYS with part 001 gives
  // DIRMES.P01, and the 7plus name with parent directories leaves just P01. The text name ".."
  // yields no part file, yet the message is still taken and renamed.
  const Hostile cases[] = {
      {"parent directories in a 7plus name",
       " go_7+. 001 of 001 ../../SYSTEM/DIRMES.SYS 0012 4A5F", "P01"},
      {"rooted DOS path in a 7plus name",
       " go_7+. 001 of 001 \\FBB\\SYSTEM\\DIRMES.SYS 0012 4A5F", "DIRMES.P01"},
      {"parent directories in a text name", " go_text. ..\\..\\MAIL.IN",
       "MAIL.IN"},
      {"drive and root in a text name", " go_text. C:\\FBB\\MAIL.IN",
       "MAIL.IN"},
      {"host path in a text name", " go_text. /etc/passwd", "passwd"},
      {"text name that is only '..'", " go_text. ..", ""},
      {"text name of the finished directory", " go_text. finished", ""},
  };
  for (const Hostile& c : cases) {
    testing_bbs::BbsTree tree;
    tree.MakeDir("FBB/mail/7plus/finished");
    const std::string held = HeldFile(kFields, CrLf({c.start, "payload"}));
    tree.Message("M1.hld", held);
    std::string console;
    dos::SetConsoleForTesting(&console);
    const HoldArea area = MakeHoldArea(common::DosHost(tree.Env()));
    ProcessHeldMessage(area, "M1.hld");
    dos::SetConsoleForTesting(nullptr);
    Files want = {{"FBB/mail/M1.H7P", held}};
    if (!c.part.empty()) {
      want["FBB/mail/7plus/" + c.part] = CrLf({c.start, "payload"});
    }
    // A name that is taken by a directory opens no part file: the message
    // waits under its own name rather than lose its part.
    if (std::string(c.start).ends_with("finished")) {
      want = {{"FBB/mail/M1.hld", held}};
    }
    // The empty path takes in the whole tree and not just FBB, so a part written above the BBS
    // home would show up.
    EXPECT_EQ(testing_bbs::TreeFiles(tree, ""), want) << c.what;
  }
}

TEST(HeldMessageTest, APartFileThatCannotBeOpenedKeepsTheMessageWaiting) {
  testing_bbs::BbsTree tree;
  tree.MakeDir("FBB/mail/7plus/PROG.P01");  // in the way of the part file
  const std::string held = HeldFile(kFields, CrLf({kStart1, "payload"}));
  tree.Message("M1.hld", held);
  std::string console;
  dos::SetConsoleForTesting(&console);
  const HoldArea area = MakeHoldArea(common::DosHost(tree.Env()));
  EXPECT_EQ(ProcessHeldMessage(area, "M1.hld"), "M1.hld");
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(tree.Read("FBB/mail/M1.hld"), held);
  // Copying and renaming go together: without the part there is no processed name either.
  EXPECT_FALSE(tree.Exists("FBB/mail/M1.H7P"));
  // Looks for the line anywhere in the output, as the listing may stand before it.
  EXPECT_NE(
      console.find("Cannot open the part file \\FBB\\mail\\7plus\\PROG.P01:"
                   " error 5; the message waits"),
      std::string::npos)
      << console;
}

// The processed name is taken: the message waits with one line, and its
// part is not copied, however often the run comes back to it.
TEST(HeldMessageTest, ATakenProcessedNameCopiesNothing) {
  testing_bbs::BbsTree tree;
  tree.MakeDir("FBB/mail/7plus");
  const std::string held = HeldFile(kFields, CrLf({kStart1}));
  tree.Message("M1.hld", held);
  tree.Message("M1.H7P", "earlier");
  const HoldArea area = MakeHoldArea(common::DosHost(tree.Env()));
  // The second run meets the message exactly as the first left it. If the part were copied
  // although the rename fails, each run would add it once more.
  for (int run = 1; run <= 2; ++run) {
    std::string console;
    dos::SetConsoleForTesting(&console);
    EXPECT_EQ(ProcessHeldMessage(area, "M1.hld"), "M1.hld") << "run " << run;
    dos::SetConsoleForTesting(nullptr);
    EXPECT_EQ(console, std::string(kListing) +
                           "Cannot rename M1.hld to M1.H7P: error 5; M1.H7P "
                           "exists; the message waits\n")
        << "run " << run;
    EXPECT_EQ(tree.Read("FBB/mail/M1.hld"), held) << "run " << run;
    EXPECT_EQ(tree.Read("FBB/mail/M1.H7P"), "earlier") << "run " << run;
    EXPECT_FALSE(tree.Exists("FBB/mail/7plus/PROG.P01")) << "run " << run;
  }
}

// The BBS on Linux writes its 222-byte record into the header area, which
// runs 7 bytes into the text and leaves zero bytes there.
TEST(HeldMessageTest, BesideTheBbsOnLinux) {
  // The 7 lost bytes are exactly the length of " go_7+.", so a start line at the top loses its
  // whole marker and nothing of its part numbers. In the second body they take "Hello a" instead,
  // and the start line below is untouched.
  const Case cases[] = {
      {"start line first: the lost \" go_7+.\" is put back",
       "",
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "line A"})}}},
      {"start line after a first line that lost its start: copied whole",
       "",
       {},
       kListing,
       {{"PROG.P01", CrLf({kStart1, "line A"})}}},
      {"no start line: left alone, not listed", "", {}, "", {}, "M1234.hld"},
  };
  // Matched to `cases` by index: keep both lists in the same order and length.
  const std::vector<std::string> bodies[] = {
      {kStart1, "line A"},
      {"Hello all, here it is", kStart1, "line A"},
      {"Hello all", "73"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    testing_bbs::BbsTree tree;
    const dos::Environment env = tree.LinuxEnv();
    const common::Host host = common::ResolveHost(env);
    const std::string held = HeldFile(kFields, CrLf(bodies[i]), host.held);
    tree.Write("bbs/mail/M1234.hld", held);
    tree.MakeDir("bbs/mail/7plus/finished");
    std::string console;
    dos::SetConsoleForTesting(&console);
    EXPECT_EQ(ProcessHeldMessage(MakeHoldArea(host), "M1234.hld"), c.name_after)
        << c.what;
    dos::SetConsoleForTesting(nullptr);
    EXPECT_EQ(console, c.console) << c.what;
    // The message keeps its zero bytes; the marker is put back only in the copied part.
    Files want = {{"bbs/mail/" + c.name_after, held}};
    for (const auto& [name, bytes] : c.parts_after) {
      want["bbs/mail/7plus/" + name] = bytes;
    }
    EXPECT_EQ(testing_bbs::TreeFiles(tree, "bbs"), want) << c.what;
  }
}

TEST(HeldMessageTest, ProcessedName) {
  // The extension becomes H7P in capitals whichever case it had, while the base name keeps its
  // letters.
  const std::pair<const char*, const char*> cases[] = {
      {"M1234.HLD", "M1234.H7P"},
      {"1a2b3c.hld", "1a2b3c.H7P"},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(ProcessedName(name), want) << name;
  }
}

}  // namespace
}  // namespace hold
