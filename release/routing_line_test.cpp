// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/routing_line.h"

#include <string>

#include "common/release_marker.h"
#include "gtest/gtest.h"

namespace release {
namespace {

// Sets just the fields that the stamp is built from; anything else in the DateTime keeps its
// default.
dos::DateTime At(int year, int month, int day, int hour, int minute) {
  dos::DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// Checks the stamp for several dates, then the whole line against the same expected texts, so a
// digit lost in either part also shows up as a shifted marker.
TEST(RoutingLineTest, StampAndMarker) {
  struct Case {
    const char* what;
    dos::DateTime t;
    std::string date, time;
  } const cases[] = {
      {"leading zeros", At(1998, 2, 14, 9, 5), "980214", "0905"},
      {"two-digit values", At(1999, 12, 31, 23, 59), "991231", "2359"},
      {"year 2000", At(2000, 1, 1, 0, 0), "000101", "0000"},
      {"this century", At(2026, 10, 9, 10, 30), "261009", "1030"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateText(c.t), c.date) << c.what;
    EXPECT_EQ(TimeText(c.t), c.time) << c.what;
    const std::string line = RoutingLine(c.t);
    // 23 characters: 2 for "R:", 6 for the date, 1 for the slash, 4 for the time and 10 for "Z
    // @:KIVO [".
    EXPECT_EQ(line.substr(0, 23), "R:" + c.date + "/" + c.time + "Z @:KIVO [")
        << c.what;
    EXPECT_EQ(line.substr(17, 5), "KIVO ") << c.what;
    // The filter's check, on the text as the re-import begins it.
    EXPECT_TRUE(common::HasReleaseMarker(line + "\r\nbody\r\n")) << c.what;
    // Searching from 23 skips the marker's own "KIVO ", so the match must come from the banner.
    EXPECT_NE(line.find("KIVO 1.0", 23), std::string::npos) << c.what;
    EXPECT_EQ(line.back(), ']') << c.what;
  }
}

}  // namespace
}  // namespace release
