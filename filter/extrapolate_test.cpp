// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/extrapolate.h"

#include <gtest/gtest.h>

namespace filter {
namespace {

TEST(Extrapolate, SqueezesToLettersWithoutRepeats) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"c-A.a t", "CAT"},
      {"CAAT", "CAT"},
      {"c4t", "CT"},  // the digit goes, the letters stay apart
      {"B.A D  w-o-r-d", "BADWORD"},
      {"", ""},
      {"123 !?", ""},
      {"\x82t\x82\x82", "\x82T\x82"},  // accented letters count as letters
      {"\xA6\xA7", "\xA6"},            // 167 and above do not
  };
  for (const Case& c : cases) EXPECT_EQ(Extrapolate(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace filter
