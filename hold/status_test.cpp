// SPDX-License-Identifier: GPL-3.0-or-later
// "tansik --status": the hold area at a glance, changing nothing.
#include "hold/status.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "dos/console.h"
#include "dos/time.h"
#include "hold/tansik.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/held_file.h"

namespace hold {
namespace {

namespace fs = std::filesystem;

// Every entry below the tree with its bytes and time.
std::map<std::string, std::string> Snapshot(const testing_bbs::BbsTree& tree) {
  // Keyed by path below the root, so comparing two snapshots shows an entry added, removed or
  // changed.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root())) {
    const std::string name = fs::relative(entry.path(), tree.root()).string();
    const auto time = entry.last_write_time().time_since_epoch().count();
    // A directory's time changes when an entry is added to it or removed, so even a file made and
    // deleted again in between would normally show.
    entries[name] = std::to_string(time) + ":" +
                    (entry.is_directory() ? "<dir>" : tree.Read(name));
  }
  return entries;
}

// The file's last-write time, in local time.
void SetFileTime(const std::string& host_path, const dos::DateTime& t) {
  struct tm tm = {};
  // Years count from 1900 and months from 0: December 2026 becomes 126 and 11.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // Leaves daylight saving to mktime, so the hour holds in summer and winter alike.
  tm.tm_isdst = -1;
  // The first entry is the access time and the second the last-write time; both are set alike.
  const struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0);
}

// Gives each test a fresh BBS tree, a captured console and a clock that stands still. Ages in the
// expected text can therefore be exact, as long as the test also sets the file's time.
class Status : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::SetConsoleForTesting(&console_);
    // Noon on 23 December 2026 is the `now` from which the expected ages below are counted.
    dos::SetClockForTesting(
        [] { return dos::DateTime{2026, 12, 23, 12, 0, 0}; });
  }
  void TearDown() override {
    // Both hooks are global and the console one points into this fixture, so they must be gone
    // before it is destroyed.
    dos::SetClockForTesting(nullptr);
    dos::SetConsoleForTesting(nullptr);
  }

  // A held message carrying the 7plus part `part` of `total` of `file`.
  void Held(const std::string& name, const std::string& bid, int part,
            int total, const std::string& file) {
    char start[80];
    // The fixed text takes 45 characters, which leaves room for a file name of 34 in the buffer;
    // snprintf cuts off anything longer.
    std::snprintf(start, sizeof start,
                  " go_7+. %03d of %03d %s 0012345 4A5F (7PLUS v2.1)", part,
                  total, file.c_str());
    tree_.Message(name,
                  testing_bbs::HeldFile(
                      {'B', 'N', "WW", "N0DEF", "ALL", bid, "Files: " + file},
                      std::string(start) + "\r\ncode\r\n"));
  }

  testing_bbs::BbsTree tree_;
  std::string console_;
};

