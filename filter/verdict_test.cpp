// SPDX-License-Identifier: GPL-3.0-or-later
// Which verdict wins: whole filter runs, in-process, one case a row.
#include "filter/verdict.h"

#include <gtest/gtest.h>

#include "filter/testing/filter_run.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::With;
using V = filter_testing::Lines;

// Runs the whole filter on one message per table row and compares its exit code, which shows the
// rule that wins when several apply. ExitCode writes the row's word lists, if it has any, and
// record 0, then lets RunMessage run the row's message under kBase with the row's changed lines
// laid over it. Nothing but the exit code is checked, so a row that expects 0 does not show why
// the message passed.
const Config& kBase = filter_testing::kBaseConfig;

// Adds nothing to WholeRun; it is the local name that VerdictTest joins with the parameter
// interface.
class FilterRun : public filter_testing::WholeRun {};

const V kRouted = {"R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:BID1",
                   "Hello all,", "a plain bulletin."};

// One row, filled by position. The fields words, realbad and lines have the same type, so swapping
// two of them brings no error from the compiler; an unused list is written as {}.
struct VerdictCase {
  const char* what;
  Config config;  // changes to kBase
  V words;        // TELVANIX.WRD
  V realbad;      // realbad.wrd, empty: no file
  V lines;
  int exit_code;
  // An ordinary bulletin by default. A row that needs another recipient has to give type and
  // sender too, as the one with "B", "N0BBS", "WP" does.
  const char* type = "B";
  const char* from = "N0CALL";
  const char* to = "ALL";
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of VerdictCase; a failure then shows the row's description instead of the raw bytes of the
// struct.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.what; }

// FilterRun brings the tree and the run, WithParamInterface brings GetParam. GoogleTest builds a
// new fixture object for each row, so rows do not depend on their order.
class VerdictTest : public FilterRun,
                    public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, ExitCode) {
  const VerdictCase& c = GetParam();
  // An empty list writes no file at all, which is not the same case as an empty file.
  if (!c.words.empty()) tree_.Lines("TELVANIX.WRD", c.words);
  if (!c.realbad.empty()) tree_.Lines("realbad.wrd", c.realbad);
  // The title holds none of the listed words BAD, CAT and KIVO, so a word verdict has to come from
  // the message text.
  tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "A plain title"});
  EXPECT_EQ(RunMessage(With(kBase, c.config), c.lines, c.type, c.from, c.to),
            c.exit_code);
}

// A routing line, `n` numbered text lines, then `last`.
V Numbered(int n, const std::string& last) {
  V lines = {"R:970603/1234Z @:N0BBS"};
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back(last);
  return lines;
}

