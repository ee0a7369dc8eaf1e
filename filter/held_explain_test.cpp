// SPDX-License-Identifier: GPL-3.0-or-later
// The explain mode on held messages of both layouts, also one that Debian's
// BBS wrote itself.
#include "filter/held_explain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/record_bytes.h"
#include "dos/console.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

namespace fs = std::filesystem;
using Config = std::map<int, std::string>;
using V = std::vector<std::string>;

// Built with the same argument pairs that DetectHeldLayout uses, so a file written in one of these
// layouts should be recognised as that layout when it is read back.
const common::HeldLayout kDos =
    common::HeldLayoutFor(common::DosRecordLayout(), true);
const common::HeldLayout kLinux =
    common::HeldLayoutFor(common::WideRecordLayout(), false);

// Every file below the tree with its bytes and time.
std::map<std::string, std::string> Snapshot(const testing_bbs::BbsTree& tree) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
    const std::string name = fs::relative(entry.path(), tree.root()).string();
    // Directories are passed over; the comparison covers which files exist, their bytes and their
    // times.
    if (entry.is_directory()) continue;
    const auto time = entry.last_write_time().time_since_epoch().count();
    entries[name] = std::to_string(time) + ":" + tree.Read(name);
  }
  return entries;
}

// The header the built held files share, with only the title left to the caller. The tests expect
// these values back, both from ReadHeldInput and in the printed line "from N0DEF to ALL @ WW".
common::RecordFields Fields(const char* title) {
  common::RecordFields f;
  f.type = 'B';
  f.second_code = 'H';
  f.route = "WW";
  f.sender = "N0DEF";
  f.recipient = "ALL";
  f.bid = "1234_N0DEF";
  f.title = title;
  return f;
}

// The leading space belongs to the marker: " go_7+." is exactly seven bytes, the length that the
// Linux layout overwrites at the start of the text.
const char kStart[] = " go_7+. 001 of 001 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";

// A round trip: HeldFileBytes writes the message in a layout and ReadHeldInput has to recover it
// from the bytes alone. The text must come back whole from both layouts, but only the Linux one
// may report a mended start line, as the DOS one never lost it.
TEST(ReadHeldInputTest, BothLayouts) {
  const std::string text = std::string(kStart) + "\r\nabc\r\n";
  struct Case {
    const char* what;
    common::HeldLayout layout;
    const char* layout_name;
    bool mended;
  } const cases[] = {
      {"DOS layout", kDos, "DOS, 194-byte record", false},
      {"the BBS on 64-bit Linux", kLinux,
       "the BBS on 64-bit Linux, 222-byte record", true},
  };
  for (const Case& c : cases) {
    const HeldInput held = ReadHeldInput(
        common::HeldFileBytes(Fields("Files for all"), text, c.layout));
    EXPECT_STREQ(held.layout_name, c.layout_name) << c.what;
    EXPECT_EQ(held.fields.type, 'B') << c.what;
    EXPECT_EQ(held.fields.sender, "N0DEF") << c.what;
    EXPECT_EQ(held.fields.recipient, "ALL") << c.what;
    EXPECT_EQ(held.fields.route, "WW") << c.what;
    EXPECT_EQ(held.fields.bid, "1234_N0DEF") << c.what;
    EXPECT_EQ(held.fields.title, "Files for all") << c.what;
    EXPECT_EQ(held.text, text) << c.what;  // the start line whole again
    EXPECT_EQ(held.start_line_mended, c.mended) << c.what;
  }
}

TEST(IsHeldFileNameTest, ByExtension) {
  // Covers both path separators and both letter cases, since the names can come from either
  // system.
  for (const char* held : {"mail\\6B29AC65.hld", "X.HLD", "\\FBB\\MAIL\\A.H7P",
                           "a.r7p", "/var/ax25/fbb/mail/6B29AC65.hld"}) {
    EXPECT_TRUE(IsHeldFileName(held)) << held;
  }
  // "HLD" has no dot and so no extension, and in "x.hld.txt" only the last extension counts.
  for (const char* other : {"M_000123.MES", "HLD", "x.hld.txt", "temp.01"}) {
    EXPECT_FALSE(IsHeldFileName(other)) << other;
  }
}

// Holds one tree and one console string for a whole test, so a test with several cases has to
// replace the held file and clear the console itself.
class HeldExplain : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  // Detaches the console from console_ before that member is destroyed.
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  // Gives nothing but the held file, so type, sender, recipient and the other fields can only come
  // from its header. Returns the exit code of the explained verdict.
  int Explain(const std::string& held_file) {
    return RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "--explain", held_file},
                       tree_.Env());
  }

  testing_bbs::BbsTree tree_;
  std::string console_;
};

const Config kConfig = {
    {1, "3"},     {2, "12"}, {3, "13"},     {4, "14"},
    {5, "15"},    {6, "16"}, {10, "N0BBS"}, {11, "\\FBB\\MAIL.IN"},
    {9, "SYSOP"}, {22, "1"}, {27, "1"},     {31, "\\FBB\\7PLUS\\"},
    {34, "3"}};