// A file whose parts 2 and 3 of 3 are missing, a finished file that two
// held messages carry, an old part the age pass is due to erase, and a held
// message not yet taken.
TEST_F(Status, TheHoldAreaAtAGlanceChangesNothing) {
  tree_.MakeDir("FBB/mail/7plus/finished");
  tree_.Write("FBB/mail/7plus/PROG.P01",
              " go_7+. 001 of 003 PROG.ZIP 0012345 4A5F (7PLUS v2.1)\r\nx\r\n");
  SetFileTime(tree_.Host("FBB/mail/7plus/PROG.P01"), {2026, 12, 20, 12, 0, 0});
  tree_.Write("FBB/mail/7plus/OLD.P02",
              " go_7+. 002 of 002 OLD.ZIP 0012345 4A5F (7PLUS v2.1)\r\nx\r\n");
  SetFileTime(tree_.Host("FBB/mail/7plus/OLD.P02"), {2026, 11, 1, 12, 0, 0});
  tree_.Write("FBB/mail/7plus/finished/DONE.ZIP", "12345");
  Held("6B29AC65.H7P", "BID1", 1, 2, "DONE.ZIP");
  Held("6B29AC66.H7P", "BID2", 2, 2, "DONE.ZIP");
  Held("6B29AC67.H7P", "BID3", 1, 3, "PROG.ZIP");
  Held("6B29AC68.hld", "BID4", 2, 3, "PROG.ZIP");
  SetFileTime(tree_.Host("FBB/mail/6B29AC65.H7P"), {2026, 12, 22, 12, 0, 0});
  tree_.Write("FBB/TANSIK.RES", "7PLUS: DONE.ZIP decoded\r\n");
  tree_.Lines("system/CRON.SYS",
              {"X C:\\FBB\\BIN\\TANSIK.EXE C:\\FBB\\BIN\\7PLUS.EXE 30"});
  const auto before = Snapshot(tree_);

  EXPECT_EQ(RunTansik({"tansik", "--status"}, tree_.Env()), 0);
  // In the DOS layout each path as configured, the host path beside it.
  for (const std::string& shown :
       {"BBS home: \\FBB\\ (" + tree_.Host("FBB") + ")\n",
        "Files being assembled, in \\FBB\\MAIL\\7PLUS (" +
            tree_.Host("FBB/mail/7plus") + "):\n",
        "What the decoder wrote last, in \\FBB\\TANSIK.RES (" +
            tree_.Host("FBB/TANSIK.RES") + "):\n"}) {
    EXPECT_NE(console_.find(shown), std::string::npos) << shown << "\n"
                                                       << console_;
  }
  const std::string told =
      testing_bbs::WithoutHostPaths(console_, tree_.root());
  for (
      const char* shown : {
          "Age limit: 30 days (the tansik line of CRON.SYS)\n",
          "Files being assembled, in \\FBB\\MAIL\\7PLUS:\n",
          "  OLD.ZIP: parts 2 of 2 present; missing 1\n"
          "    without part 1 the decoder is not started for it\n"
          "    oldest part OLD.P02, 52 days old: due: the next tansik run "
          "erases it\n",
          "  PROG.ZIP: parts 1 of 3 present; missing 2, 3\n"
          "    oldest part PROG.P01, 3 days old: erased by the first tansik "
          "run after 27 days from now\n",
          "  DONE.ZIP, 5 bytes: carried by 6B29AC65.H7P, 6B29AC66.H7P\n",
          "  6B29AC65.H7P: B from N0DEF to ALL, BID BID1, \"Files: DONE.ZIP\"\n"
          "    DONE.ZIP part 1 of 2; waits for PG KIVO: carries the finished "
          "DONE.ZIP\n"
          "    erased by the first tansik run after 29 days from now\n",
          "  6B29AC67.H7P: B from N0DEF to ALL, BID BID3, \"Files: PROG.ZIP\"\n"
          "    PROG.ZIP part 1 of 3; waits for the missing parts of its file\n",
          "  6B29AC68.hld: B from N0DEF to ALL, BID BID4, \"Files: PROG.ZIP\"\n"
          "    PROG.ZIP part 2 of 3; not yet taken: the next tansik run copies "
          "its part\n",
          "What the decoder wrote last, in \\FBB\\TANSIK.RES:\n"
          "  | 7PLUS: DONE.ZIP decoded\n",
      }) {
    EXPECT_NE(told.find(shown), std::string::npos) << shown << "\n" << console_;
  }
  EXPECT_EQ(Snapshot(tree_), before);
}

// An empty hold area, and one whose directories are not there (a wrong home,
// or no tansik run yet): the status names the home and layout it read, and
// a missing directory is told as missing, with exit code 1, not as empty.
TEST_F(Status, AnEmptyHoldAreaAndTheAgeLimitGiven) {
  for (const bool made : {true, false}) {
    testing_bbs::BbsTree tree;
    if (made) tree.MakeDir("FBB/mail/7plus/finished");
    const auto before = Snapshot(tree);
    console_.clear();
    EXPECT_EQ(RunTansik({"tansik", "--status", "0"}, tree.Env()), made ? 0 : 1);
    const std::vector<std::string> shown =
        made ? std::vector<std::string>{
                   "Files being assembled, in \\FBB\\MAIL\\7PLUS:\n  none\n",
                   "(PG KIVO), in \\FBB\\MAIL\\7PLUS\\FINISHED:\n  none\n"}
             : std::vector<std::string>{
                   "Files being assembled, in \\FBB\\MAIL\\7PLUS:\n  the "
                   "directory does not exist (the first tansik run makes it)\n",
                   "(PG KIVO), in \\FBB\\MAIL\\7PLUS\\FINISHED:\n  the "
                   "directory does not exist (the first tansik run makes it)\n"};
    const std::string told =
        testing_bbs::WithoutHostPaths(console_, tree.root());
    for (const std::string& s : shown) {
      EXPECT_NE(told.find(s), std::string::npos) << s << "\n" << console_;
    }
    for (const char* s : {
             "BBS home: \\FBB\\\n",
             "BBS layout: DOS, below \\FBB\\ (",
             "Age limit: 0 days (as given)\n",
             "Held messages, in \\FBB\\mail\\:\n  none\n",
             "  nothing (no such file, or empty)\n",
         }) {
      EXPECT_NE(told.find(s), std::string::npos) << s << "\n" << console_;
    }
    // Not even the directories a run would make.
    EXPECT_EQ(Snapshot(tree), before);
  }
}

