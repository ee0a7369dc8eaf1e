// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/age_clock.h"

#include <algorithm>

namespace hold {

namespace {

constexpr int kEpochYear = 1992;
constexpr std::int64_t kFourYearBlock = 1461 * kSecondsPerDay;
constexpr std::int64_t kYear = 365 * kSecondsPerDay;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

// Days before the first of each month, February counted as 28 days.
constexpr std::int64_t kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};

}  // namespace

std::int64_t AgeClock(const dos::DateTime& t) {
  std::int64_t years = t.year - kEpochYear;
  // Division truncates toward zero, so 1989 to 1991 lie in block 0 with a
  // negative year within it.
  const std::int64_t blocks = years / 4;
  years -= 4 * blocks;
  const int month = std::clamp(t.month, 1, 12);
  return blocks * kFourYearBlock + years * kYear +
         kDaysBeforeMonth[month - 1] * kSecondsPerDay +
         (std::int64_t{t.day} - 1) * kSecondsPerDay + t.hour * kHour +
         t.minute * kMinute + t.second;
}

std::int64_t CurrentAgeClock() { return AgeClock(dos::Now()); }

}  // namespace hold
