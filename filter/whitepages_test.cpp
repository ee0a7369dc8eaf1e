// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/whitepages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/host.h"
#include "filter/testing/filter_run.h"
#include "filter/verdict.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// Checks the white-pages redirect by its exit code and by the bytes left in the message directory.
// Most tests lay out list files and records in a temporary BBS tree, run a whole message through
// the filter, and read the route back with RouteOf. One test calls Verdict directly instead,
// because it has to look at the run state afterwards. Records are written before each run, since a
// redirect changes them on disk.
class WhitePagesRun : public filter_testing::WholeRun {};

using filter_testing::Config;
using filter_testing::kBaseConfig;
using filter_testing::Lines;
using filter_testing::With;

const Lines kUpdate = {"R:970603/1234Z @:N0BBS", "On 970603 N0CALL @ N0BBS"};

// The @ field of record `number` as the BBS would read it.
std::string RouteOf(const testing_bbs::BbsTree& tree, int number) {
  const common::RecordLayout layout;
  std::string file = tree.Read("FBB/system/dirmes.sys");
  std::string field = file.substr(
      number * layout.record_size + layout.route_offset, layout.route_width);
  // With no zero byte in the field, find gives npos and substr returns the full width, so a route
  // that fills the field is still read whole.
  return field.substr(0, field.find('\0'));
}

// The last three members have defaults, so a case names a sender, recipient or own call only when
// it departs from an ordinary update. They are filled by position: setting own_call means giving
// from and to as well.
struct WpCase {
  const char* what;
  const char* title;
  const char* route;
  std::optional<Lines> wpkill;  // nullopt: no wpkill.lst
  int exit_code;
  const char* route_after;
  const char* from = "N0CALL";
  const char* to = "WP";
  std::string own_call = "N0BBS";
};

class WhitePages : public WhitePagesRun,
                   public ::testing::WithParamInterface<WpCase> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of WpCase;
// a failing case is then shown by its description.
void PrintTo(const WpCase& c, std::ostream* os) { *os << c.what; }

TEST_P(WhitePages, RedirectsListedUpdates) {
  const WpCase& c = GetParam();
  if (c.wpkill) tree_.Lines("wpkill.lst", *c.wpkill);
  // Record 0 is a decoy that would itself qualify under a star entry, so a step that used the
  // wrong record number would show up in the last check.
  tree_.Record(0, {"WW", "N0CALL", "WP", "BID0", "WP Update"});
  tree_.Record(1, {c.route, "N0CALL", "WP", "BID1", c.title});
  EXPECT_EQ(RunMessage(With(kBaseConfig, {{10, c.own_call}}), kUpdate, "P",
                       c.from, c.to, "1"),
            c.exit_code);
  EXPECT_EQ(RouteOf(tree_, 1), c.route_after);
  EXPECT_EQ(RouteOf(tree_, 0), "WW");  // only the message's own record
}

// Five characters more than the 40 that its case expects to find in the field.
const std::string kLongCall(45, 'K');

// Exit code 1 goes with a rewritten route, 0 with the route as it was. In the long-line case, NOAM
// stands after 80 other characters: were the tail read as a line of its own, it would hit and the
// case would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhitePages,
    ::testing::Values(
        WpCase{"listed area, title in lower case", "wp update of 970603",
               "NOAM", Lines{"NOAM"}, 1, "N0BBS"},
        WpCase{"an entry is a beginning", "WP UPDATE", "NOAM", Lines{"NO"}, 1,
               "N0BBS"},
        WpCase{"a later entry hits", "WP UPDATE", "NOAM.NA",
               Lines{"EU", "noam"}, 1, "N0BBS"},
        WpCase{"an area in lower case", "WP UPDATE", "noam", Lines{"NOAM"}, 1,
               "N0BBS"},
        WpCase{"a star lists every area", "WP UPDATE", "EU", Lines{"*"}, 1,
               "N0BBS"},
        WpCase{"so does an empty line", "WP UPDATE", "EU", Lines{"XX", ""}, 1,
               "N0BBS"},
        WpCase{"an entry longer than the area", "WP UPDATE", "NOAM",
               Lines{"NOAMX"}, 0, "NOAM"},
        WpCase{"the rest of a long line is no entry", "WP UPDATE", "NOAM",
               Lines{std::string(80, 'X') + "NOAM"}, 0, "NOAM"},
        WpCase{"the area is already the own call", "WP UPDATE", "n0bbs",
               Lines{"*"}, 0, "n0bbs"},
        WpCase{"no area", "WP UPDATE", "", Lines{"*"}, 0, ""},
        WpCase{"another title", "WP LIST", "NOAM", Lines{"*"}, 0, "NOAM"},
        WpCase{"no wpkill.lst", "WP UPDATE", "NOAM", std::nullopt, 0, "NOAM"},
        WpCase{"from the BBS itself", "WP UPDATE", "NOAM", Lines{"*"}, 0,
               "NOAM", "n0bbs"},
        WpCase{"not addressed to WP", "WP UPDATE", "NOAM", Lines{"*"}, 0,
               "NOAM", "N0CALL", "ALL"},
        WpCase{"an own call too long for the field is cut to 40", "WP UPDATE",
               "NOAM", Lines{"*"}, 1,
               "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK", "N0CALL", "WP",
               kLongCall}));

