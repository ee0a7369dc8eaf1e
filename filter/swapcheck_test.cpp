// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/swapcheck.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/host.h"
#include "filter/testing/filter_run.h"
#include "filter/verdict.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// Tests the address swap check at three levels: the capture of an area from the "To:" line, the
// comparison of that area with the record's and the two lists, and whole filter runs. The capture
// and comparison tests fill the settings, state and results by hand, so each step is tried without
// the one before it. The whole runs go through the fixture's configuration, lists and record, and
// show where the check stands among the other verdicts.
class SwapRun : public filter_testing::WholeRun {};

using filter_testing::kBaseConfig;
using filter_testing::Lines;
using filter_testing::With;

// An empty `area` means that nothing was captured.
TEST(CaptureAtTarget, TakesTheAreaOfTheFirstToLineThatNamesOne) {
  struct Case {
    const char* what;
    Lines lines;
    const char* area;
    // Rows that leave out the last two members get a bulletin with the check on. The "check off"
    // row has to repeat 'B' to reach `swap_check`.
    char type = 'B';
    bool swap_check = true;
  } cases[] = {
      {"spaces are kept", {"To: ALL @ WW"}, " WW"},
      {"cut at the first dot", {"To: ALL@N0BBS.#NCA.CA.USA.NA"}, "N0BBS"},
      {"a To: line without @ is passed over", {"To: ALL", "To: ALL@WW"}, "WW"},
      {"an empty value leaves it to a later line",
       {"To: ALL@", "To: ALL@EU"},
       "EU"},
      {"only the first value counts", {"To: ALL@WW", "To: ALL@EU"}, "WW"},
      {"after the first @", {"To: A@B@C.D"}, "B@C"},
      {"To: in other letter case", {"to: ALL@WW", "TO: ALL@WW"}, ""},
      {"To: not at the start", {" To: ALL@WW"}, ""},
      {"not a bulletin", {"To: ALL@WW"}, "", 'P'},
      {"check off", {"To: ALL@WW"}, "", 'B', false},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.swap_check = c.swap_check;
    RunState state;
    state.message_type = c.type;
    ScanResults results;
    // All lines of a row share one `results`, since a value already captured is what stops later
    // lines. "To: ALL@" leaves the field empty, so "To: ALL@EU" after it still yields "EU".
    for (const std::string& line : c.lines) {
      CaptureAtTarget(settings, state, line, results);
    }
    EXPECT_EQ(results.swap_at_field, c.area) << c.what;
  }
}

struct SwapCase {
  const char* what;
  // Must come to "WW" once upper-cased and without spaces, as " w w " does: the loop expects that
  // form after every row.
  const char* text_area;  // as captured from the text
  const char* route;      // the record's @ field
  const char* to;         // the record's addressee
  // For both lists, nullopt writes no file, while empty Lines write a list without entries.
  std::optional<Lines> noswapp;
  std::optional<Lines> permit;
  bool ok;
};

