// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/held_message.h"

#include <string>
#include <utility>
#include <vector>

#include "common/host.h"
#include "gtest/gtest.h"
#include "release/failure.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"

namespace release {
namespace {

using testing_bbs::BbsTree;
using testing_bbs::CrLf;

// Header fields of a held message as the tests choose them. The defaults re-import as "SB ALL @ WW
// < N0CALL $1234_N0CALL" with the title on the next line, so a test sets only the fields it is
// about.
struct Header {
  std::string route = "WW", sender = "N0CALL", recipient = "ALL",
              bid = "1234_N0CALL", title = "PROG.ZIP part 1";
  char type = 'B';
};

// A held message file: the 256-byte header (each field padded with zero
// bytes) and the body.
std::string HeldFile(
    const Header& h, const std::string& body,
    const common::HeldLayout& layout = testing_bbs::DosHeld()) {
  // The layout must be the one the host under test reads with: the default fits DosHost, while the
  // Linux tests pass host.held.
  return testing_bbs::HeldFile(
      {h.type, 'N', h.route, h.sender, h.recipient, h.bid, h.title}, body,
      layout);
}

// The line that makes a message carry PROG.ZIP. Without it in the body, ReleaseHeld and KillHeld
// leave the message alone.
const std::string kStart =
    " go_7+. 001 of 002 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";
// Handed in by the caller rather than read from the held file; the re-import puts it third, after
// the header line and the title.
const std::string kRouting = "R:980214/0905Z @:KIVO [KIVO 1.0]";
// The "FI" line reached the BBS.
const auto kAnnounced = [](const std::string&) { return true; };

// One release under the DOS layout: the held message, the import file before it, and the exact
// bytes expected there afterwards.
struct ReleaseCase {
  const char* what;
  Header header;
  std::string body;
  std::string import_before;  // "<missing>": no import file
  std::string want_import;
};

// Runs each case in a fresh tree and checks three results together: the BID given back, the import
// file byte for byte, and the held file gone.
TEST(ReleaseHeldTest, AppendsTheMessageAndDeletesTheHeldFile) {
  const std::string body = CrLf({kStart, "part data", "stop_7+."});
  const std::string message_lines = CrLf({kStart, "part data", "stop_7+."});
  const std::string head =
      CrLf({"SB ALL @ WW < N0CALL $1234_N0CALL", "PROG.ZIP part 1", kRouting});
  const std::string long_line(300, 'x');
  // Under the DOS layout ReimportsField is true even for an empty value, so the bare " @ " and "
  // $" must still appear in the header line.
  Header empty_fields;
  empty_fields.route = "";
  empty_fields.bid = "";
  // Long values, 41, 13 and 60 characters, that must come through uncut in the header line and the
  // title.
  Header full_fields;
  full_fields.route = std::string(41, 'R');
  full_fields.bid = std::string(13, 'I');
  full_fields.title = std::string(60, 'T');
  const ReleaseCase cases[] = {
      {"new import file",
       {},
       body,
       "<missing>",
       head + message_lines + "/EX\r\n"},
      {"appended after what is waiting",
       {},
       body,
       "SP SYSOP < X\r\nt\r\n/EX\r\n",
       "SP SYSOP < X\r\nt\r\n/EX\r\n" + head + message_lines + "/EX\r\n"},
      {"an end mark at the end is replaced",
       {},
       body,
       "SP SYSOP < X\r\nt\r\n/EX\r\n\x1a",
       "SP SYSOP < X\r\nt\r\n/EX\r\n" + head + message_lines + "/EX\r\n"},
      {"empty route and BID keep their separators", empty_fields, body,
       "<missing>",
       CrLf({"SB ALL @  < N0CALL $", "PROG.ZIP part 1", kRouting}) +
           message_lines + "/EX\r\n"},
      {"full fields", full_fields, body, "<missing>",
       CrLf({"SB ALL @ " + full_fields.route + " < N0CALL $" + full_fields.bid,
             full_fields.title, kRouting}) +
           message_lines + "/EX\r\n"},
      {"a long line is cut to 255",
       {},
       CrLf({kStart, long_line}),
       "<missing>",
       head + CrLf({kStart, long_line.substr(0, 255)}) + "/EX\r\n"},
      {"Ctrl-Z ends the text",
       {},
       CrLf({kStart, "kept"}) + "\x1a" + "dropped\r\n",
       "<missing>",
       head + CrLf({kStart, "kept"}) + "/EX\r\n"},
      {"LF line ends are written as CR LF",
       {},
       kStart + "\nline\n",
       "<missing>",
       head + CrLf({kStart, "line"}) + "/EX\r\n"},
      // Nothing copied from the held message can end it early or start
      // another message.
      {"an end mark in the body",
       {},
       CrLf({kStart, "/EX", "/ex", "SP SYSOP < EVIL"}),
       "<missing>",
       head + CrLf({kStart, " /EX", " /ex", "SP SYSOP < EVIL"}) + "/EX\r\n"},
  };
  for (const ReleaseCase& c : cases) {
    BbsTree tree;
    tree.Message("M1.H7P", HeldFile(c.header, c.body));
    // With "<missing>" nothing is written here, so the release has to create the import file
    // itself.
    if (c.import_before != "<missing>")
      tree.Write("FBB/mail.in", c.import_before);
    const common::Host host = common::DosHost(tree.Env());
    // An empty BID must come back as an optional that holds an empty string: nullopt would mean
    // that the message does not carry the file.
    EXPECT_EQ(ReleaseHeld(host, "M1.H7P", "PROG.ZIP", kRouting, kAnnounced),
              std::optional<std::string>(c.header.bid))
        << c.what;
    EXPECT_EQ(tree.Read("FBB/mail.in"), c.want_import) << c.what;
    EXPECT_FALSE(tree.Exists("FBB/mail/M1.H7P")) << c.what;
  }
}

// Header fields with line breaks stay inside their lines of the import
// message.
TEST(ReleaseHeldTest, HostileHeaderStaysInItsLines) {
  BbsTree tree;
  Header h;
  // Each line break is expected as a space in the import file, so "/EX" and "SP SYSOP" stay in the
  // middle of the header line, where they neither end the message nor start another.
  h.route = "WW\n/EX\nSP SYSOP";
  h.sender = "A\nB";
  h.bid = "X\nFI Y -";
  // A title is a line of its own, so one that starts with the end mark gets a leading space, just
  // as a body line does.
  h.title = "/EX title";
  tree.Message("M1.H7P", HeldFile(h, CrLf({kStart})));
  const common::Host host = common::DosHost(tree.Env());
  // The BID comes back as the held header has it, line break included; only the text written to
  // the import file is changed.
  EXPECT_EQ(ReleaseHeld(host, "M1.H7P", "PROG.ZIP", kRouting, kAnnounced),
            h.bid);
  EXPECT_EQ(tree.Read("FBB/mail.in"),
            CrLf({"SB ALL @ WW /EX SP SYSOP < A B $X FI Y -", " /EX title",
                  kRouting, kStart, "/EX"}));
}

// The start line names PROG.ZIP, not OTHER.ZIP, so both calls return before they change anything.
// ReleaseHeld opens the import file only after a match, which is why none may exist here.
TEST(ReleaseHeldTest, MessageWithoutTheFileIsLeftAlone) {
  BbsTree tree;
  const std::string held = HeldFile({}, CrLf({"text", kStart}));
  tree.Message("M1.H7P", held);
  const common::Host host = common::DosHost(tree.Env());
  EXPECT_EQ(ReleaseHeld(host, "M1.H7P", "OTHER.ZIP", kRouting, kAnnounced),
            std::nullopt);
  EXPECT_FALSE(KillHeld(host, "M1.H7P", "OTHER.ZIP"));
  EXPECT_EQ(tree.Read("FBB/mail/M1.H7P"), held);
  EXPECT_FALSE(tree.Exists("FBB/mail.in"));
}

// Beside the BBS on Linux a released message is kept under its kept name
// (the BBS may throw the re-import away), and what the BBS wrote over the
// start of its text never reaches the import file.
TEST(ReleaseHeldTest, BesideTheBbsOnLinuxKeepsTheHeldFile) {
  struct Case {
    const char* what;
    std::vector<std::string> body;
    std::vector<std::string> want_body;  // as re-imported
  } const cases[] = {
      {"start line first: put back whole", {kStart, "data"}, {kStart, "data"}},
      {"other text first: its lost start is left out, the zeros too",
       {"Hello all", kStart},
       {"ll", kStart}},
  };
  // "Hello all" comes back as "ll": its first 7 characters are overwritten in this layout and
  // cannot be recovered, whereas a start line in the same place is rebuilt.
  for (const Case& c : cases) {
    BbsTree tree;
    const common::Host host = common::ResolveHost(tree.LinuxEnv());
    const std::string held = HeldFile({}, CrLf(c.body), host.held);
    tree.Write("bbs/mail/5F3A.H7P", held);
    EXPECT_EQ(ReleaseHeld(host, "5F3A.H7P", "PROG.ZIP", kRouting, kAnnounced),
              "1234_N0CALL")
        << c.what;
    std::vector<std::string> want = {"SB ALL @ WW < N0CALL $1234_N0CALL",
                                     "PROG.ZIP part 1", kRouting};
    want.insert(want.end(), c.want_body.begin(), c.want_body.end());
    want.push_back("/EX");
    EXPECT_EQ(tree.Read("bbs/mail/mail.in"), CrLf(want)) << c.what;
    EXPECT_FALSE(tree.Exists("bbs/mail/5F3A.H7P")) << c.what;
    // The kept copy must equal the held file byte for byte, since keeping is a rename and not a
    // rewrite.
    EXPECT_EQ(tree.Read("bbs/mail/5F3A.R7P"), held) << c.what;
  }
}

// A kept name that is taken already stops the release with its reason; the
// held message stays as it was, so nothing is lost.
TEST(ReleaseHeldTest, KeptNameTakenKeepsTheHeldFile) {
  BbsTree tree;
  const common::Host host = common::ResolveHost(tree.LinuxEnv());
  const std::string held = HeldFile({}, CrLf({kStart}), host.held);
  tree.Write("bbs/mail/5F3A.H7P", held);
  tree.Write("bbs/mail/5F3A.R7P", "kept before");
  try {
    ReleaseHeld(host, "5F3A.H7P", "PROG.ZIP", kRouting, kAnnounced);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    // rfind with position 0 matches only at the start of the text, so this checks the action and
    // the name and leaves the error code open.
    EXPECT_EQ(std::string(failure.what()).rfind("*** Cannot keep 5F3A.H7P", 0),
              0u)
        << failure.what();
  }
  EXPECT_EQ(tree.Read("bbs/mail/5F3A.H7P"), held);
  EXPECT_EQ(tree.Read("bbs/mail/5F3A.R7P"), "kept before");
}

// The extension is replaced whatever its letter case, and always by the upper-case one; a name
// without a dot gets it appended.
TEST(ReleaseHeldTest, KeptName) {
  const std::pair<const char*, const char*> cases[] = {
      {"5F3A.H7P", "5F3A.R7P"},
      {"M1.h7p", "M1.R7P"},
      {"NODOT", "NODOT.R7P"},
  };
  for (const auto& [name, want] : cases) {
    EXPECT_EQ(KeptName(name), want) << name;
  }
}

// The start line is the second body line here, so the match has to look past the first. A kill
// writes no re-import, hence no import file.
TEST(KillHeldTest, DeletesOnlyTheHeldFile) {
  BbsTree tree;
  tree.Message("M1.H7P", HeldFile({}, CrLf({"text", kStart})));
  const common::Host host = common::DosHost(tree.Env());
  EXPECT_TRUE(KillHeld(host, "M1.H7P", "PROG.ZIP"));
  EXPECT_FALSE(tree.Exists("FBB/mail/M1.H7P"));
  EXPECT_FALSE(tree.Exists("FBB/mail.in"));
}

// A failed step names what failed, and the held message stays whenever its
// re-import is not whole in the import file.
TEST(ReleaseHeldTest, Failures) {
  // The first case fails when the held file is opened, before the import file is touched. In the
  // second a directory stands at the import file's path, so the append cannot open it and the
  // deletion is never reached.
  struct Case {
    const char* what;
    bool held_exists;
    bool import_is_directory;
    std::string want_line;
  } const cases[] = {
      {"held file gone", false, false, "*** Cannot read M1.H7P: error 2"},
      {"import file cannot be opened", true, true,
       "*** Cannot open \\FBB\\mail.in: error 5"},
  };
  for (const Case& c : cases) {
    BbsTree tree;
    const std::string held = HeldFile({}, CrLf({kStart}));
    if (c.held_exists) tree.Message("M1.H7P", held);
    if (c.import_is_directory) tree.MakeDir("FBB/mail.in");
    const common::Host host = common::DosHost(tree.Env());
    try {
      ReleaseHeld(host, "M1.H7P", "PROG.ZIP", kRouting, kAnnounced);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.want_line) << c.what;
    }
    if (c.held_exists) {
      EXPECT_EQ(tree.Read("FBB/mail/M1.H7P"), held) << c.what;
    }
  }
}

// What happens between the import and the held copy's deletion: a BBS that
// cannot be told (its standard output full) gets nothing, and the held copy
// stays; a held copy that vanished meanwhile counts as released.
TEST(ReleaseHeldTest, BetweenImportAndDeletion) {
  {
    BbsTree tree;
    const std::string held = HeldFile({}, CrLf({kStart}));
    tree.Message("M1.H7P", held);
    tree.Write("FBB/mail.in", "before\r\n");
    const common::Host host = common::DosHost(tree.Env());
    try {
      // The announcement comes after the import is written, so its failure has to cut the message
      // out again. The import file existed before and is not empty, so it stays with just
      // "before\r\n".
      ReleaseHeld(host, "M1.H7P", "PROG.ZIP", kRouting,
                  [](const std::string&) { return false; });
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "*** Cannot write the standard output: error 101");
    }
    EXPECT_EQ(tree.Read("FBB/mail.in"), "before\r\n");
    EXPECT_EQ(tree.Read("FBB/mail/M1.H7P"), held);
  }
  {
    BbsTree tree;
    Header h;
    h.bid = "B7";
    tree.Message("M1.H7P", HeldFile(h, CrLf({kStart})));
    const common::Host host = common::DosHost(tree.Env());
    // Deletes the held file from inside the announcement, which is after the import and before
    // ReleaseHeld's own deletion; that one then finds no file. Should the removal itself fail,
    // false comes back and the release throws, so the test cannot pass by accident.
    const auto vanish = [&](const std::string&) {
      return std::remove(tree.Host("FBB/mail/M1.H7P").c_str()) == 0;
    };
    EXPECT_EQ(ReleaseHeld(host, "M1.H7P", "PROG.ZIP", kRouting, vanish),
              std::optional<std::string>("B7"));
    // The end mark is the last line written, so finding it shows that the message stayed in the
    // import file and was not taken back.
    EXPECT_NE(tree.Read("FBB/mail.in").find("/EX"), std::string::npos);
  }
}

}  // namespace
}  // namespace release
