// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration check's table of the 34 lines: the value each line gives
// and the warnings it draws, line by line.
#include <gtest/gtest.h>

#include "filter/config_check.h"
#include "filter/testing/config_check_fixture.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::ConfigCheck;
using filter_testing::Repeat;
using filter_testing::Sound;
using V = std::vector<std::string>;
using Files = std::map<std::string, V>;  // below FBB/

// Runs the whole check once for each row of the table and compares two things: the exit code
// exactly and one piece of the console text. The rows go through RunTelvanix with "--check", so
// they cover the reading of the configuration as well as CheckFiles and the list loaders behind
// it. To cover a new warning, add a row; the loop at the end needs no change.
TEST_F(ConfigCheck, ValuesAndWarningsLineByLine) {
  // Rows are filled by position, so the order of these members is part of the table: a new member
  // belongs at the end, or the rows must be changed with it.
  struct Case {
    // Printed when a row fails, together with the console text; it has no influence on the run.
    const char* what;
    Config changes;
    Files files;
    // Spaces and line ends in it count, and some rows use them to fix the place of a message. The
    // import file row ends in "\n\nFiles and lists\n": CheckPartCopyLoop reports before the
    // heading is written, and the match also shows that nothing else was printed between the two.
    std::string expect;  // a part of the check's output
    int code;
  } cases[] = {
      {"comment after a number",
       {{1, "3 hold"}},
       {},
       " 1 WordExitCode           3             \"3 hold\"",
       0},
      {"leading space: no number",
       {{1, " 1"}},
       {},
       "warning: no number before the first space: 3 is used",
       1},
      {"beyond 16 bits",
       {{6, "70000"}},
       {},
       "70000 lies outside -32768 to 32767: 3 is used",
       1},
      {"code the BBS accepts",
       {{1, "4"}},
       {},
       "exit code 4 lets the message pass",
       1},
      {"code 0", {{2, "0"}}, {}, "exit code 0 lets the message pass", 1},
      {"code of path not found and of a missing configuration",
       {{3, "3"}},
       {},
       "    note: 3 is also the exit code of \"Runtime error 003\" (path not "
       "found) and of a missing configuration",
       0},
      {"code of file not found",
       {{4, "2"}},
       {},
       "\"Runtime error 002\" (file not found)",
       0},
      {"code beyond one byte",
       {{5, "257"}},
       {},
       "an exit code is one byte: the BBS sees 1",
       1},
      {"negative byte limit", {{7, "-5"}}, {}, "a negative byte limit", 1},
      {"byte limit without a part limit",
       {{7, "100000"}},
       {},
       "every 7plus message of more than 0 parts is over the limit",
       1},
      {"recipient with a space",
       {{9, "SYSOP, N0CALL"}},
       {},
       "recipient \" N0CALL\" holds a space",
       1},
      {"empty recipient", {{9, "SYSOP,,N0CALL"}}, {}, "an empty recipient", 1},
      {"own call upper case",
       {{10, "n0bbs"}},
       {},
       "\"N0BBS\"       \"n0bbs\"",
       0},
      {"comment after the own call",
       {{10, "N0BBS our call"}},
       {},
       "the whole line is the callsign",
       1},
      {"own call too long",
       {{10, std::string(81, 'X')}},
       {},
       "longer than 80 characters: only the first 80 are used",
       1},
      {"no import file", {{11, ""}}, {}, "reports go to standard output", 1},
      {"import file in a missing directory",
       {{11, "\\NOWHERE\\MAIL.IN"}},
       {},
       "its directory does not exist: no report can be written",
       1},
      {"flag that is a word",
       {{13, "yes"}},
       {},
       "\"yes\" is not 0 or 1: read as off",
       1},
      {"flag of two digits",
       {{15, "10"}},
       {},
       "\"10\" is not 0 or 1: read as on",
       1},
      {"empty flag", {{14, ""}}, {}, "empty: read as off", 1},
      {"flag after a space",
       {{16, " 1"}},
       {},
       "begins with a space: read as off",
       1},
      {"designator mode 2", {{19, "2"}}, {}, "check, full table  \"2\"", 0},
      {"designator mode 3",
       {{19, "3"}},
       {},
       "\"3\" is not 0, 1, 2 or 4: read as off",
       1},
      {"negative line minimum",
       {{25, "-1"}},
       {},
       "no message ever has too few lines",
       1},
      {"report level 21",
       {{27, "21"}},
       {},
       "21 (7plus limits, duplicates, words)",
       0},
      {"report level too high", {{27, "40"}}, {}, "outside 0 to 31", 1},
      {"reports without a recipient",
       {{27, "1"}, {9, ""}},
       {},
       "line 9 names no recipient",
       1},
      {"part directory present",
       {{31, "\\FBB\\MAIL\\ rest"}},
       {},
       "\"\\FBB\\MAIL\\\" (directory)",
       0},
      {"part directory missing",
       {{31, "\\FBB\\NOPE\\"}},
       {},
       "the directory does not exist: no part is copied",
       1},
      {"part file in a missing directory: only a missing file is made",
       {{31, "\\NOPE\\PARTS.IN"}},
       {},
       "its directory does not exist: no part is copied, and the message is "
       "judged all the same",
       1},
      {"part file that is a directory",
       {{31, "\\FBB\\MAIL"}},
       {},
       "cannot be opened (DOS error 5): no part is copied",
       1},
      {"part file that is missing is made by the first part",
       {{31, "\\FBB\\PARTS.IN"}},
       {},
       "No warnings.",
       0},
      {"7plus code 1, the parts copied",
       {{31, "\\FBB\\MAIL\\"}, {34, "1"}},
       {},
       "34 SevenPlusExitCode      1             \"1\"",
       0},
      {"7plus code with line 31 off: 7plus bulletins pass",
       {{34, "1"}},
       {},
       "warning: line 34 gives exit code 1 for 7plus content, but line 31 is "
       "off",
       1},
      {"7plus code with parts copied into a file",
       {{31, "\\FBB\\7PLUS.IN"}, {34, "1"}},
       {},
       "\nNo warnings.\n",
       0},
      {"parts copied into the BBS's import file",
       {{31, "\\FBB\\MAIL.IN"}},
       {},
       "    error: line 31 names the BBS's import file \\FBB\\MAIL.IN: each "
       "part copied there would come back as a new bulletin, be filtered, "
       "held and copied again without end, so the filter copies nothing "
       "there. Name a file of its own instead, such as \\FBB\\7plus.in\n"
       "\nFiles and lists\n",
       2},
      {"parts copied into the home's mail.in, line 11 elsewhere",
       {{11, "\\FBB\\REPORTS.IN"}, {31, "c:/fbb/mail.in"}},
       {},
       "1 error and 0 warnings, shown above.",
       2},
      {"parts copied into line 11's file",
       {{11, "\\FBB\\REPORTS.IN"}, {31, "\\FBB\\reports.in"}},
       {},
       "error: line 31 names the BBS's import file \\FBB\\reports.in",
       2},
      {"7plus code 3", {{34, "3"}}, {}, "\"Runtime error 003\"", 1},
      {"7plus code 4",
       {{34, "4"}},
       {},
       "\"4\" is not 0, 1, 2 or 3: read as off",
       1},
      {"realbad.wrd missing", {{24, "1"}}, {}, "without realbad.wrd", 1},
      {"noswapp.lst missing", {{32, "1"}}, {}, "without noswapp.lst", 1},
      {"word cut",
       {},
       {{"TELVANIX.WRD", {"abcdefghijklmnopq"}}},
       "only \"ABCDEFGHIJKLMNO\" is looked for",
       1},
      {"word list over its limit",
       {},
       {{"TELVANIX.WRD",
         [] {
           // Fills the list exactly to its limit of 250, so that the next word is the first one
           // too many. The lambda is called on the spot, since an initializer cannot append to the
           // vector.
           V v = Repeat("word", 250);
           // Differs from the other words so that the output shows which one survives. Word 251
           // takes place 250, hence "LAST" in the expected text. The other two limits behave
           // differently: realbad.wrd keeps its first 40 words and strip.lst its first 100
           // entries.
           v.push_back("last");
           return v;
         }()}},
       "251 words: only 250 are kept, and word 250 is the last of the file, "
       "\"LAST\"",
       1},
      {"a line of digits is no squeezed word",
       {{24, "1"}},
       {{"realbad.wrd", {"a-b-c-d-e-f-g-h-i-j-k-l", "12 34"}}},
       "realbad.wrd: found as \\FBB\\realbad.wrd, 1 squeezed words",
       1},
      {"squeezed word cut, warning",
       {{24, "1"}},
       {{"realbad.wrd", {"abcdefghijkl"}}},
       "only \"ABCDEFGHIJ\" is looked for",
       1},
      {"realbad.wrd over its limit",
       {{24, "1"}},
       {{"realbad.wrd", Repeat("word", 41)}},
       "41 words: only the first 40",
       1},
      {"strip line too long",
       {},
       {{"strip.lst", {std::string(81, 's')}}},
       "is longer than 80 characters: the rest is not read",
       1},
      {"strip entry cut",
       {},
       {{"strip.lst", {std::string(41, 's')}}},
       "is longer than 40 characters",
       1},
      {"strip list over its limit",
       {},
       {{"strip.lst", Repeat("x", 101)}},
       "101 line beginnings: only the first 100",
       1},
      {"empty wpkill.lst line",
       {},
       {{"wpkill.lst", {"NOAM", ""}}},
       "line 2 is empty: like \"*\", it redirects every white-pages update",
       1},
      // Every list is read as it stands: a line beginning with "#", a
      // comment in the BBS's own lists, is an entry here, and the check
      // says so.
      {"a # line in TELVANIX.WRD",
       {},
       {{"TELVANIX.WRD", {"# spam", "CASINO"}}},
       "warning: \"# spam\" begins with \"#\": the list has no comments, so "
       "it is read as the word \"# SPAM\"",
       1},
      {"a # line in realbad.wrd",
       {{24, "1"}},
       {{"realbad.wrd", {"# spam"}}},
       "it is read as the word \"SPAM\"",
       1},
      {"a # line in strip.lst",
       {{29, "1"}},
       {{"strip.lst", {"#NOTE"}}},
       "\"#NOTE\" begins with \"#\": the list has no comments, so it is read "
       "as a line beginning",
       1},
      {"a # line in wpkill.lst",
       {},
       {{"wpkill.lst", {"# areas", "EU"}}},
       "line 1, \"# areas\", begins with \"#\"",
       1},
      {"a # line in permit.to",
       {},
       {{"permit.to", {"#callers", "ALL"}}},
       "line 1, \"#callers\", begins with \"#\": the list has no comments, so "
       "it is read as an entry",
       1},
      {"lists counted",
       {},
       {{"noswapp.lst", {"WW", "EU"}}, {"permit.to", {"ALL"}}},
       "noswapp.lst: found as \\FBB\\noswapp.lst, 2 protected areas",
       0},
  };
  // The checks in the loop are EXPECT, not ASSERT, so a failing row does not hide the results of
  // the rows after it.
  for (const Case& c : cases) {
    // Made anew for each row, so that files of one row do not count in the next. The last row
    // expects 0, which a "#" line left in wpkill.lst would turn into 1.
    testing_bbs::BbsTree tree;
    // The base must draw no warning of its own: "lists counted" changes no line and still expects
    // 0.
    Config config = Sound();
    // Replaces whole lines and leaves the others as Sound() gives them.
    for (const auto& [line, text] : c.changes) config[line] = text;
    tree.Config(config);
    // The configuration and the lists must be in place before the run, which reads them from the
    // tree.
    for (const auto& [name, lines] : c.files) tree.Lines(name, lines);
    // Without this, text of an earlier row could satisfy a later one: "No warnings." is expected
    // by more than one row and would still be found after a run that did warn.
    console_.clear();
    // Run without "--quiet", because several rows look for notes and plain lines such as "2
    // protected areas", which Report does not print when quiet.
    EXPECT_EQ(RunTelvanix({"TELVANIX", "--check"}, tree.Env()), c.code)
        << c.what << "\n"
        << console_;
    // Searches for the text anywhere in the output. The tree's root is handed over so that the
    // rows can be written with paths such as \FBB\realbad.wrd, wherever the tree was made.
    EXPECT_NE(
        testing_bbs::WithoutHostPaths(console_, tree.root()).find(c.expect),
        std::string::npos)
        << c.what << "\n"
        << console_;
  }
}

}  // namespace
}  // namespace filter
