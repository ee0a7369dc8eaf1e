// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/short_string.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// Runs a table of names through WithExtension, which looks for the dot in the whole string,
// directory part included, and compares each result.
TEST(WithExtension, CutsAtTheFirstDot) {
  struct Case {
    const char* what;
    const char* name;
    const char* extension;
    const char* want;
  } cases[] = {
      {"an extension replaced", "MAIL.IN", "001", "MAIL.001"},
      {"a name without a dot gets one", "TELVANIX", "CFG", "TELVANIX.CFG"},
      {"everything after the first dot goes", "A.B.C", "H7P", "A.H7P"},
      {"a dot in a directory cuts there", "\\FBB.D\\MAIL.IN", "001",
       "\\FBB.001"},
      {"a leading dot leaves only the extension", ".hld", "H7P", ".H7P"},
      {"an empty name", "", "CFG", ".CFG"},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all failing rows, each
    // named by `what`.
    EXPECT_EQ(WithExtension(c.name, c.extension), c.want) << c.what;
  }
}

}  // namespace
}  // namespace common
