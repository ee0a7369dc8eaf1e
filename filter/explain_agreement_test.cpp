// SPDX-License-Identifier: GPL-3.0-or-later
// The explain mode against real runs: on each message and configuration,
// `--explain` changes no byte of the tree, ends with the exit code of the
// real run that follows it, and names exactly the files that run changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/path.h"
#include "dos/process.h"
#include "filter/explain.h"
#include "filter/recording_effects.h"
#include "filter/telvanix.h"
#include "filter/verdict_rules.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/tree_files.h"

namespace filter {
namespace {

namespace fs = std::filesystem;
using Config = std::map<int, std::string>;
using V = std::vector<std::string>;

// Plays each case twice on one tree, first explained and then for real, and compares the two.
// Agree builds the tree from a RunCase, takes a snapshot, runs RunFilter with recording effects
// and then RunTelvanix, and checks exit codes, changed files, the verdict log's last line and the
// number of import messages. The free functions turn snapshots and recorded changes into sets and
// counts, and the fixture's static helpers take the log line apart. The explained run must come
// first, because the real one changes the tree.
std::map<std::string, std::string> Snapshot(const testing_bbs::BbsTree& tree) {
  return testing_bbs::TreeSnapshot(tree);
}

// Names that were added, removed or given another entry. With a and b before, and a changed b and
// a new c after, the first loop yields a and b, the second c.
std::set<std::string> Differences(
    const std::map<std::string, std::string>& before,
    const std::map<std::string, std::string>& after) {
  std::set<std::string> changed;
  for (const auto& [name, entry] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second != entry) changed.insert(name);
  }
  for (const auto& [name, entry] : after) {
    if (before.count(name) == 0) changed.insert(name);
  }
  return changed;
}

// The files whose text a run wrote: there after it, with another text than
// before (a file made empty, one erased, one opened and left as it was, or
// one whose Ctrl-Z end the append rule took off, holds nothing the run
// wrote).
std::set<std::string> Written(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  const auto bytes = [](const std::string& entry) {
    // The text starts after the first colon of the entry. Without a colon find gives npos, and
    // npos + 1 wraps to 0, so the whole entry is taken.
    std::string text = entry.substr(entry.find(':') + 1);
    // One Ctrl-Z is dropped on both sides of the comparison, so "old", CR LF, Ctrl-Z against
    // "old", CR LF counts as the same text.
    if (text.ends_with('\x1a')) text.pop_back();
    return text;
  };
  std::set<std::string> written;
  for (const auto& [name, entry] : after) {
    // This entry has no colon, so a new directory would otherwise count as a file with the text
    // "<dir>".
    if (entry == "<dir>") continue;
    const auto it = before.find(name);
    // A file that was not there counts as empty before, so a new file without text is not reported
    // as written.
    const std::string old = it == before.end() ? "" : bytes(it->second);
    if (bytes(entry) != old) written.insert(name);
  }
  return written;
}

// The import messages in the tree: the lines "/EX" of every file.
int ImportMessages(const std::map<std::string, std::string>& snapshot) {
  int messages = 0;
  for (const auto& [name, entry] : snapshot) {
    const std::string text = entry.substr(entry.find(':') + 1);
    for (std::size_t at = text.find("/EX\r\n"); at != std::string::npos;
         at = text.find("/EX\r\n", at + 1)) {
      // Adds 1 only where "/EX" begins a line, at the start of the text or after a line feed;
      // "x/EX" in the middle of a line adds 0.
      messages += at == 0 || text[at - 1] == '\n';
    }
  }
  return messages;
}

// The import messages an explanation would append.
int ToldMessages(const RecordingEffects& writes) {
  int messages = 0;
  for (const RecordedChange& change : writes.changes()) {
    if (!change.messages) continue;
    // Compares the whole line, so a longer line that merely contains "/EX" is not counted, in step
    // with ImportMessages.
    for (const std::string& line : change.lines) messages += line == "/EX";
  }
  return messages;
}

// One case: the tree's files, the configuration and the message.
struct RunCase {
  std::string what;
  // The defaults let a case name only what it changes. Designated initialisers have to follow the
  // order of these members, so moving a member breaks the tables below.
  Config config = {};
  V message = {};
  std::string type = "B";
  std::string to = "ALL";
  // Passed to the filter as text, so a case can also give an empty number or one past the end; the
  // tree holds records 0 and 1 only.
  std::string record = "1";
  testing_bbs::RecordFields fields = {"EU", "K1AAA", "ALL", "1_K1AAA", "Hi"};
  std::map<std::string, std::string> files = {};  // below the root: bytes
  V dirs = {};                                    // below the root
  V read_only = {};                               // below the root
};

const Config kBase = {{1, "11"},    {2, "12"},     {3, "13"},
                      {4, "14"},    {5, "15"},     {6, "16"},
                      {9, "SYSOP"}, {10, "N0BBS"}, {11, "\\FBB\\MAIL.IN"}};

// Catches the console output of both runs in console_, so that tests can search it and Told can
// borrow it for printing an explanation.
class ExplainAgreement : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  // The console holds a pointer to console_, so it is taken back before the fixture and its string
  // are destroyed.
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  // Runs the case twice, explained and for real, and checks that they agree.
  // Returns the real run's exit code.
  int Agree(const RunCase& c) {
    testing_bbs::BbsTree tree;
    Config config = kBase;
    // Line 35: the verdict log, kept unless the case says otherwise.
    config[35] = "\\FBB\\VERDICT.LOG";
    for (const auto& [line, text] : c.config) config[line] = text;
    tree.Config(config, 35);
    for (const std::string& dir : c.dirs) tree.MakeDir(dir);
    for (const auto& [name, bytes] : c.files) tree.Write(name, bytes);
    for (const std::string& name : c.read_only) {
      // Done after the files are written, since a file that is already read-only could refuse its
      // own contents. Each name must be among the case's files.
      chmod(tree.Host(name).c_str(), 0444);
    }
    // A blank record 0 comes first so that the case's fields stand in record 1, the default record
    // argument.
    tree.Record(0, {});
    tree.Record(1, c.fields);
    tree.Message("M_000123.MES", testing_bbs::CrLf(c.message));
    const V args = {"C:\\FBB\\TELVANIX.EXE",
                    "\\FBB\\MAIL\\M_000123.MES",
                    c.type,
                    "K1AAA",
                    c.to,
                    c.record};

    // Taken once the tree is complete, permissions included. It serves as the starting point for
    // both runs, which holds only as long as the explained run changes nothing.
    const auto before = Snapshot(tree);
    Explanation explanation;
    RecordingEffects writes;
    console_.clear();
    // Calling RunFilter directly keeps the Explanation and the recorded changes at hand for the
    // checks below; RunExplain would print them and return only the code.
    const int explained = RunFilter(args, tree.Env(), &explanation, &writes);
    EXPECT_EQ(Snapshot(tree), before) << c.what << ": the explanation wrote";

    const int real = RunTelvanix(args, tree.Env());
    EXPECT_EQ(explained, real) << c.what << "\n" << Told(explanation, writes);
    const std::set<std::string> changed = Differences(before, Snapshot(tree));
    std::set<std::string> told;
    const std::string root = tree.root() + "/";
    for (const std::string& file : writes.ChangedFiles()) {
      // ChangedFiles gives host paths, the snapshot names are relative to the root. A path outside
      // the tree keeps its full form, matches no snapshot name and so fails the comparison.
      told.insert(file.starts_with(root) ? file.substr(root.size()) : file);
    }
    EXPECT_EQ(told, changed) << c.what << "\n" << Told(explanation, writes);
    // The log's rule and reason are the explanation's.
    if (const std::string line = LastLogLine(tree); !line.empty()) {
      // Counted from 0, column 9 is the rule, 10 the reason and 11 the list of what the run wrote.
      const V columns = Columns(line);
      EXPECT_EQ(columns.size(), 12u) << line;
      const std::string explained_text = Told(explanation, writes);
      // The meaning is looked up only for a known rule other than the pass rule; the reason in
      // column 10 is checked for every log line.
      if (const VerdictRule* rule = RuleOf(columns[9]);
          rule != nullptr && columns[9] != kRulePass) {
        EXPECT_NE(explained_text.find(rule->meaning), std::string::npos)
            << c.what << ": " << columns[9] << "\n"
            << explained_text;
      }
      EXPECT_NE(explained_text.find(columns[10]), std::string::npos)
          << c.what << ": " << columns[10] << "\n"
          << explained_text;
      // What the log says the run wrote is what it wrote: each file its
      // last column names, and no other but those the log does not name
      // (the log itself, the counters).
      const std::set<std::string> written = Written(before, Snapshot(tree));
      std::set<std::string> named;
      for (const std::string& wrote : Wrote(columns[11])) {
        // The log may also tell of a write that failed. No case here expects one, so such an entry
        // is an error in itself.
        EXPECT_EQ(wrote.find("failed"), std::string::npos) << c.what << wrote;
        std::string file;
        if (wrote == "rewrite") {
          file = "FBB/mail/M_000123.MES";
        } else if (wrote.starts_with("white pages: ")) {
          file = "FBB/system/dirmes.sys";
        } else if (const std::size_t in = wrote.rfind(" in \\");
                   wrote.starts_with("report to ") && in != std::string::npos) {
          // Skips the 4 characters of " in " and keeps the backslash: in "report to SYSOP in
          // \FBB\MAIL.IN" the match is at 15, and the path starts at 19.
          file = Below(tree, wrote.substr(in + 4));
        } else if (wrote.starts_with("part copy to ")) {
          // 13 is the length of "part copy to ", so the path begins right after it.
          file = Below(tree, wrote.substr(13));
        } else {
          ADD_FAILURE() << c.what << ": the log names " << wrote;
        }
        // A set, so two reports in the same file count once here; their number is checked by the
        // message count at the end.
        named.insert(file);
      }
      std::set<std::string> unnamed;
      for (const std::string& file : written) {
        // The prefix ends at the dot, so it covers every FBB/VERDICT. file and not just the log,
        // as a full log is moved aside during the run.
        if (!named.count(file) && !file.starts_with("FBB/VERDICT.") &&
            !file.ends_with(".cnt")) {
          unnamed.insert(file);
        }
      }
      std::set<std::string> unchanged;
      for (const std::string& file : named) {
        // A rewrite puts the file in place anew, with the same text or not.
        const bool rewritten = file == "FBB/mail/M_000123.MES";
        // `changed` compares whole entries and `written` the text alone, so a rewrite that leaves
        // the text as it was can be found only in `changed`.
        if (!(rewritten ? changed : written).count(file)) {
          unchanged.insert(file);
        }
      }
      EXPECT_TRUE(unnamed.empty() && unchanged.empty())
          << c.what << ": " << columns[9] << " " << columns[10] << ", log "
          << columns[11]
          << "\nwritten but not named: " << testing::PrintToString(unnamed)
          << "\nnamed but not written: " << testing::PrintToString(unchanged);
    }
    // As many reports (and other import messages) as the real run appends.
    EXPECT_EQ(ToldMessages(writes),
              ImportMessages(Snapshot(tree)) - ImportMessages(before))
        << c.what << "\n"
        << Told(explanation, writes);
    // The table test holds this against its expected code. The explained code was already compared
    // with it above.
    return real;
  }