// A start line that names no file: the status tells the part file that the
// next run copies the part into, and the run copies it there.
TEST_F(Status, AStartLineWithoutAFileNameIsWhatTheNextRunCopies) {
  tree_.MakeDir("FBB/mail/7plus/finished");
  tree_.Message(
      "6B29AC70.hld",
      testing_bbs::HeldFile({'B', 'N', "WW", "N0DEF", "ALL", "BID7", "No name"},
                            " go_7+. 001 of 001\r\ncode\r\n"));
  EXPECT_EQ(RunTansik({"tansik", "--status"}, tree_.Env()), 0);
  EXPECT_NE(console_.find("    a file it does not name, part 1 of 1 into the "
                          "part file P01; not yet taken: the next tansik run "
                          "copies its part\n"),
            std::string::npos)
      << console_;
  EXPECT_EQ(RunTansik({"tansik", "\\BIN\\7PLUS.EXE", "30"}, tree_.Env()), 0);
  EXPECT_EQ(tree_.Read("FBB/mail/7plus/P01"), " go_7+. 001 of 001\r\ncode\r\n")
      << console_;
}

// The line of `text` that holds `needle`, empty for none.
std::string LineWith(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  if (at == std::string::npos) return "";
  const std::size_t begin = text.rfind('\n', at) + 1;
  return text.substr(begin, text.find('\n', at) - begin);
}

// The status block of `name` in the status text: its line and those
// indented below it.
std::string Block(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\n  " + name + ":");
  if (at == std::string::npos) return "";
  std::size_t end = at + 1;
  do {
    end = text.find('\n', end + 1);
  } while (end != std::string::npos && text.compare(end + 1, 4, "    ") == 0);
  return text.substr(at + 1, end == std::string::npos ? end : end - at);
}

// Generated hold areas: what the status says the next run does is what the
// run does. Every part file and taken message that the run erases by age is
// named as due, and no other; every held message that it takes is one the
// status says it takes, and the part goes to the part file the status names.
TEST_F(Status, TellsWhatTheNextRunDoes) {
  std::mt19937 random(2027);
  const auto pick = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  const std::vector<std::string> kParts = {"A.P01", "A.P02", "A.P03",   "A.P00",
                                           "B.P1F", "C.P01", "NOTE.TXT"};
  const std::vector<std::string> kStarts = {
      " go_7+. 001 of 003 A.ZIP 0001234 4A5F",
      " go_7+. 002 of 003 A.ZIP",
      " go_7+. 001 of 001",
      " go_7+. 000 of 002 D.ZIP",
      "go_text. README.TXT",
      "go_text. ",
      "no start line"};
  const dos::DateTime now = {2026, 12, 23, 12, 0, 0};
  const auto days_ago = [&](int days) {
    std::tm tm = {};
    tm.tm_year = now.year - 1900;
    tm.tm_mon = now.month - 1;
    tm.tm_mday = now.day - days;
    tm.tm_hour = now.hour;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    return dos::DateTime{
        tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 12, 0, 0};
  };
  for (int round = 0; round < 60; ++round) {
    testing_bbs::BbsTree tree;
    tree.MakeDir("FBB/mail/7plus/finished");
    for (const std::string& part : kParts) {
      if (pick(2) == 0) continue;
      const std::string path = "FBB/mail/7plus/" + part;
      tree.Write(path, kStarts[pick(4)] + "\r\ncode\r\n");
      SetFileTime(tree.Host(path), days_ago(pick(60)));
    }
    std::vector<std::string> held;
    for (int i = 0; i < 4; ++i) {
      if (pick(3) == 0) continue;
      char name[16];
      std::snprintf(name, sizeof name, "6B29AC%02d.%s", i,
                    pick(2) ? "hld" : "H7P");
      const std::string start = kStarts[pick(kStarts.size())];
      tree.Message(name, testing_bbs::HeldFile(
                             {'B', 'N', "WW", "N0DEF", "ALL", "BID", "Files"},
                             start + "\r\ncode\r\n"));
      SetFileTime(tree.Host(std::string("FBB/mail/") + name),
                  days_ago(pick(60)));
      held.push_back(name);
    }
    const std::string limit =
        std::to_string(std::vector<int>{0, 10, 30}[pick(3)]);
    const std::string where =
        "round " + std::to_string(round) + ", limit " + limit;

    console_.clear();
    ASSERT_EQ(RunTansik({"tansik", "--status", limit}, tree.Env()), 0);
    const std::string status = "\n" + console_;
    std::map<std::string, bool> part_before;
    for (const std::string& part : kParts) {
      part_before[part] = tree.Exists("FBB/mail/7plus/" + part);
    }
    console_.clear();
    ASSERT_EQ(RunTansik({"tansik", "\\BIN\\NONE.EXE", limit}, tree.Env()), 0);
    const std::string run = console_;

    for (const std::string& part : kParts) {
      if (!part_before[part]) continue;
      const bool erased = !tree.Exists("FBB/mail/7plus/" + part);
      const std::string oldest = LineWith(status, "oldest part " + part + ", ");
      bool due = oldest.find("due:") != std::string::npos;
      for (std::size_t at = status.find("due as well: ");
           at != std::string::npos; at = status.find("due as well: ", at + 1)) {
        const std::string also = status.substr(at, status.find('\n', at) - at);
        due = due || (also + ",").find(" " + part + ",") != std::string::npos;
      }
      EXPECT_EQ(due, erased) << where << ": part " << part << "\n"
                             << status << "\nthe run:\n"
                             << run;
    }
    for (const std::string& name : held) {
      const std::string block = Block(status, name);
      const std::string base = name.substr(0, name.find('.'));
      const bool waiting = name.ends_with(".hld");
      const bool taken = tree.Exists("FBB/mail/" + base + ".H7P");
      const bool gone = !tree.Exists("FBB/mail/" + name) && !(waiting && taken);
      if (waiting) {
        // Taken by the run exactly when the status says the run takes it.
        EXPECT_EQ(block.find("not yet taken: the next tansik run") !=
                      std::string::npos,
                  !tree.Exists("FBB/mail/" + name))
            << where << ": " << name << "\n"
            << block << "\n"
            << status << "\nthe run:\n"
            << run;
        // A message taken and then erased by age in the same run.
        if (!tree.Exists("FBB/mail/" + name)) {
          EXPECT_EQ(block.find("erases it") != std::string::npos, !taken)
              << where << ": " << name << "\n"
              << block << "\nthe run:\n"
              << run;
        }
      } else {
        EXPECT_EQ(block.find("due: the next tansik run erases it") !=
                      std::string::npos,
                  gone)
            << where << ": " << name << "\n"
            << status << "\nthe run:\n"
            << run;
      }
    }
  }
}

