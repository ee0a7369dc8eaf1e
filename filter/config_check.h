// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop's configuration check, "telvanix --check": how the filter, started
// the same way in the same directory, reads its configuration and its lists.
#ifndef FILTER_CONFIG_CHECK_H_
#define FILTER_CONFIG_CHECK_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace filter {

// Writes to the console where each file of the filter was found (or that it
// was not), every one of the 34 configuration lines with its name, the text
// read and the value used, and the counts of the lists, with a warning under
// every line or file that fell back or looks wrong. `program_path` names the
// configuration as in a filter run. Touches no file: no alarm, no tones.
// `args`: the program's path (which names the configuration as in a filter
// run), "--check" and optionally "--quiet" (only the warnings and errors,
// each after its line, and the closing count). Returns 0 when nothing needs
// fixing, kCheckWarnings when there are warnings, kCheckErrors when there
// are errors (the configuration missing among them); a note that only tells
// counts as neither. Another word after --check gives the usage on the
// console and common::kUsageError.
inline constexpr int kCheckWarnings = 1;
inline constexpr int kCheckErrors = 2;
int RunConfigCheck(const std::vector<std::string>& args,
                   const dos::Environment& env);

}  // namespace filter

#endif  // FILTER_CONFIG_CHECK_H_