// Rows where two rules apply fix their order: a listed word beats a squeezed one (11, not 12), a
// duplicate beats a word (14, not 11), too few lines beat a duplicate (13, not 14), the 7plus
// limit beats 7plus content (16, not 3), and the release marker passes a message with too few
// lines and a listed word. Other rows mark the edge of one rule: " CAT " in quotes keeps its
// blanks, so it is not found in "concatenate" but is found in "cat", because the line is padded
// before the test.
INSTANTIATE_TEST_SUITE_P(
    Ladder, VerdictTest,
    ::testing::Values(
        VerdictCase{"clean", {}, {"BAD"}, {}, kRouted, 0},
        VerdictCase{"listed word", {}, {"BAD"}, {}, {"this is BAD."}, 11},
        VerdictCase{"listed word, lower case", {}, {"bad"}, {}, {"so bad"}, 11},
        VerdictCase{"quoted word needs its spaces",
                    {},
                    {"\" CAT \""},
                    {},
                    {"concatenate"},
                    0},
        VerdictCase{"quoted word at the edge of the padded line",
                    {},
                    {"\" CAT \""},
                    {},
                    {"cat"},
                    11},
        VerdictCase{"word in a routing line, R: lines not tested",
                    {},
                    {"BAD"},
                    {},
                    {"R:970603/1234Z @:BAD", "r:970603/1234Z @:BAD", "ok"},
                    0},
        VerdictCase{"word in a routing line, R: lines tested",
                    {{20, "1"}},
                    {"BAD"},
                    {},
                    {"r:970603/1234Z @:BAD", "ok"},
                    11},
        VerdictCase{"own messages are not word-tested",
                    {},
                    {"BAD"},
                    {},
                    {"BAD"},
                    0,
                    "B",
                    "n0bbs"},
        VerdictCase{"own messages tested when asked",
                    {{13, "1"}},
                    {"BAD"},
                    {},
                    {"BAD"},
                    11,
                    "B",
                    "n0bbs"},
        VerdictCase{
            "squeezed word", {{24, "1"}}, {}, {"cat"}, {"a c.a-t here"}, 12},
        VerdictCase{"squeezed word with doubled letters",
                    {{24, "1"}},
                    {},
                    {"cat"},
                    {"C A A T"},
                    12},
        VerdictCase{"a digit keeps squeezed letters apart",
                    {{24, "1"}},
                    {},
                    {"cat"},
                    {"c4t"},
                    0},
        VerdictCase{"realbad not switched on", {}, {}, {"cat"}, {"cat"}, 0},
        VerdictCase{"both lists: the listed word counts",
                    {{24, "1"}},
                    {"CAT"},
                    {"cat"},
                    {"cat"},
                    11},
        VerdictCase{"too few lines", {{25, "5"}}, {}, {}, kRouted, 13},
        VerdictCase{"too few lines, bulletins only, personal message",
                    {{25, "5"}, {30, "1"}},
                    {},
                    {},
                    kRouted,
                    0,
                    "P"},
        VerdictCase{"too few lines from the BBS to WP",
                    {{25, "5"}},
                    {},
                    {},
                    kRouted,
                    0,
                    "B",
                    "N0BBS",
                    "WP"},
        VerdictCase{"routing line without a slash",
                    {{26, "1"}},
                    {},
                    {},
                    {"R:970603 @:N0BBS", "text"},
                    14},
        VerdictCase{"routing line with its slash too early",
                    {{26, "1"}},
                    {},
                    {},
                    {"R:9706/03 @:N0BBS", "text"},
                    14},
        VerdictCase{"no duplicate check for personal mail",
                    {{26, "1"}},
                    {},
                    {},
                    {"R:970603 @:N0BBS", "text"},
                    0,
                    "P"},
        VerdictCase{
            "two different BIDs",
            {{26, "1"}},
            {},
            {},
            {"R:970603/1234Z @:A $:ONE", "R:970603/1234Z @:B $:TWO", "x"},
            14},
        VerdictCase{
            "the same BID twice",
            {{26, "1"}},
            {},
            {},
            {"R:970603/1234Z @:A $:BID1", "R:970603/1234Z @:B $:BID1", "x"},
            0},
        VerdictCase{"an empty BID first, then a BID",
                    {{26, "1"}},
                    {},
                    {},
                    {"R:970603/1234Z @:A $:", "R:970603/1234Z @:B $: #:1",
                     "R:970603/1234Z @:C $:TWO", "x"},
                    0},
        VerdictCase{"forwarded header inside the text",
                    {{26, "1"}},
                    {},
                    {},
                    {"text", "R:970603/1234Z @:N0BBS"},
                    14},
        VerdictCase{"sender lines that disagree",
                    {{26, "1"}},
                    {},
                    {},
                    {"From: N0CALL@N0BBS", "de  N0CALL @ N0BBS", "x"},
                    14},
        VerdictCase{"sender lines that differ in spacing and digits",
                    {{26, "1"}},
                    {},
                    {},
                    {"From: N0CALL@N0BBS", "From: N 1 CALL @ N0BBS", "x"},
                    0},
        VerdictCase{"early mail header keeps a duplicate sign quiet",
                    {{26, "1"}},
                    {},
                    {},
                    {"text", "Date: today", "R:970603/1234Z @:N0BBS"},
                    0},
        VerdictCase{"an early header does not excuse two BIDs",
                    {{26, "1"}},
                    {},
                    {},
                    {"R:970603/1234Z @:A $:ONE", "R:970603/1234Z @:B $:TWO",
                     "Date: today"},
                    14},
        VerdictCase{"a word and a duplicate: the duplicate counts",
                    {{26, "1"}},
                    {"BAD"},
                    {},
                    {"R:970603 @:X", "BAD"},
                    14},
        VerdictCase{"too few lines and a duplicate: too few lines counts",
                    {{25, "5"}, {26, "1"}},
                    {},
                    {},
                    {"R:970603 @:X", "x"},
                    13},
        VerdictCase{"binary content in a bulletin",
                    {{34, "3"}},
                    {},
                    {},
                    {"text", "x.{BM-1234-C64}"},
                    3},
        VerdictCase{"a 7plus part in a bulletin",
                    {{31, "\\FBB\\7PLUS\\"}, {34, "1"}},
                    {},
                    {},
                    {"text", "go_7+. 001 of 001 X.7PL", "code"},
                    1},
        VerdictCase{"a go_ line with the copy off is no 7plus content",
                    {{31, "-"}, {34, "1"}},
                    {},
                    {},
                    {"text", "go_7+. 001 of 001 X.7PL", "code"},
                    0},
        VerdictCase{"binary content, no code set",
                    {},
                    {},
                    {},
                    {"text", "x.{BM-1234-C64}"},
                    0},
        VerdictCase{"binary content in personal mail",
                    {{34, "3"}},
                    {},
                    {},
                    {"text", "x.{BM-1234-C64}"},
                    0,
                    "P"},
        VerdictCase{"over the 7plus byte limit",
                    {{7, "10"}, {34, "3"}},
                    {},
                    {},
                    {"text", "x.{BM-1234-C64}", "more than ten bytes"},
                    16},
        VerdictCase{"a part limit below zero, no 7plus content",
                    {{7, "10"}, {8, "-1"}},
                    {},
                    {},
                    kRouted,
                    0},
        VerdictCase{"a part limit below zero, a 7plus part",
                    {{7, "10"}, {8, "-1"}, {31, "\\FBB\\7PLUS\\"}},
                    {},
                    {},
                    {"text", "go_7+. 001 of 001 X.7PL"},
                    16},
        VerdictCase{"no 7plus limit with a limit of 0",
                    {{7, "0"}, {8, "0"}},
                    {},
                    {},
                    {"text", "x.{BM-1234-C64}", "more text"},
                    0},
        VerdictCase{"a bulletin that asks for a BID check",
                    {{33, "1"}},
                    {},
                    {},
                    {"BIDCHK Q0XYZ BY N0CALL"},
                    2},
        VerdictCase{"a quoted BID check request",
                    {{33, "1"}},
                    {},
                    {},
                    {">BIDCHK Q0XYZ BY N0CALL"},
                    0},
        VerdictCase{"a mail header in text line 3",
                    {{26, "1"}},
                    {},
                    {},
                    [] {
                      // Built in a lambda that is called on the spot, since the list takes two
                      // steps and the row needs a single value.
                      V v = Numbered(2, "Date: today");
                      v.push_back("R:970603/1234Z @:N0BBS");
                      return v;
                    }(),
                    0},
        VerdictCase{"a mail header in text line 45 is no early header",
                    {{26, "1"}},
                    {},
                    {},
                    [] {
                      V v = Numbered(44, "Date: today");
                      v.push_back("R:970603/1234Z @:N0BBS");
                      return v;
                    }(),
                    14},
        VerdictCase{"a message shorter than 22 bytes carries no marker",
                    {{20, "1"}},
                    {"KIVO"},
                    {},
                    {"R:980214/0905Z @:KIVO"},
                    11},
        VerdictCase{"a released message passes",
                    {{25, "5"}, {26, "1"}},
                    {"BAD"},
                    {},
                    {"R:980214/0905Z @:KIVO [KIVO 1.0]", "BAD", "R:9 x"},
                    0}));

}  // namespace
}  // namespace filter
