#include "release/routing_line.h"

#include <cstdio>

namespace release {

namespace {

constexpr char kBanner[] = "KIVO 1.0 release of a held 7plus message";

std::string TwoDigits(int value) {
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
  return "R:" + DateText(t) + "/" + TimeText(t) + "Z @:KIVO [" + kBanner + "]";
}

}  // namespace release