  // The entries of the log's last column.
  static V Wrote(const std::string& column) {
    V entries;
    std::size_t at = 0;
    while (at < column.size()) {
      // Without a further separator end is npos; the length npos - at then reaches past the end,
      // and substr stops at the end of the column. "rewrite; part copy to \A" gives two entries,
      // an empty column none.
      const std::size_t end = column.find("; ", at);
      entries.push_back(column.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return entries;
  }

  // A file the program names, as the tree's relative path.
  static std::string Below(const testing_bbs::BbsTree& tree,
                           const std::string& dos_path) {
    // dos::Resolve is given no environment, so the tree's own is put in force first and stays so
    // until this function returns.
    dos::EnvironmentScope scope(tree.Env());
    const std::string host = dos::Resolve(dos_path).path;
    const std::string root = tree.root() + "/";
    return host.starts_with(root) ? host.substr(root.size()) : host;
  }

  // The verdict log's last line, when the run wrote one.
  static std::string LastLogLine(const testing_bbs::BbsTree& tree) {
    if (!tree.Exists("FBB/VERDICT.LOG")) return "";
    std::string log = tree.Read("FBB/VERDICT.LOG");
    // The line ends at the end of the log go first; otherwise the search for the last line feed
    // would find the one that closes the last line and return an empty text.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) {
      log.pop_back();
    }
    const std::size_t start = log.rfind('\n');
    const std::string line =
        start == std::string::npos ? log : log.substr(start + 1);
    // An entry always has tabs. A last line without one is filler that the case put there, such as
    // the run of "v", and means that this run logged nothing.
    return line.find('\t') == std::string::npos ? "" : line;
  }

  static V Columns(const std::string& line) {
    V columns;
    std::size_t at = 0;
    // Each tab closes one column and the rest of the line is the last, so 12 columns take 11 tabs.
    // Two tabs in a row give an empty column, which keeps the later ones at their index.
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos;
         at = tab + 1) {
      columns.push_back(line.substr(at, tab - at));
    }
    columns.push_back(line.substr(at));
    return columns;
  }

