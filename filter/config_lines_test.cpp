// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the configuration lines, as the reader and the check use it.
#include "filter/config_lines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace filter {
namespace {

// Every line is in its place, has a name of its own and fills the setting
// its form needs, so that no line reads into nothing or into another's
// setting.
TEST(ConfigTable, EveryLineInItsPlaceFillingOneSetting) {
  std::set<std::string> names;
  for (int n = 1; n <= kConfigLines; ++n) {
    const ConfigLine& line = kConfigTable[n - 1];
    EXPECT_EQ(line.number, n);
    // insert() reports false in `second` when the name is already in the set, so two lines of the
    // same name fail here.
    EXPECT_TRUE(names.insert(line.name).second) << line.name;
    // Each comparison counts as 0 or 1, so the sum is the number of settings the entry points to.
    const int settings = (line.number16 != nullptr) +
                         (line.number32 != nullptr) + (line.flag != nullptr) +
                         (line.text != nullptr);
    // The designator line does fill settings, but ApplyLine names its three flags directly, so its
    // entry has no pointer, like the unused line.
    const bool none =
        line.form == LineForm::kUnused || line.form == LineForm::kDesignator;
    EXPECT_EQ(settings, none ? 0 : 1) << line.name;
    // ApplyLine follows the pointer of the form without testing it, so having one pointer is not
    // enough: it must be the right one. Without a default label, the compiler can warn when a new
    // form is not handled here.
    switch (line.form) {
      case LineForm::kText:
      case LineForm::kSevenPlusDest:
        EXPECT_NE(line.text, nullptr) << line.name;
        // A width of 0 would cut every text to nothing.
        EXPECT_GT(line.width, 0u) << line.name;
        break;
      case LineForm::kFlag:
        EXPECT_NE(line.flag, nullptr) << line.name;
        break;
      case LineForm::kByteLimit:
        EXPECT_NE(line.number32, nullptr) << line.name;
        break;
      case LineForm::kExitCode:
      case LineForm::kNumber:
      case LineForm::kReportLevel:
      case LineForm::kSevenPlusCode:
        EXPECT_NE(line.number16, nullptr) << line.name;
        break;
      case LineForm::kUnused:
      case LineForm::kDesignator:
        break;
    }
  }
}

TEST(ConfigTable, EachFormReadsItsLine) {
  // `want` is text so that numbers, flags and strings can share one table; a flag is written as
  // "1" or "0".
  struct Case {
    const char* what;
    int number;
    std::string text;
    std::string want;  // the setting as text
  } const cases[] = {
      {"an exit code", 1, "4 kill", "4"},
      {"an exit code that is no number falls back to 3", 2, "x", "3"},
      {"an exit code beyond 16 bits falls back to 3", 3, "40000", "3"},
      {"the byte limit takes 32 bits", 7, "40000", "40000"},
      {"a number that is none falls back to 0", 8, "", "0"},
      {"hexadecimal after $", 25, "$10", "16"},
      {"a text cut to its width", 10, std::string(81, 'N'),
       std::string(80, 'N')},
      {"a flag on", 13, "1 yes", "1"},
      {"a flag of another digit is off", 14, "2", "0"},
      {"the destination cut at its first space", 31, "\\FBB\\7PLUS\\ parts",
       "\\FBB\\7PLUS\\"},
      {"the 7plus code 1 to 3", 34, "2", "2"},
      {"the 7plus code 4 is off", 34, "4", "0"},
  };
  for (const Case& c : cases) {
    const ConfigLine& line = kConfigTable[c.number - 1];
    // New settings for each case, so that no result comes from the line applied before.
    Settings s;
    ApplyLine(line, c.text, s);
    std::string got;
    if (line.number16) got = std::to_string(s.*line.number16);
    if (line.number32) got = std::to_string(s.*line.number32);
    if (line.flag) got = s.*line.flag ? "1" : "0";
    if (line.text) got = s.*line.text;
    EXPECT_EQ(got, c.want) << c.what;
  }
}

}  // namespace
}  // namespace filter
