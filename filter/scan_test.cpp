// SPDX-License-Identifier: GPL-3.0-or-later
// The scan's per-line tests through whole runs: each looks at a line only
// where the bytes or the first letter it needs are there, so the rows put
// those texts in either letter case, in part, and at the edges of the line.
#include "filter/scan.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "filter/testing/filter_run.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::kBaseConfig;
using filter_testing::With;
using V = filter_testing::Lines;

// Sends small messages through complete filter runs and checks the code each run returns together
// with what it leaves on disk: the ARRL counter file in one test, the message file in the other.
// Both tests walk a table of rows, and the near misses in it matter as much as the hits. All rows
// of a test work in the same file tree, so a file left by one row is still there for the next.
class ScanRun : public filter_testing::WholeRun {};

TEST_F(ScanRun, TestsOfTextsInTheLine) {
  // Each pair is a line number of the configuration file and the text for that line, so a config
  // differs from the base only in the tests it switches on.
  const Config arrl = With(kBaseConfig, {{14, "1"}});
  const Config bidchk = With(kBaseConfig, {{33, "1"}});
  const Config binary = With(kBaseConfig, {{34, "3"}});
  // The escaped text is \FBB\7PLUS\, which is longer than two characters and ends in a backslash,
  // so parts are copied and into a directory. The start-line rows expect the 1 given here, the
  // binary marker row the 3 given above.
  const Config part = With(kBaseConfig, {{31, "\\FBB\\7PLUS\\"}, {34, "1"}});
  struct Case {
    const char* what;
    Config config;
    V lines;
    const char* type;
    int code;
    // Left false, this still checks something: the row then requires that no counter file was
    // made.
    bool arrl_counted = false;
  } cases[] = {
      {"an ARRL bulletin", arrl, {"QST de W1AW"}, "B", 0, true},
      {"an ARRL bulletin in lower case",
       arrl,
       {"x", "qst de w1aw"},
       "B",
       0,
       true},
      {"QST and W1AW on two lines", arrl, {"QST", "W1AW"}, "B", 0},
      {"QST and W1AX", arrl, {"QST de W1AX"}, "B", 0},
      {"QST and WIAW", arrl, {"QST de WIAW"}, "B", 0},
      {"an ARRL text in personal mail", arrl, {"QST de W1AW"}, "P", 0},
      {"a BID check request", bidchk, {"BIDCHK Q0XYZ BY N0CALL"}, "B", 2},
      {"a BID check request in lower case",
       bidchk,
       {"bidchk q0xyz by n0call"},
       "B",
       2},
      {"a BID check request with O for 0",
       bidchk,
       {"BIDCHK QOXYZ BY N0CALL"},
       "B",
       0},
      {"a BID check request without X",
       bidchk,
       {"BIDCHK Q0YZ BY N0CALL"},
       "B",
       0},
      {"a BID check request in personal mail",
       bidchk,
       {"BIDCHK Q0XYZ BY N0CALL"},
       "P",
       0},
      {"a binary marker", binary, {"text", "x.{BM-1234-C64}"}, "B", 3},
      {"a binary marker without its closing brace",
       binary,
       {"text", "x.{BM-1234-C64"},
       "B",
       0},
      {"a binary marker in lower case is none",
       binary,
       {"text", "x.{bm-1234-c64}"},
       "B",
       0},
      {"a 7plus start line", part, {"text", "go_7+. 001 of 001 X.7PL"}, "B", 1},
      {"a text start line", part, {"text", "go_text. X.TXT"}, "B", 1},
      {"a start line without its underscore",
       part,
       {"text", "go7+. 001 of 001 X.7PL"},
       "B",
       0},
  };
  for (const Case& c : cases) {
    // Without this, the file counted by an ARRL row would still exist when the next row expects
    // none.
    std::remove(tree_.Host("FBB/arrlbul.cnt").c_str());
    EXPECT_EQ(RunMessage(c.config, c.lines, c.type), c.code) << c.what;
    EXPECT_EQ(tree_.Exists("FBB/arrlbul.cnt"), c.arrl_counted) << c.what;
  }
}

// Lines known by their first letters: header lines change their
// designators, routing lines are corrected, and sender lines compared;
// lines that only look alike stay as they are.
TEST_F(ScanRun, TestsOfLinesByTheirFirstLetters) {
  const Config rewrite = With(kBaseConfig, {{19, "2"}, {26, "1"}, {29, "1"}});
  struct Case {
    const char* what;
    V lines;
    const char* to;
    // The two forwarding rows differ only in the case of the R: "R:" inside the text gives 14,
    // while "r:" gives 0 although it is written out as "R:". The test must therefore judge the
    // line as read, not as corrected.
    int code;
    // The whole message expected afterwards, equal to `lines` where nothing may change.
    // Replacements keep the letter case: ".NOAM" becomes ".NA" and ".noam" becomes ".na".
    V rewritten;
  } cases[] = {
      {"header lines",
       {"From: a@b.NOAM", "To: c@d.EURO", "Reply-To: e@f.ASIA",
        "Resent-From: g@h.noam", "To  : i@j.SOAM", "x.NOAM"},
       "ALL",
       0,
       {"From: a@b.NA", "To: c@d.EU", "Reply-To: e@f.AS", "Resent-From: g@h.na",
        "To  : i@j.SA", "x.NOAM"}},
      {"look-alikes of header lines",
       {"from: a@b.NOAM", "Fro: c@d.NOAM", "TO: e@f.NOAM", " From: g@h.NOAM"},
       "ALL",
       0,
       {"from: a@b.NOAM", "Fro: c@d.NOAM", "TO: e@f.NOAM", " From: g@h.NOAM"}},
      {"every line of a white-pages message",
       {"x.NOAM", "From: a@b.EURO"},
       "WP",
       0,
       {"x.NA", "From: a@b.EU"}},
      {"a routing line in lower case",
       {"r:970603/1234Z @:DB0AAA.#BAY.DEU.EURO", "text"},
       "ALL",
       0,
       {"R:970603/1234Z @:DB0AAA.#BAY.DEU.EU", "text"}},
      {"a forwarding header inside the text",
       {"text", "R:970603/1234Z @:X"},
       "ALL",
       14,
       {"text", "R:970603/1234Z @:X"}},
      {"a forwarding header in lower case inside the text: only corrected",
       {"text", "r:970603/1234Z @:X"},
       "ALL",
       0,
       {"text", "R:970603/1234Z @:X"}},
      {"sender lines that disagree",
       {"From: A@B", "de  C @ D", "x"},
       "ALL",
       14,
       {"From: A@B", "de  C @ D", "x"}},
      {"sender lines with a capital De",
       {"From: A@B", "De  C @ D", "x"},
       "ALL",
       0,
       {"From: A@B", "De  C @ D", "x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunMessage(rewrite, c.lines, "B", "N0CALL", c.to), c.code)
        << c.what;
    // Comparing the complete file, with its CR LF line ends, also catches a line that was lost,
    // added or moved.
    EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"),
              testing_bbs::CrLf(c.rewritten))
        << c.what;
  }
}

}  // namespace
}  // namespace filter