  std::string Told(const Explanation& explanation,
                   const RecordingEffects& writes) {
    // Print writes to the console, which is console_ itself. The text caught so far is set aside
    // and put back, so Told can be called in the middle of a check.
    std::string saved = console_;
    console_.clear();
    // The code given here affects only the closing "Exit code" line, not the findings, rules or
    // changes that the checks search for.
    explanation.Print(0, writes);
    std::string told = console_;
    console_ = saved;
    return told;
  }

  std::string console_;
};

// The cases the sysop's tools once told wrong, and the faults around them.
TEST_F(ExplainAgreement, DestinationsAndRecords) {
  // Two start lines, each with a line after it: a text file first, then part 5 of 9. How the
  // second is treated depends on whether the first could open its copy: with the same limits, the
  // missing directory ends in 16 and the existing one in 0.
  const V kTwoStarts = {"R:261222/0400Z @:N0BBS.EU",
                        "text",
                        "go_text. A.TXT",
                        "more",
                        " go_7+. 005 of 009 PROG.ZIP 0001234 4A5F",
                        "code"};
  struct Row {
    RunCase setup;
    // The code the real run must return. Without it the two runs could agree on a wrong verdict.
    int code;
  } rows[] = {
      {{.what = "a missing part directory: the second start line tries "
                "again, and the part limit decides",
        .config = {{7, "100000"}, {8, "1"}, {31, "\\FBB\\NODIR\\"}},
        .message = kTwoStarts},
       16},
      {{.what = "a part directory that exists: the first start line opens "
                "the copy",
        .config = {{7, "100000"}, {8, "1"}, {31, "\\FBB\\7PLUS\\"}},
        .message = kTwoStarts,
        .dirs = {"FBB/7PLUS"}},
       0},
      {{.what = "a file-form destination that is a directory: no copy, and "
                "the record past the end is never read",
        .config = {{31, "\\FBB\\MAIL"}},
        .message = kTwoStarts,
        .record = "99"},
       0},
      {{.what = "a file-form destination that exists: the record past the "
                "end ends the run",
        .config = {{31, "\\FBB\\PARTS.IN"}},
        .message = kTwoStarts,
        .record = "99",
        .files = {{"FBB/PARTS.IN", "SP X < Y\r\nold\r\n/EX\r\n\x1a"}}},
       100},
      {{.what = "a file-form destination in a missing directory: nothing "
                "copied, no run-time error",
        .config = {{31, "\\FBB\\NODIR\\PARTS.IN"}},
        .message = kTwoStarts},
       0},
      {{.what = "a missing file-form destination is made",
        .config = {{31, "\\FBB\\PARTS.IN"}},
        .message = kTwoStarts},
       0},
      {{.what = "a read-only file-form destination copies nothing",
        .config = {{31, "\\FBB\\PARTS.IN"}},
        .message = kTwoStarts,
        .files = {{"FBB/PARTS.IN", "old\r\n"}},
        .read_only = {"FBB/PARTS.IN"}},
       0},
      {{.what = "a report while the import file waits goes to the side file",
        .config = {{23, "1"}, {25, "5"}, {27, "2"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "short"},
        .files = {{"FBB/MAIL.IN", "SP A < B\r\nx\r\n/EX\r\n\x1a"}}},
       13},
      {{.what = "no recipient: the import file is made all the same",
        .config = {{9, ""}, {25, "5"}, {27, "2"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "short"}},
       13},
      {{.what = "a redirected white-pages update writes the record",
        .message = {"On 261222 N0CALL/U @ EU zip 12345 Bob"},
        .to = "WP",
        .fields = {"EU", "K1AAA", "WP", "1_K1AAA", "WP Update"},
        .files = {{"FBB/wpkill.lst", "EU\r\n"}}},
       1},
      {{.what = "a rewrite with a working copy left by a run cut short",
        .config = {{29, "1"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "text"},
        .files = {{"FBB/mail/M_000123.TEL", "half"}}},
       0},
      {{.what = "a counter over a stale temporary file",
        .config = {{17, "1"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "text"},
        .files = {{"FBB/bulletin.cnt", "41\r\n"}, {"FBB/bulletin.$$$", "9"}}},
       0},
      {{.what = "the verdict log's line takes it over its limit: the log is "
                "moved aside",
        .config = {{35, "\\FBB\\VERDICT.LOG 1"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "text"},
        .files = {{"FBB/VERDICT.LOG", std::string(1000, 'v') + "\r\n"}}},
       0},
      {{.what = "a listed word and a second routing line's BID while the "
                "import file waits: two reports in the side file, in the "
                "real run and in the explanation",
        .config = {{23, "1"}, {26, "1"}, {27, "5"}},
        .message = {"R:261222/0400Z @:N0BBS.EU $:1_K1AAA",
                    "R:261222/0300Z @:N0XYZ.EU $:2_K1AAA", "Casino night"},
        .files = {{"FBB/TELVANIX.WRD", "CASINO\r\n"},
                  {"FBB/MAIL.IN", "SP A < B\r\nx\r\n/EX\r\n"}}},
       14},
      {{.what = "a NUL-free report for an empty type",
        .config = {{25, "5"}, {27, "2"}},
        .message = {"R:261222/0400Z @:N0BBS.EU", "short"},
        .type = ""},
       13},
  };
  for (const Row& row : rows) {
    // Each row gets a tree of its own inside Agree, so a failing row does not disturb the next,
    // and the loop goes on to the last.
    EXPECT_EQ(Agree(row.setup), row.code) << row.setup.what;
  }
}

TEST_F(ExplainAgreement, MissingConfigurationAlarmsInBoth) {
  // Builds its own tree because Agree always writes a configuration.
  testing_bbs::BbsTree tree;
  tree.Message("M.MES", "text\r\n");
  const V args = {"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M.MES", "B", "K1AAA",
                  "ALL"};
  const auto before = Snapshot(tree);
  Explanation explanation;
  RecordingEffects writes;
  EXPECT_EQ(RunFilter(args, tree.Env(), &explanation, &writes), 3);
  EXPECT_EQ(Snapshot(tree), before);
  // Checked before the real run, whose console output goes into the same string.
  EXPECT_EQ(console_.find('\a'), std::string::npos) << "a tone";
  // An ASSERT, since the next line reads element 0 and must not be reached with an empty list.
  ASSERT_EQ(writes.ChangedFiles().size(), 1u);
  EXPECT_EQ(writes.ChangedFiles()[0], tree.Host("FBB/mail.in"));
  EXPECT_EQ(RunTelvanix(args, tree.Env()), 3);
  // The same file that the explanation named; the snapshot taken after the explained run showed
  // that it had not been made by then.
  EXPECT_TRUE(tree.Exists("FBB/mail.in"));
}

// A few hundred generated cases: messages that mix listed and extrapolated
// words, too few lines, BIDs and routing lines, start lines of both kinds
// and part numbers over and under the limits; each destination form
// existing, missing or not openable; the import file waiting or not; record
// numbers valid, empty or past the end.
TEST_F(ExplainAgreement, GeneratedCases) {
  // The fixed seed makes case n the same on every run, so a failure can be repeated from its
  // number. One draw more or less changes everything generated after it.
  std::mt19937 random(19);
  auto pick = [&random](const V& choices) {
    // The remainder keeps the index within the list, which must not be empty. A value listed twice
    // is drawn twice as often.
    return choices[random() % choices.size()];
  };
  auto chance = [&random](int percent) {
    // The remainder is 0 to 99, so chance(30) holds for 0 to 29, that is 30 values of 100.
    return static_cast<int>(random() % 100) < percent;
  };
  const V kBodyLines = {"Hello all",
                        "a bad word here",
                        "the c a s i n o is open",
                        "c-a-s-i-n-o",
                        "73 de K1AAA",
                        "From: k1aaa@n0bbs.#nj.usa.noam",
                        "R:970603/1234 @:OLD.EU",
                        "",
                        "go_text. NOTES.TXT",
                        " go_7+. 001 of 003 PROG.ZIP 0001234 4A5F",
                        " go_7+. 002 of 003 PROG.ZIP 0001234 4A5F",
                        " go_7+. 012 of 020 BIG.ZIP 0009999 1234",
                        "u4Q3wz!7Aa7pbbQ0tVh1&)nZ2DSS8i7a8vG7kNAN4vbnCd8",
                        " stop_7+. (PROG.7PL/4A5F)",
                        "BIDCHK Q0XYZ BY N0BBS",
                        "QST de W1AW"};
  const V kRouting = {"R:261222/0400Z @:N0BBS.EU $:1_K1AAA",
                      "R:261222/0300Z @:N1BBS.EU $:2_K1AAA",
                      "R:261222/0200Z @:N2BBS.EU", "r:261222/0100Z 77@N3BBS"};
  // NODIR is never made, MAIL is the directory that holds the message, and RO.IN is there in every
  // case but read-only. The 7PLUS directory and PARTS.IN exist in some cases only.
  const V kDestinations = {"",
                           "\\FBB\\7PLUS\\",
                           "\\FBB\\NODIR\\",
                           "\\FBB\\PARTS.IN",
                           "\\FBB\\NODIR\\PARTS.IN",
                           "\\FBB\\MAIL",
                           "\\FBB\\RO.IN"};
  constexpr int kCases = 300;
  for (int n = 0; n < kCases; ++n) {
    RunCase c;
    c.what = "generated case " + std::to_string(n);
    // The elements of a braced list are evaluated from left to right, so the draws happen in the
    // order written. Putting a line in between shifts the later ones.
    c.config = {
        {7, pick({"0", "300", "100000"})},
        {8, pick({"0", "1", "9"})},
        {9, pick({"SYSOP", "SYSOP,K1AAA", ""})},
        {11, pick({"\\FBB\\MAIL.IN", "\\FBB\\NODIR\\MAIL.IN"})},
        {15, pick({"0", "1"})},
        {16, pick({"0", "1"})},
        {17, pick({"0", "1"})},
        {19, pick({"0", "2"})},
        {22, pick({"0", "1"})},
        {23, pick({"0", "1"})},
        {24, pick({"0", "1"})},
        {25, pick({"0", "3", "8"})},
        {26, pick({"0", "1"})},
        {27, std::to_string(random() % 32)},
        {28, pick({"0", "1"})},
        {29, pick({"0", "1"})},
        {30, pick({"0", "1"})},
        {31, pick(kDestinations)},
        {33, pick({"0", "1"})},
        {34, pick({"0", "1", "3"})},
        {35, pick({"", "", "\\FBB\\VERDICT.LOG", "\\FBB\\VERDICT.LOG 1"})}};
    c.type = pick({"B", "B", "P", "T", "A"});
    c.to = pick({"ALL", "ALL", "WP"});
    // Record 1 carries the case's fields, 0 is the blank one, 99 lies past the end, and the empty
    // text gives no number.
    c.record = pick({"1", "1", "", "99", "0"});
    // The recipient in the record is the one on the command line, so the two never contradict each
    // other.
    c.fields = {pick({"EU", "N0BBS", ""}), "K1AAA", c.to,
                pick({"1_K1AAA", "9_OTHER", ""}),
                pick({"Hi", "WP Update", "a bad title", "Parts"})};
    const int routing = static_cast<int>(random() % 3);
    // Routing lines go in ahead of the body, as in a real message: 0 to 2 of them, then 0 to 8
    // body lines. With none of either the message is empty.
    for (int i = 0; i < routing; ++i) c.message.push_back(pick(kRouting));
    const int lines = static_cast<int>(random() % 9);
    for (int i = 0; i < lines; ++i) c.message.push_back(pick(kBodyLines));
    // There in every case; "bad" stands both in a body line and in one of the titles.
    c.files["FBB/TELVANIX.WRD"] = "bad\r\n";
    if (chance(50)) c.files["FBB/realbad.wrd"] = "casino\r\n";
    if (chance(40)) c.files["FBB/strip.lst"] = "73 DE\r\n";
    if (chance(50)) c.files["FBB/wpkill.lst"] = "EU\r\n";
    if (chance(50)) {
      c.files["FBB/MAIL.IN"] =
          chance(50) ? "SP A < B\r\nx\r\n/EX\r\n\x1a" : "SP A < B\r\n/EX\r\n";
    }
    if (chance(30)) c.files["FBB/MAIL.001"] = "SP A < B\r\n/EX\r\n";
    if (chance(30)) c.files["FBB/bulletin.cnt"] = "41\r\n";
    if (chance(50)) c.dirs.push_back("FBB/7PLUS");
    if (chance(30)) c.files["FBB/7PLUS/PROG.P01"] = "earlier\r\n\x1a";
    if (chance(50)) c.files["FBB/PARTS.IN"] = "SP X < Y\r\nold\r\n/EX\r\n";
    // The filler has no tab, so LastLogLine does not mistake it for an entry. It is also long
    // enough for the "VERDICT.LOG 1" setting to move the log aside.
    if (chance(30))
      c.files["FBB/VERDICT.LOG"] = std::string(1000, 'v') + "\r\n";
    c.files["FBB/RO.IN"] = "read-only\r\n";
    c.read_only.push_back("FBB/RO.IN");
    // The exit code is not used, as a generated case has no expected verdict; what counts is that
    // both runs agree.
    Agree(c);
  }
}

}  // namespace
}  // namespace filter