// The verdicts the BBS held these messages for: a listed word in the title
// (which a held copy has no record for), and a 7plus bulletin whose start
// line the BBS on Linux damaged. Each is explained from its held copy, in
// either layout, and no file changes.
TEST_F(HeldExplain, GivesTheVerdictTheMessageGot) {
  struct Case {
    const char* what;
    const char* title;
    std::string text;
    int code;
    V shown;
  } const cases[] = {
      {"a listed word in the title",
       "Casino nights",
       "R:970603/1204Z @:N0BBS\r\nA plain text.\r\n",
       3,
       {"the title: TELVANIX.WRD entry 1 \"CASINO\"",
        "a TELVANIX.WRD word (exit code of configuration line 1); "
        "TELVANIX.WRD entry 1 \"CASINO\" in the title: exit code 3",
        "Exit code 3: the BBS holds the message"}},
      {"a 7plus bulletin",
       "Files",
       std::string(kStart) + "\r\ncode\r\n",
       3,
       {"line 1: a 7plus or text part starts, 1 part(s)",
        "7plus or binary content in a bulletin (exit code of configuration "
        "line 34): exit code 3"}},
      {"a clean bulletin",
       "Hello",
       "Hello all.\r\n",
       0,
       {"no rule rejects the message", "Exit code 0"}},
  };
  tree_.Config(kConfig);
  tree_.Lines("TELVANIX.WRD", {"CASINO"});
  tree_.MakeDir("FBB/7PLUS");
  for (const common::HeldLayout& layout : {kDos, kLinux}) {
    for (const Case& c : cases) {
      const std::string where =
          c.what +
          std::string(layout.text_overrun ? ", Linux layout" : ", DOS layout");
      tree_.Message("6B29AC65.hld",
                    common::HeldFileBytes(Fields(c.title), c.text, layout));
      const auto before = Snapshot(tree_);
      console_.clear();
      EXPECT_EQ(Explain("\\FBB\\MAIL\\6B29AC65.hld"), c.code) << where;
      for (const std::string& s : c.shown) {
        EXPECT_NE(console_.find(s), std::string::npos)
            << where << ": " << s << "\n"
            << console_;
      }
      EXPECT_NE(console_.find("  type \"B\", from N0DEF to ALL @ WW, BID "
                              "1234_N0DEF\n  title \"" +
                              std::string(c.title) + "\"\n"),
                std::string::npos)
          << where << "\n"
          << console_;
      EXPECT_EQ(Snapshot(tree_), before) << where;
    }
  }
}

// A held copy has no record number and is not the message file: a white-
// pages update it holds is told as a change of the message's own record,
// without reading or naming record 0 of the message directory (there is
// none here), and the rewrite as one of the message file as it came in.
TEST_F(HeldExplain, TellsOfTheMessageNotOfTheHeldCopy) {
  Config config = kConfig;
  config[29] = "1";  // the rewrite
  tree_.Config(config);
  tree_.Lines("TELVANIX.WRD", {"CASINO"});
  tree_.Lines("wpkill.lst", {"WW"});
  tree_.MakeDir("FBB/7PLUS");
  common::RecordFields update = Fields("WP Update");
  update.type = 'P';
  update.recipient = "WP";
  tree_.Message(
      "6B29AC65.hld",
      common::HeldFileBytes(update, "R:970603/1204Z @:N0BBS\r\nOn.\r\n", kDos));
  const auto before = Snapshot(tree_);
  EXPECT_EQ(Explain("\\FBB\\MAIL\\6B29AC65.hld"), 1) << console_;
  for (const char* shown :
       {"the run when it came in wrote N0BBS into the @ field of the "
        "message's own record, which the held copy does not name",
        "rewrite the message file as it came in through a working copy",
        "  the message file as it came in (the held copy does not name it)"}) {
    EXPECT_NE(console_.find(shown), std::string::npos) << shown << "\n"
                                                       << console_;
  }
  for (const char* never :
       {"record 0", "Runtime error", "6B29AC65.hld\n", "dirmes.sys"}) {
    EXPECT_EQ(console_.find(never), std::string::npos) << never << "\n"
                                                       << console_;
  }
  EXPECT_EQ(Snapshot(tree_), before);
}

// A bulletin that Debian's BBS on amd64 held, as it wrote it; the filter
// then held it for the word ACCEPT in its text.
TEST_F(HeldExplain, HeldFileOfTheBbsOnLinux) {
  std::ifstream in(FBB_SAMPLES "/held_bulletin.hld", std::ios::binary);
  ASSERT_TRUE(in) << FBB_SAMPLES;
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  tree_.Config(kConfig);
  tree_.Lines("TELVANIX.WRD", {"ACCEPT"});
  tree_.Message("6B29AC65.hld", bytes);
  const auto before = Snapshot(tree_);
  EXPECT_EQ(Explain("\\FBB\\MAIL\\6B29AC65.hld"), 3) << console_;
  for (const char* s : {
           "Held message \\FBB\\MAIL\\6B29AC65.hld (the BBS on 64-bit Linux, "
           "222-byte record):\n",
           "  type \"B\", from N0DEF to ALL @ WW, BID TESTBID001\n",
           "  title \"Bulletin accepted\"\n",
           "line 1: TELVANIX.WRD entry 1 \"ACCEPT\"",
           "Exit code 3: the BBS holds the message",
           // The BBS's header overran the first bytes of the first line.
           "  the BBS wrote zero bytes over the first 7 bytes of its text: "
           "they are lost, in a release too\n",
       }) {
    EXPECT_NE(console_.find(s), std::string::npos) << s << "\n" << console_;
  }
  EXPECT_EQ(Snapshot(tree_), before);
}

TEST_F(HeldExplain, UnreadableHeldFileIsARuntimeError) {
  tree_.Config(kConfig);
  // With a configuration present, the 2 can only stem from the failed read: no line of kConfig
  // holds "2", and a missing configuration would give 3.
  EXPECT_EQ(Explain("\\FBB\\MAIL\\NONE.HLD"), 2);
  EXPECT_NE(console_.find("cannot read the held message \\FBB\\MAIL\\NONE.HLD"),
            std::string::npos)
      << console_;
}

}  // namespace
}  // namespace filter
