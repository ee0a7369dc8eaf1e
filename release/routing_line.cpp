// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/routing_line.h"

#include <cstdio>

#include "common/release_marker.h"

namespace release {

namespace {

constexpr char kBanner[] = "KIVO 1.0 release of a held 7plus message";

std::string TwoDigits(int value) {
  // The remainder drops the century and %02d restores leading zeros: 1998 gives "98", 2000 gives
  // "00".
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

}  // namespace

std::string DateText(const dos::DateTime& t) {
  return TwoDigits(t.year) + TwoDigits(t.month) + TwoDigits(t.day);
}

std::string TimeText(const dos::DateTime& t) {
  return TwoDigits(t.hour) + TwoDigits(t.minute);
}

std::string RoutingLine(const dos::DateTime& t) {
  // Six date and four time digits always put the marker at its offset.
  static_assert(std::string_view("R:yymmdd/hhmmZ @:").size() ==
                common::kReleaseMarkerOffset);
  return "R:" + DateText(t) + "/" + TimeText(t) +
         "Z @:" + std::string(common::kReleaseMarker) + "[" + kBanner + "]";
}

}  // namespace release
