// SPDX-License-Identifier: GPL-3.0-or-later
// The age clock: seconds since 1 January 1992, 00:00:00, by the program's own
// calendar rule, on which the age test compares the current time with a
// file's last-write time.
#ifndef HOLD_AGE_CLOCK_H_
#define HOLD_AGE_CLOCK_H_

#include <cstdint>

#include "dos/time.h"

namespace hold {

constexpr std::int64_t kSecondsPerDay = 86400;

// The count of a local date and time. Every year of a four-year block counts
// 365 days with February 28; the block's leap day is counted once at its end.
// So the count is exact from 1 January to 29 February of a block's first year
// (1992, 1996, ...) and one day short from 1 March to the block's end. Dates
// before 1992 give negative counts; 64 bits hold every date a clock can give.
std::int64_t AgeClock(const dos::DateTime& t);

// The system date and time on the age clock.
std::int64_t CurrentAgeClock();

}  // namespace hold

#endif  // HOLD_AGE_CLOCK_H_
