// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "common/usage.h"
#include "dos/console.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/tree_files.h"

namespace filter {
namespace {

namespace fs = std::filesystem;
using Config = std::map<int, std::string>;
using V = std::vector<std::string>;

// Exit codes that tell every rule apart, the title and realbad.wrd tested,
// reports of every kind, 7plus parts copied and held to limits, the swap
// and BID check tests on, and the verdict log.
const Config kConfig = {{1, "11"},
                        {2, "12"},
                        {3, "13"},
                        {4, "14"},
                        {5, "15"},
                        {6, "16"},
                        {7, "40"},
                        {8, "5"},
                        {9, "SYSOP"},
                        {10, "N0BBS"},
                        {11, "\\FBB\\MAIL.IN"},
                        {22, "1"},
                        {24, "1"},
                        {25, "3"},
                        {26, "1"},
                        {27, "31"},
                        {31, "\\FBB\\7PLUS\\"},
                        {32, "1"},
                        {33, "1"},
                        {34, "17"},
                        {35, "\\FBB\\VERDICT.LOG"}};

std::map<std::string, std::string> Snapshot(const testing_bbs::BbsTree& tree) {
  return testing_bbs::TreeSnapshot(tree);
}

// A stored message: its record's fields and its text.
struct Stored {
  common::RecordFields fields;
  V lines;
};

// The message file of message `number`, as the BBS keeps it.
std::string MessageFile(std::uint64_t number) {
  char name[40];
  std::snprintf(name, sizeof name, "FBB/mail/mail%llu/m_%06llu.mes",
                static_cast<unsigned long long>(number % 10),
                static_cast<unsigned long long>(number));
  return name;
}

// Writes the messages and their records (record 0 heads the file).
void Store(const testing_bbs::BbsTree& tree, const std::vector<Stored>& all) {
  const common::RecordLayout layout = common::DosRecordLayout();
  common::RecordFields head;
  head.number = all.empty() ? 0 : all.back().fields.number;
  std::string dirmes = common::RecordBytes(head, layout);
  for (const Stored& s : all) {
    dirmes += common::RecordBytes(s.fields, layout);
    tree.Write(MessageFile(s.fields.number), testing_bbs::CrLf(s.lines));
  }
  tree.Write("FBB/system/dirmes.sys", dirmes);
}

// A BBS's worth of mail of every kind the rules look at, the same for the
// same seed.
std::vector<Stored> Generate(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](const V& from) { return from[rng() % from.size()]; };
  const V words = {"hello", "all",    "the",     "club",  "meets",
                   "on",    "friday", "antenna", "bring", "coffee",
                   "73",    "de",     "net"};
  std::vector<Stored> all;
  for (std::size_t i = 0; i < count; ++i) {
    Stored s;
    common::RecordFields& f = s.fields;
    f.number = 101 + i;
    f.type = pick({"B", "B", "B", "P", "T"})[0];
    f.sender =
        pick({"N0ABC", "K1AAA", "N0BBS", "W9GHI", "N0ABC", "K1AAA", "INSPCT"});
    f.recipient = pick({"ALL", "ALL", "WP", "SYSOP"});
    f.route = pick({"WW", "USA", "NOAM"});
    f.bid = std::to_string(f.number) + "_N0ABC";
    f.title = pick({"Club news", "Win at the casino", "Meeting", "WP Update",
                    "Cheap lottery tickets", "73"});
    s.lines.push_back("R:970603/1204Z @:N0BBS.#MN.USA.NOAM #:" +
                      std::to_string(f.number) + " $:" + f.bid);
    if (rng() % 8 == 0) {
      // A second routing line with another BID: a possible duplicate.
      s.lines.push_back("R:970603/1150Z @:W1BBS.#EMA.MA.USA.NOAM $:9" + f.bid);
    }
    s.lines.push_back("");
    if (rng() % 10 == 0) {
      s.lines.push_back(pick({"To: ALL @ EU", "To: ALL @ WW"}));
    }
    const std::size_t text = rng() % 9;
    for (std::size_t l = 0; l < text; ++l) {
      std::string line;
      for (std::size_t w = 0; w < 1 + rng() % 10; ++w)
        line += pick(words) + " ";
      if (rng() % 25 == 0) line += "visit our casino ";
      if (rng() % 30 == 0) line += "c.a.s.h p-r-i-z-e ";
      if (rng() % 40 == 0) line += "BIDCHK Q0XYZ BY N0CALL";
      s.lines.push_back(line);
    }
    if (rng() % 6 == 0) {
      // A file in 7plus, under or over the limits of lines 7 and 8.
      s.lines.insert(s.lines.end(), {"see the file", "below", "73"});
      s.lines.push_back(
          " go_7+. 001 of 001 PROG.ZIP 0012345 4A5F (7PLUS v2.1)");
      for (std::size_t l = rng() % 3; l > 0; --l) {
        s.lines.push_back("sx0123456789abcdefghijklmnopqrstuvwxyz");
      }
      s.lines.push_back(" stop_7+.");
    }
    all.push_back(std::move(s));
  }
  return all;
}

void Lists(const testing_bbs::BbsTree& tree) {
  tree.Lines("TELVANIX.WRD", {"CASINO", "LOTTERY"});
  tree.Lines("realbad.wrd", {"cashprize"});
  tree.Lines("wpkill.lst", {"WW"});
  tree.Lines("noswapp.lst", {"EU", "WW"});
  tree.Lines("permit.to", {"SYSOP"});
  tree.MakeDir("FBB/7PLUS");
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  int RunIn(const testing_bbs::BbsTree& tree, V words) {
    V args = {"C:\\FBB\\TELVANIX.EXE", "--replay"};
    args.insert(args.end(), words.begin(), words.end());
    console_.clear();
    return RunTelvanix(args, tree.Env());
  }

  std::string console_;
};

// The replay gives every message the verdict the filter gives it when the
// BBS runs it: the real runs, one by one on a copy of the tree, write the
// verdict log; the replay of the untouched tree, held to that log, finds
// every message in it and no verdict, rule or reason that differs, and
// changes nothing.
TEST_F(Replay, AgreesWithTheFilterRunOnEachMessage) {
  const std::vector<Stored> mail = Generate(2000, 7);
  testing_bbs::BbsTree copy;
  copy.Config(kConfig, 35);
  Lists(copy);
  Store(copy, mail);
  for (std::size_t i = 0; i < mail.size(); ++i) {
    const common::RecordFields& f = mail[i].fields;
    std::string file = "\\" + MessageFile(f.number);
    for (char& c : file) c = c == '/' ? '\\' : c;
    (void)RunTelvanix({"C:\\FBB\\TELVANIX.EXE", file, std::string(1, f.type),
                       f.sender, f.recipient, std::to_string(i + 1)},
                      copy.Env());
  }
  const std::string log = copy.Read("FBB/VERDICT.LOG");
  ASSERT_NE(log, "<missing>");

  testing_bbs::BbsTree tree;
  tree.Config(kConfig, 35);
  Lists(tree);
  Store(tree, mail);
  tree.Write("FBB/VERDICT.LOG", log);
  const auto before = Snapshot(tree);
  EXPECT_EQ(RunIn(tree, {}), kReplaySame) << console_;
  EXPECT_NE(console_.find("2000 messages replayed; 0 verdicts differ, 0 not "
                          "in the log."),
            std::string::npos)
      << console_;
  // Every rule the mail calls for was met, so the agreement means something.
  for (const char* rule :
       {"  pass ", "  word ", "  squeezed-word ", "  few-lines ",
        "  duplicate ", "  white-pages ", "  own-report ", "  7plus ",
        "  7plus-limit ", "  swap ", "  bid-check "}) {
    EXPECT_NE(console_.find(rule), std::string::npos) << rule << console_;
  }
  EXPECT_EQ(Snapshot(tree), before);
}

// A candidate list with one word more lists exactly the messages whose
// verdict, rule or deciding entry that word changes, and nothing else;
// the live lists and the tree stay as they are.
TEST_F(Replay, ACandidateWordListsExactlyTheMessagesItChanges) {
  testing_bbs::BbsTree tree;
  tree.Config(kConfig, 35);
  tree.Lines("TELVANIX.WRD", {"CASINO"});
  const V filler = {"one", "two", "three", "four", "five"};
  const auto text = [&](V lines) {
    lines.insert(lines.end(), filler.begin(), filler.end());
    return lines;
  };
  std::vector<Stored> mail;
  const auto add = [&](V lines) {
    Stored s;
    s.fields.number = 101 + mail.size();
    s.fields.type = 'B';
    s.fields.sender = "N0ABC";
    s.fields.recipient = "ALL";
    s.fields.bid = std::to_string(s.fields.number) + "_N0ABC";
    s.fields.title = "News";
    s.lines = std::move(lines);
    mail.push_back(std::move(s));
  };
  add(text({"a field day report"}));              // #101 changes: word
  add(text({"casino night", "field day too"}));   // #102 CASINO first: same
  add(text({"field day first", "then casino"}));  // #103 entry changes
  add(text({"nothing of either"}));               // #104 same
  add({"field day"});                             // #105 few-lines -> word
  add(text({"FIELD DAY in capitals"}));           // #106 changes
  Store(tree, mail);
  tree.MakeDir("try");
  tree.Write("try/TELVANIX.WRD", "CASINO\r\nFIELD DAY\r\n");
  const auto before = Snapshot(tree);

  EXPECT_EQ(RunIn(tree, {"--config", "\\try"}), kReplayDiffers) << console_;
  std::set<std::string> listed;
  for (std::size_t at = console_.find("\n  #"); at != std::string::npos;
       at = console_.find("\n  #", at + 1)) {
    listed.insert(console_.substr(at + 3, 4));
  }
  EXPECT_EQ(listed, (std::set<std::string>{"#101", "#103", "#105", "#106"}))
      << console_;
  EXPECT_NE(console_.find("#105 BID 105_N0ABC from N0ABC \"News\": few-lines "
                          "(exit 13): 1 text lines, fewer than 3 -> word (exit "
                          "11): TELVANIX.WRD entry 2 \"FIELD DAY\" in line 1"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("6 messages replayed; 4 verdicts differ."),
            std::string::npos)
      << console_;
  EXPECT_EQ(Snapshot(tree), before);

  // The same candidate as the live lists: nothing differs.
  tree.Write("try/TELVANIX.WRD", "CASINO\r\n");
  EXPECT_EQ(RunIn(tree, {"--config", "\\try"}), kReplaySame) << console_;
}

// What cannot be replayed is counted and named, and the replay goes on: a
// record whose message file is gone, a message file that cannot be read
// (a FIFO: no plain file opens for reading, for root as for anybody), a
// message directory cut short; among files named, a held copy shorter than
// its header and files of binary garbage, which are judged.
TEST_F(Replay, BadInputIsCountedNamedAndPassedOver) {
  testing_bbs::BbsTree tree;
  tree.Config(kConfig, 35);
  tree.Lines("TELVANIX.WRD", {"CASINO"});
  std::vector<Stored> mail;
  for (int i = 0; i < 4; ++i) {
    Stored s;
    s.fields.number = 101 + i;
    s.fields.type = 'B';
    s.fields.sender = "N0ABC";
    s.fields.recipient = "ALL";
    s.fields.bid = std::to_string(s.fields.number) + "_N0ABC";
    s.lines = {"a", "b", "c", "d"};
    mail.push_back(s);
  }
  Store(tree, mail);
  ASSERT_EQ(unlink(tree.Host(MessageFile(102)).c_str()), 0);
  ASSERT_EQ(unlink(tree.Host(MessageFile(103)).c_str()), 0);
  ASSERT_EQ(mkfifo(tree.Host(MessageFile(103)).c_str(), 0644), 0);
  // Half a record more at the end.
  tree.Write("FBB/system/dirmes.sys",
             tree.Read("FBB/system/dirmes.sys") + std::string(97, 'x'));
  const auto before = Snapshot(tree);
  EXPECT_EQ(RunIn(tree, {}), kReplaySame) << console_;
  for (const std::string& named :
       {"  #102: not replayed: its message file is not there (\\FBB\\mail\\"
        "mail2\\m_000102.mes (" +
            tree.Host(MessageFile(102)) + "))",
        std::string("  #103: not replayed: it cannot be read: DOS error 5"),
        std::string("  record 5: not replayed: its record is cut short (97 of "
                    "194 bytes)"),
        std::string("2 messages replayed, 3 not (named above)")}) {
    EXPECT_NE(console_.find(named), std::string::npos) << named << console_;
  }
  EXPECT_EQ(Snapshot(tree), before);

  // Files named: a directory of garbage and a held copy cut short.
  tree.MakeDir("junk/deeper");
  std::mt19937 rng(3);
  for (int i = 0; i < 5; ++i) {
    std::string bytes(rng() % 3000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    tree.Write("junk/G" + std::to_string(i) + ".BIN", bytes);
  }
  tree.Write("junk/deeper/CUT.hld", std::string(100, 'h'));
  const auto junk_before = Snapshot(tree);
  EXPECT_EQ(RunIn(tree, {"\\junk"}), kReplaySame) << console_;
  EXPECT_NE(console_.find("\\junk\\deeper\\CUT.hld (" +
                          tree.Host("junk/deeper/CUT.hld") +
                          "): not replayed: it is shorter than a held "
                          "message's header"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("5 messages replayed, 1 not (named above)"),
            std::string::npos)
      << console_;
  EXPECT_EQ(Snapshot(tree), junk_before);
}

// A replay that cannot run says why and ends with its own exit code; words
// it does not know give the usage.
TEST_F(Replay, WhatCannotRunIsToldApart) {
  testing_bbs::BbsTree tree;
  EXPECT_EQ(RunIn(tree, {}), kReplayCannotRun);
  EXPECT_NE(console_.find("TELVANIX.CFG found nowhere"), std::string::npos)
      << console_;
  tree.Config(kConfig, 35);
  EXPECT_EQ(RunIn(tree, {}), kReplayCannotRun);
  EXPECT_NE(console_.find("dirmes.sys"), std::string::npos) << console_;
  EXPECT_EQ(RunIn(tree, {"--config", "\\nowhere"}), kReplayCannotRun);
  EXPECT_NE(console_.find("\\nowhere does not exist"), std::string::npos)
      << console_;
  for (const V& bad :
       {V{"--fast"}, V{"--config"}, V{"--config", "\\a", "--config", "\\b"}}) {
    EXPECT_EQ(RunIn(tree, bad), common::kUsageError) << bad[0];
  }
}

}  // namespace
}  // namespace filter