TEST(SwapCheck, ProtectedAreasThatDiffer) {
  const SwapCase cases[] = {
      // WW in the list would fail the check, had the areas been compared
      // with it.
      {"the same area", " WW", "WW", "ALL", Lines{"WW"}, Lines{}, true},
      {"the same area once spaces are gone", "W W", "W W", "ALL", Lines{"WW"},
       Lines{}, true},
      {"text area protected", "WW", "EU", "ALL", Lines{"WW"}, Lines{}, false},
      {"record area protected", "WW", "EU", "ALL", Lines{"XX", "EU"}, Lines{},
       false},
      {"addressee permitted", "WW", "EU", "ALL", Lines{"WW"}, Lines{"all"},
       true},
      {"permitted addressee written with spaces", "WW", "EU", "ALL",
       Lines{"WW"}, Lines{"A L L"}, true},
      {"neither area protected", "WW", "EU", "ALL", Lines{"XX"}, Lines{}, true},
      {"list entry in lower case with a space", "WW", "EU", "ALL", Lines{"w w"},
       Lines{}, false},
      {"text area in lower case with spaces", " w w ", "EU", "ALL", Lines{"WW"},
       Lines{}, false},
      {"no noswapp.lst", "WW", "EU", "ALL", std::nullopt, Lines{"ALL"}, true},
      {"no permit.to", "WW", "EU", "ALL", Lines{"WW"}, std::nullopt, false},
      {"an empty line protects nothing", "WW", "EU", "ALL", Lines{"", "XX"},
       Lines{}, true},
      {"a record area in lower case differs", "WW", "ww", "ALL", Lines{"WW"},
       Lines{}, false},
      {"a record addressee in lower case is never permitted", "WW", "EU", "all",
       Lines{"WW"}, Lines{"ALL"}, false},
  };
  for (const SwapCase& c : cases) {
    // A new tree for each row, so that no list of an earlier row is still there.
    testing_bbs::BbsTree tree;
    tree.Record(0, {c.route, "N0CALL", c.to, "BID", "title"});
    if (c.noswapp) tree.Lines("noswapp.lst", *c.noswapp);
    if (c.permit) tree.Lines("permit.to", *c.permit);
    const common::Host host = common::DosHost(tree.Env());
    // Not read beforehand: SwapCheck has to read the record itself.
    DirRecord record(host);
    RunState state;
    state.bbs_home = host.home;
    ScanResults results;
    results.swap_at_field = c.text_area;
    SwapCheck(Settings(), state, results, record);
    EXPECT_EQ(state.swap_ok, c.ok) << c.what;
    // The form the swap report quotes.
    EXPECT_EQ(results.swap_at_field, "WW") << c.what;
  }
}

// The captured " w w" is quoted as "WW", but the record's "E U" keeps its space in the report,
// although the comparison drops it.
TEST(SwapCheck, ReportQuotesBothAreas) {
  testing_bbs::BbsTree tree;
  tree.Record(0, {"E U", "N0CALL", "ALL", "BID", "title"});
  tree.Lines("noswapp.lst", {"WW"});
  const common::Host host = common::DosHost(tree.Env());
  DirRecord record(host);
  Settings settings;
  settings.swap_check = true;
  settings.report_swap = true;
  settings.swap_exit_code = 15;
  RunState state;
  state.bbs_home = host.home;
  state.message_type = 'B';
  ScanResults results;
  results.swap_at_field = " w w";
  EXPECT_EQ(Verdict(settings, state, results, record), 15);
  EXPECT_EQ(state.report_text,
            "@ field may have been swapped maliciously.\r\n"
            "@ field was: WW @ field is now: E U");
}

TEST_F(SwapRun, SwappedBulletinGetsTheSwapExitCode) {
  const filter_testing::Config config = With(kBaseConfig, {{32, "1"}});
  tree_.Lines("noswapp.lst", {"WW"});
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  tree_.Record(0, {"EU", "N0CALL", "ALL", "BID", "title"});
  // The capture cuts "WW.EURO" to "WW", which differs from the record's "EU" and is listed, hence
  // 15.
  const Lines swapped = {"R:970603/1234Z @:N0BBS", "To: ALL@WW.EURO", "text"};
  EXPECT_EQ(RunMessage(config, swapped), 15);
  // Only a message that is still clean is checked.
  Lines bad = swapped;
  // "BAD" is in TELVANIX.WRD, so the word verdict 11 comes before the swap's 15.
  bad.push_back("BAD");
  EXPECT_EQ(RunMessage(config, bad), 11);
  // Neither captured nor checked: personal mail, or the check off.
  EXPECT_EQ(RunMessage(config, swapped, "P"), 0);
  EXPECT_EQ(RunMessage(kBaseConfig, swapped), 0);
  // Written last because it stays in the tree: any earlier and the run expecting 15 would pass the
  // message.
  tree_.Lines("permit.to", {"ALL"});
  EXPECT_EQ(RunMessage(config, swapped), 0);
}

}  // namespace
}  // namespace filter
