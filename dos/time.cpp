// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/time.h"

#include <time.h>

#include <utility>

namespace dos {

namespace {

// Produces calendar times in host local time, from the system clock or a stamp. Now first consults
// the replacement that SetClockForTesting stores in Clock; FromHostTime never does.
std::function<DateTime()>& Clock() {
  static std::function<DateTime()> clock;
  return clock;
}

DateTime FromTm(const struct tm& tm) {
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

}  // namespace

DateTime Now() {
  if (Clock()) return Clock()();
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm;
  localtime_r(&ts.tv_sec, &tm);
  DateTime t = FromTm(tm);
  // A leap second would otherwise give second 60.
  if (t.second > 59) t.second = 59;
  // Whole hundredths, 0 to 99: 987,654,321 ns gives 98.
  t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

void SetClockForTesting(std::function<DateTime()> clock) {
  Clock() = std::move(clock);
}

DateTime FromHostTime(std::int64_t unix_seconds) {
  time_t seconds = static_cast<time_t>(unix_seconds);
  struct tm tm;
  // A stamp that cannot be converted becomes 1980-01-01 00:00:00.
  if (localtime_r(&seconds, &tm) == nullptr) return DateTime();
  DateTime t = FromTm(tm);
  // Clears the low bit: 37 becomes 36. A leap second's 60 stays even, hence the cap.
  t.second &= ~1;
  if (t.second > 58) t.second = 58;
  return t;
}

}  // namespace dos
