// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/age_clock.h"

#include "gtest/gtest.h"

namespace hold {
namespace {

// Checks AgeClock against fixed counts, then CurrentAgeClock through a substituted system clock.
// The first test needs no clock, as each date is passed in. The second sets a clock for each case
// and puts the default back at the end.
TEST(AgeClockTest, CountsOfTheCalendarRule) {
  struct Case {
    const char* what;
    dos::DateTime t;
    std::int64_t want;
  };
  // For 1 January 1980, years is -12 and blocks -3, so -3 * 126230400 gives -378691200. For 1990,
  // -2 / 4 truncates to block 0 and leaves two years of -31536000 seconds.
  const Case cases[] = {
      {"epoch", {1992, 1, 1, 0, 0, 0}, 0},
      {"a second before the epoch", {1991, 12, 31, 23, 59, 59}, -1},
      {"DOS's first day", {1980, 1, 1, 0, 0, 0}, -378691200},
      {"second year of a block", {1993, 1, 1, 0, 0, 0}, 31536000},
      {"leap day", {1992, 2, 29, 12, 0, 0}, 5140800},
      {"1 March counts like 29 February", {1992, 3, 1, 12, 0, 0}, 5140800},
      {"end of the first block", {1995, 12, 31, 23, 59, 59}, 126143999},
      {"start of the second block", {1996, 1, 1, 0, 0, 0}, 126230400},
      {"leap day 2000", {2000, 2, 29, 0, 0, 0}, 257558400},
      {"largest 32-bit count", {2060, 1, 19, 3, 14, 7}, 2147483647},
      {"beyond 32 bits", {2060, 1, 19, 3, 14, 8}, 2147483648},
      {"far future", {2100, 1, 1, 0, 0, 0}, 27 * 126230400LL},
      {"year within a block before 1992", {1990, 1, 1, 0, 0, 0}, -63072000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgeClock(c.t), c.want) << c.what;
  }
}

TEST(AgeClockTest, CurrentTimeReadsTheClock) {
  struct Case {
    const char* what;
    dos::DateTime now;
    std::int64_t want;
  };
  const Case cases[] = {
      {"hundredths are not counted", {1993, 1, 1, 0, 0, 1, 99}, 31536001},
      {"a system date before 1992 counts back", {1991, 12, 31, 23, 59, 59}, -1},
  };
  for (const Case& c : cases) {
    // The lambda refers to the case in the table, so the clock must be reset before `cases` goes
    // out of scope.
    dos::SetClockForTesting([&] { return c.now; });
    EXPECT_EQ(CurrentAgeClock(), c.want) << c.what;
  }
  dos::SetClockForTesting(nullptr);
}

}  // namespace
}  // namespace hold
