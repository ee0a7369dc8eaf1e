// SPDX-License-Identifier: GPL-3.0-or-later
// The clock and file times: host local time, as DOS keeps it.
#ifndef DOS_TIME_H_
#define DOS_TIME_H_

#include <cstdint>
#include <functional>

namespace dos {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  bool operator==(const DateTime&) const = default;
};

// The host's local time now; replaceable in tests.
DateTime Now();
// Replaces the clock (an empty function restores the host's).
void SetClockForTesting(std::function<DateTime()> clock);

// Local time of a host time stamp, seconds truncated to even values.
DateTime FromHostTime(std::int64_t unix_seconds);

}  // namespace dos

#endif  // DOS_TIME_H_
