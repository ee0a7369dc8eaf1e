// SPDX-License-Identifier: GPL-3.0-or-later
// The 34 lines of the filter's configuration, in one table: the number, the
// name, the form, the width, the fallback and the setting each fills. The
// configuration reader and the sysop's check both read it.
#ifndef FILTER_CONFIG_LINES_H_
#define FILTER_CONFIG_LINES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "filter/settings.h"

namespace filter {

// The configuration file is read by line number, this many lines.
constexpr int kConfigLines = 34;

enum class LineForm {
  kExitCode,       // a number, a rejection's exit code (16-bit)
  kNumber,         // a number, 16-bit
  kByteLimit,      // a number, 32-bit
  kText,           // taken whole, up to `width`
  kFlag,           // on when it begins with "1"
  kUnused,         // read and not used
  kDesignator,     // first character 1, 2 or 4: the designator check
  kReportLevel,    // a 16-bit number, a sum of report kinds
  kSevenPlusDest,  // text cut at its first space, up to `width`
  kSevenPlusCode,  // first character 1 to 3, else 0
};

struct ConfigLine {
  int number;
  const char* name;
  LineForm form;
  std::size_t width = 0;      // text forms: the characters kept
  std::int32_t fallback = 0;  // number forms: the value of a line that is none
  // The setting the line fills; the designator line fills three flags.
  std::int16_t Settings::*number16 = nullptr;
  std::int32_t Settings::*number32 = nullptr;
  bool Settings::*flag = nullptr;
  std::string Settings::*text = nullptr;
};

// Line n is kConfigTable[n - 1].
extern const std::array<ConfigLine, kConfigLines> kConfigTable;

// The range a number form accepts; outside it the fallback applies.
std::int64_t FormMin(LineForm form);
std::int64_t FormMax(LineForm form);

// Fills the setting of `line` from its text as read (at most 255
// characters).
void ApplyLine(const ConfigLine& line, const std::string& text, Settings& s);

// The report kinds of the report level, taken apart from the largest down.
void SetReportKinds(Settings& s);

}  // namespace filter

#endif  // FILTER_CONFIG_LINES_H_