TEST_F(WhitePagesRun, WhitePagesRewriteChangesOnlyTheAtFieldBytes) {
  const common::RecordLayout layout;
  // Three records with no zero byte anywhere, record 1 an update for NOAM.EU.
  std::string file(3 * layout.record_size, '\0');
  // The values run from 1 to 251 (1, 8, 15 and so on), never zero, so any stray write or padding
  // with zeros shows in the comparison.
  for (std::size_t i = 0; i < file.size(); ++i) {
    file[i] = static_cast<char>(1 + (i * 7) % 251);
  }
  const std::size_t start = layout.record_size;
  const std::string route = "NOAM.EU";
  const std::string title = "WP Update";
  // The count replaced equals the length put in, here 8 bytes for seven letters and the zero, so
  // the later fields and records keep their offsets.
  file.replace(start + layout.route_offset, route.size() + 1, route + '\0');
  file.replace(start + layout.title_offset, title.size() + 1, title + '\0');
  tree_.Write("FBB/system/dirmes.sys", file);
  tree_.Lines("wpkill.lst", {"NOAM"});

  EXPECT_EQ(RunMessage(kBaseConfig, kUpdate, "P", "N0CALL", "WP", "1"), 1);
  // N0BBS and a zero byte; what stood behind them in the field stays.
  std::string expected = file;
  // The explicit length 6 keeps the zero byte in the string. The old NOAM.EU and its zero become
  // N0BBS, a zero, then the old U and its zero.
  expected.replace(start + layout.route_offset, 6, std::string("N0BBS\0", 6));
  EXPECT_EQ(tree_.Read("FBB/system/dirmes.sys"), expected);
}

TEST_F(WhitePagesRun, RedirectedUpdateEndsWithOneWhateverElseWasFound) {
  tree_.Lines("wpkill.lst", {"*"});
  tree_.Lines("TELVANIX.WRD", {"BAD"});
  tree_.Lines("noswapp.lst", {"WW"});
  tree_.Record(0, {"EU", "N0CALL", "WP", "BID", "WP UPDATE"});
  const Config config = With(kBaseConfig, {{32, "1"}});
  // A listed word before the step; a swapped area after it.
  EXPECT_EQ(RunMessage(config, {"BAD"}, "B", "N0CALL", "WP"), 1);
  // The first run left N0BBS in the record, which would now count as the own call and end the step
  // early, so the foreign area is put back.
  tree_.Record(0, {"EU", "N0CALL", "WP", "BID", "WP UPDATE"});
  EXPECT_EQ(RunMessage(config, {"To: WP@WW", "text"}, "B", "N0CALL", "WP"), 1);
  EXPECT_EQ(RouteOf(tree_, 0), "N0BBS");
}

TEST(WhitePagesStep, NoLaterStepOfTheVerdictJudgesARedirectedUpdate) {
  testing_bbs::BbsTree tree;
  tree.Lines("wpkill.lst", {"*"});
  tree.Lines("noswapp.lst", {"WW"});
  tree.Record(0, {"EU", "N0CALL", "WP", "BID", "WP UPDATE"});
  const common::Host host = common::DosHost(tree.Env());
  DirRecord record(host);
  Settings settings;
  settings.own_call = "N0BBS";
  settings.swap_check = true;
  settings.report_swap = true;
  // With 100 bytes found against a limit of 10, and a swapped area that noswapp.lst names, both
  // later reports would have grounds to start if the verdict went on.
  settings.seven_plus_max_bytes = 10;
  settings.report_seven_plus = true;
  RunState state;
  state.bbs_home = host.home;
  state.message_type = 'B';
  state.sender = "N0CALL";
  state.recipient = "WP";
  ScanResults results;
  results.swap_at_field = "WW";
  results.seven_plus_bytes = 100;
  EXPECT_EQ(Verdict(settings, state, results, record), 1);
  // Neither the swap report nor the 7plus one is under way.
  EXPECT_EQ(state.report_text, "");
  EXPECT_EQ(RouteOf(tree, 0), "N0BBS");
}

TEST_F(WhitePagesRun, WhitePagesRewriteFailureIsARuntimeError) {
  tree_.Lines("wpkill.lst", {"*"});
  tree_.Record(0, {"NOAM", "N0CALL", "WP", "BID", "WP UPDATE"});
  const std::string before = tree_.Read("FBB/system/dirmes.sys");
  // Read-only mode lets the step read the record and find the hit, so that the failure comes at
  // the rewrite. The test needs an ordinary user, since root is not held back by mode bits.
  ASSERT_EQ(chmod(tree_.Host("FBB/system/dirmes.sys").c_str(), 0444), 0);
  EXPECT_EQ(RunMessage(kBaseConfig, kUpdate, "P", "N0CALL", "WP", "0"), 5);
  EXPECT_EQ(console_, "Runtime error 005: cannot open " +
                          tree_.Host("FBB/system/dirmes.sys") + "\n");
  EXPECT_EQ(tree_.Read("FBB/system/dirmes.sys"), before);
}

}  // namespace
}  // namespace filter
