// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/age_limit.h"

#include "gtest/gtest.h"

namespace hold {
namespace {

// Runs AgeLimit over a table of argument texts, covering accepted forms, refused forms that give
// 0, and values folded to 16 bits.
TEST(AgeLimitTest, ReadsTheArgument) {
  struct Case {
    const char* what;
    const char* argument;
    std::int16_t want;
  };
  // 2147483647 ends in 0xFFFF and so gives -1. -2147483648 is in range but its low 16 bits are
  // zero, so its 0 looks the same as a refusal.
  const Case cases[] = {
      {"plain days", "365", 365},
      {"leading blank", " 30", 30},
      {"plus sign", "+7", 7},
      {"zero", "0", 0},
      {"negative", "-5", -5},
      {"hexadecimal", "$1E", 30},
      {"letters", "abc", 0},
      {"trailing letter", "365x", 0},
      {"trailing blank", "30 ", 0},
      {"sign alone", "-", 0},
      {"low 16 bits", "70000", 4464},
      {"low 16 bits read as signed", "65535", -1},
      {"largest 32-bit value", "2147483647", -1},
      {"beyond 32 bits", "2147483648", 0},
      {"smallest 32-bit value", "-2147483648", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgeLimit(c.argument), c.want) << c.what;
  }
}

}  // namespace
}  // namespace hold
