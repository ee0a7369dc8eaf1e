// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration check's tests: "telvanix --check" run in-process against
// a fresh BBS tree, its console output kept.
#ifndef FILTER_TESTING_CONFIG_CHECK_FIXTURE_H_
#define FILTER_TESTING_CONFIG_CHECK_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"

namespace filter_testing {

using Config = std::map<int, std::string>;
using V = std::vector<std::string>;

// A configuration that draws no warning: every rejection kills (1), every
// flag is 0 or 1.
inline Config Sound() {
  Config c;
  for (int n = 1; n <= 34; ++n) c[n] = "0";
  for (int n = 1; n <= 6; ++n) c[n] = "1 kill";
  c[9] = "SYSOP";
  c[10] = "N0BBS";
  c[11] = "\\FBB\\MAIL.IN";
  c[31] = "-";
  return c;
}

inline V Repeat(const std::string& line, int n) { return V(n, line); }

class ConfigCheck : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetConsoleForTesting(&console_); }
  void TearDown() override { dos::SetConsoleForTesting(nullptr); }

  int Check(const char* program = "C:\\FBB\\TELVANIX.EXE") {
    return filter::RunTelvanix({program, "--check"}, tree_.Env());
  }

  testing_bbs::BbsTree tree_;
  std::string console_;
};

}  // namespace filter_testing

#endif  // FILTER_TESTING_CONFIG_CHECK_FIXTURE_H_
