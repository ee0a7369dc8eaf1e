// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/gestola.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/testing/temp_tree.h"
#include "feeder/generations.h"
#include "gtest/gtest.h"

namespace feeder {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
// The text TempTree::Read returns for a file it cannot open, so absence is compared the same way
// as content. No fixture may hold these bytes itself.
constexpr char kMissing[] = "<missing>";

struct RunCase {
  const char* what;
  std::optional<std::string> config;  // nullopt: no GESTOLA.CFG
  std::vector<std::string> dirs;      // host paths below the tree
  Files files;                        // host path, bytes
  int want_code;
  Files want;  // host path, bytes afterwards (kMissing: gone)
};

void ExpectRun(const RunCase& c) {
  dos::testing::TempTree tree;
  if (c.config) tree.Write("GESTOLA.CFG", *c.config);
  for (const std::string& dir : c.dirs) tree.MakeDir(dir);
  for (const auto& [path, bytes] : c.files) tree.Write(path, bytes);
  std::string console;
  dos::SetConsoleForTesting(&console);
  int code = RunGestola({"gestola"}, tree.Env());
  dos::SetConsoleForTesting(nullptr);
  EXPECT_EQ(code, c.want_code) << c.what;
  EXPECT_EQ(console, "") << c.what;
  for (const auto& [path, bytes] : c.want) {
    EXPECT_EQ(tree.Read(path), bytes) << c.what << ": " << path;
  }
  if (c.config) {
    EXPECT_EQ(tree.Read("GESTOLA.CFG"), *c.config) << c.what;
  }
}

const Files kQueue = {
    {"OUT.001", "one"}, {"OUT.002", "two"}, {"OUT.003", "three"}};

TEST(GestolaTest, MovesGenerations) {
  const RunCase cases[] = {
      {"queue moves down by one",
       "OUT.TXT\r\n",
       {},
       kQueue,
       0,
       {{"OUT.TXT", "one"},
        {"OUT.001", "two"},
        {"OUT.002", "three"},
        {"OUT.003", kMissing}}},
      {"watched file present: nothing moves",
       "OUT.TXT\r\n",
       {},
       {{"OUT.TXT", "current"}, {"OUT.001", "one"}},
       0,
       {{"OUT.TXT", "current"}, {"OUT.001", "one"}}},
      {"watched name is a directory: present",
       "OUT.TXT\r\n",
       {"OUT.TXT"},
       {{"OUT.001", "one"}},
       0,
       {{"OUT.001", "one"}}},
      // A failed rename or a kill left a gap: the queue moves on past it,
      // in its order, and the gap is closed.
      {"no generation 1: the lowest one feeds",
       "OUT.TXT\r\n",
       {},
       {{"OUT.002", "two"}, {"OUT.003", "three"}},
       0,
       {{"OUT.TXT", "two"},
        {"OUT.001", "three"},
        {"OUT.002", kMissing},
        {"OUT.003", kMissing}}},
      {"a gap is closed",
       "OUT.TXT\r\n",
       {},
       {{"OUT.001", "one"}, {"OUT.002", "two"}, {"OUT.004", "four"}},
       0,
       {{"OUT.TXT", "one"},
        {"OUT.001", "two"},
        {"OUT.002", "four"},
        {"OUT.004", kMissing}}},
      // Only the names the format gives are generations.
      {"other numbered names stay",
       "OUT.TXT\r\n",
       {},
       {{"OUT.01", "a"}, {"OUT.0002", "b"}, {"out.003", "c"}, {"OUT.X01", "d"}},
       0,
       {{"OUT.TXT", "c"},
        {"OUT.01", "a"},
        {"OUT.0002", "b"},
        {"out.003", kMissing},
        {"OUT.X01", "d"}}},
      {"the extension is replaced, not kept",
       "OUT.TXT\r\n",
       {},
       {{"OUT.TXT.001", "kept"}},
       0,
       {{"OUT.TXT", kMissing}, {"OUT.TXT.001", "kept"}}},
      {"a name without a dot",
       "MAILFILE\r\n",
       {},
       {{"MAILFILE.001", "one"}, {"MAILFILE.002", "two"}},
       0,
       {{"MAILFILE", "one"},
        {"MAILFILE.001", "two"},
        {"MAILFILE.002", kMissing}}},
      {"a dot in the directory part cuts the base there",
       "BBS.DIR\\OUT.TXT\r\n",
       {"BBS.DIR"},
       {{"BBS.001", "one"}, {"BBS.002", "two"}, {"BBS.DIR/OUT.001", "inner"}},
       0,
       {{"BBS.DIR/OUT.TXT", "one"},
        {"BBS.001", "two"},
        {"BBS.002", kMissing},
        {"BBS.DIR/OUT.001", "inner"}}},
      // The first rename cannot reach the missing directory; the next one
      // then finds generation 1 still in place, and DOS never renames onto
      // an existing file, so nothing is lost.
      {"failed renames are passed over",
       "GONE.DIR\\OUT.TXT\r\n",
       {},
       {{"GONE.001", "one"}, {"GONE.002", "two"}},
       0,
       {{"GONE.001", "one"}, {"GONE.002", "two"}}},
      // Generation names of a 75-character base still fit in 79.
      {"longest base",
       std::string(75, 'A') + "\r\n",
       {},
       {{std::string(75, 'A') + ".001", "one"}},
       0,
       {{std::string(75, 'A'), "one"},
        {std::string(75, 'A') + ".001", kMissing}}},
      // One character more and generation 1 would be cut into another name.
      {"base too long: nothing renamed",
       std::string(76, 'A') + "\r\n",
       {},
       {{std::string(76, 'A') + ".001", "one"}},
       0,
       {{std::string(76, 'A'), kMissing},
        {std::string(76, 'A') + ".001", "one"}}},
  };
  for (const RunCase& c : cases) ExpectRun(c);
}

TEST(GestolaTest, SettingLine) {
  const Files moved = {{"OUT.TXT", "one"}, {"OUT.001", "two"}};
  // One "#" and 78 letters fill exactly one piece of 79 characters, so whatever a row appends
  // starts the next piece. With "OUT.TXT" appended that piece is the name; with a line end it is
  // empty, which counts as a setting line without a word and gives 1.
  const std::string long_comment = "#" + std::string(78, 'c');
  const RunCase cases[] = {
      {"more words after the name",
       "OUT.TXT  feeds the net\r\n",
       {},
       kQueue,
       0,
       moved},
      {"blanks and tabs before the name",
       " \t OUT.TXT\tx\n",
       {},
       kQueue,
       0,
       moved},
      {"comments first",
       "# queue\n#\n#OTHER.TXT\nOUT.TXT\n",
       {},
       kQueue,
       0,
       moved},
      {"lone CR line ends", "# queue\rOUT.TXT\r", {}, kQueue, 0, moved},
      {"no line end", "OUT.TXT", {}, kQueue, 0, moved},
      {"later lines are not read",
       "OUT.TXT\nOTHER.TXT\n",
       {},
       {{"OUT.TXT", "current"}, {"OTHER.001", "other"}},
       0,
       {{"OTHER.TXT", kMissing}, {"OTHER.001", "other"}}},
      // Only the first column makes a comment: the name is "#OUT.TXT".
      {"blank before #",
       " #OUT.TXT\n",
       {},
       {{"#OUT.001", "one"}},
       0,
       {{"#OUT.TXT", "one"}, {"#OUT.001", kMissing}}},
      // A comment line of 78 characters is read whole.
      {"comment of 78",
       long_comment.substr(0, 78) + "\nOUT.TXT\n",
       {},
       kQueue,
       0,
       moved},
      // Read in pieces of 79: what follows the 79th character of a comment
      // is a line of its own.
      {"long comment's tail is the setting line",
       long_comment + "OUT.TXT\n",
       {},
       kQueue,
       0,
       moved},
      {"long comment's line end is an empty setting line",
       long_comment + "\nOUT.TXT\n",
       {},
       kQueue,
       1,
       {{"OUT.TXT", kMissing}, {"OUT.001", "one"}}},
  };
  for (const RunCase& c : cases) ExpectRun(c);
}

TEST(GestolaTest, NothingToWatch) {
  // The queue is ready and OUT.TXT is gone, so the files would move if OUT.TXT were taken as the
  // watched name.
  const Files untouched = {{"OUT.TXT", kMissing}, {"OUT.001", "one"}};
  // The first row fails when ReadConfig opens the file; the others open it and end without a name.
  // In the last one the text after \x1a is not read, otherwise the line would hold a word and the
  // run would return 0.
  const RunCase cases[] = {
      {"no configuration", std::nullopt, {}, kQueue, 1, untouched},
      {"empty configuration", "", {}, kQueue, 1, untouched},
      {"comments only", "# OUT.TXT\r\n#\r\n", {}, kQueue, 1, untouched},
      // A blank line before any other is the setting line, and holds no word.
      {"blank setting line", "\r\nOUT.TXT\r\n", {}, kQueue, 1, untouched},
      {"blanks and tabs only", " \t \r\nOUT.TXT\r\n", {}, kQueue, 1, untouched},
      {"end mark first", "\x1aOUT.TXT\r\n", {}, kQueue, 1, untouched},
  };
  for (const RunCase& c : cases) ExpectRun(c);
}

TEST(GestolaTest, GenerationThousandHasFourDigits) {
  dos::testing::TempTree tree;
  tree.Write("GESTOLA.CFG", "Q.TXT\r\n");
  for (int n = 1; n <= 1000; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Q.%.3d", n);
    tree.Write(name, std::to_string(n));
  }
  EXPECT_EQ(RunGestola({"gestola"}, tree.Env()), 0);
  EXPECT_EQ(tree.Read("Q.TXT"), "1");
  EXPECT_EQ(tree.Read("Q.999"), "1000");
  EXPECT_EQ(tree.Read("Q.1000"), kMissing);
}

// Beside the BBS on Linux, GESTOLA.CFG is also found in the BBS's
// configuration directory (that of fbb.conf) when the current directory has
// none; one in the current directory comes first.
TEST(GestolaTest, ConfigurationInTheBbsConfigurationDirectory) {
  dos::testing::TempTree tree;
  tree.Write("etc/fbb.conf", "data = /bbs\nmessages = /bbs/mail\n");
  tree.MakeDir("bbs/mail");
  tree.Write("etc/GESTOLA.CFG", "\\Q.TXT\r\n");
  tree.Write("Q.001", "one");
  dos::Environment env = tree.Env();
  env["FBBCONF"] = "/etc/fbb.conf";
  EXPECT_EQ(RunGestola({"gestola"}, env), 0);
  EXPECT_EQ(tree.Read("Q.TXT"), "one");
  tree.Write("GESTOLA.CFG", "\\R.TXT\r\n");
  tree.Write("R.001", "two");
  tree.Write("Q.001", "three");
  std::remove(tree.Host("Q.TXT").c_str());
  EXPECT_EQ(RunGestola({"gestola"}, env), 0);
  EXPECT_EQ(tree.Read("R.TXT"), "two");
  EXPECT_EQ(tree.Read("Q.TXT"), kMissing);
}

TEST(GenerationNameTest, Format) {
  // Base, dot and digits may take 79 characters together: 75 + 1 + 3 fits, while 75 + 1 + 4 and 76
  // + 1 + 3 do not.
  struct Case {
    std::string base;
    std::int32_t n;
    std::optional<std::string> want;
  } const cases[] = {
      {"OUT", 1, "OUT.001"},
      {"OUT", 999, "OUT.999"},
      {"OUT", 1000, "OUT.1000"},
      {"OUT", 2147483647, "OUT.2147483647"},
      // A name that starts with a dot has an empty base.
      {"", 7, ".007"},
      {std::string(75, 'B'), 999, std::string(75, 'B') + ".999"},
      // 80 characters: not formed.
      {std::string(75, 'B'), 1000, std::nullopt},
      {std::string(76, 'B'), 1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GenerationName(c.base, c.n), c.want) << c.base << " " << c.n;
  }
}

}  // namespace
}  // namespace feeder
