// SPDX-License-Identifier: GPL-3.0-or-later
// Whole filter runs, in-process, against a fresh BBS tree, as the BBS starts
// them: shared by the tests of the filter's steps.
#ifndef FILTER_TESTING_FILTER_RUN_H_
#define FILTER_TESTING_FILTER_RUN_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"

namespace filter_testing {

using Config = std::map<int, std::string>;
using Lines = std::vector<std::string>;

// `base` with the given configuration lines replaced.
inline Config With(Config base, const Config& changes) {
  for (const auto& [line, text] : changes) base[line] = text;
  return base;
}

// Exit codes chosen so that every verdict is told apart, and the BBS's own
// callsign N0BBS.
inline const Config kBaseConfig = {
    {1, "11"}, {2, "12"}, {3, "13"},     {4, "14"},
    {5, "15"}, {6, "16"}, {10, "N0BBS"}, {11, "\\FBB\\MAIL.IN"}};

// Each test file derives a class of its own from it: GoogleTest takes one
// fixture class per suite name.
class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  // Runs the filter as C:\FBB\TELVANIX.EXE with the arguments `args`.
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"C:\\FBB\\TELVANIX.EXE"};
    all.insert(all.end(), args.begin(), args.end());
    return filter::RunTelvanix(all, tree_.Env());
  }

  // Runs the filter on \FBB\MAIL\M_012345.MES holding `lines`, with the
  // configuration `config`, as the BBS would.
  int RunMessage(const Config& config, const Lines& lines,
                 const char* type = "B", const char* from = "N0CALL",
                 const char* to = "ALL", const char* record = "0") {
    tree_.Config(config);
    tree_.Message("M_012345.MES", testing_bbs::CrLf(lines));
    return Run({"\\FBB\\MAIL\\M_012345.MES", type, from, to, record});
  }

  testing_bbs::BbsTree tree_;
  std::string console_;
};

}  // namespace filter_testing

#endif  // FILTER_TESTING_FILTER_RUN_H_