// Beside Debian's BBS: the held header of its layout, the start line it
// damages read whole, the released messages kivo keeps, and the age limit
// from cron.sys in its configuration directory.
TEST_F(Status, BesideTheBbsOnLinux) {
  dos::Environment env = tree_.LinuxEnv();
  tree_.Write("etc/fbb.conf",
              "data = /bbs/data\nmessages = /bbs/mail\nimport = "
              "/bbs/mail/mail.in\nconfig = /bbs/etc\n");
  tree_.Write("bbs/etc/cron.sys",
              "X /usr/bin/tansik /usr/local/bin/7plus 365\n");
  const common::HeldLayout linux_layout =
      common::HeldLayoutFor(common::WideRecordLayout(), false);
  const std::string text =
      " go_7+. 001 of 001 TOOL.ZIP 0012345 4A5F (7PLUS v2.1)\r\ncode\r\n";
  tree_.Write(
      "bbs/mail/6B29AC65.H7P",
      testing_bbs::HeldFile({'B', 'H', "WW", "N0DEF", "ALL", "T1", "Tool"},
                            text, linux_layout));
  tree_.Write(
      "bbs/mail/6B29AC66.R7P",
      testing_bbs::HeldFile({'B', 'H', "WW", "N0DEF", "ALL", "T0", "Old tool"},
                            text, linux_layout));
  // Held for the sysop: the header's overrun took the first 7 bytes of a
  // text that no start line can give back.
  tree_.Write(
      "bbs/mail/6B29AC67.hld",
      testing_bbs::HeldFile({'P', 'N', "", "N0DEF", "N0SYS", "", "Note"},
                            "Dear sysop, hello\r\n", linux_layout));
  tree_.Write("bbs/mail/7plus/finished/TOOL.ZIP", "tool");
  const auto before = Snapshot(tree_);
  EXPECT_EQ(RunTansik({"tansik", "--status"}, env), 0);
  for (const char* shown : {
           "Age limit: 365 days (the tansik line of CRON.SYS)\n",
           "  TOOL.ZIP, 4 bytes: carried by 6B29AC65.H7P\n",
           "  6B29AC65.H7P: B from N0DEF to ALL, BID T1, \"Tool\"\n"
           "    TOOL.ZIP part 1 of 1; waits for PG KIVO: carries the finished "
           "TOOL.ZIP\n",
           "  6B29AC66.R7P: B from N0DEF to ALL, BID T0, \"Old tool\"\n"
           "    TOOL.ZIP part 1 of 1; released, kept until the age pass",
           "  6B29AC67.hld: P from N0DEF to N0SYS, BID (none), \"Note\"\n"
           "    no 7plus part; held for the sysop: tansik leaves it in the "
           "BBS's hold list\n"
           "    the BBS wrote zero bytes over the first 7 bytes of its text: "
           "they are lost, in a release too\n",
       }) {
    EXPECT_NE(console_.find(shown), std::string::npos) << shown << "\n"
                                                       << console_;
  }
  EXPECT_EQ(Snapshot(tree_), before);
}

}  // namespace
}  // namespace hold
