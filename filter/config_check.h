// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop's configuration check, "telvanix --check": how the filter, started
// the same way in the same directory, reads its configuration and its lists.
#ifndef FILTER_CONFIG_CHECK_H_
#define FILTER_CONFIG_CHECK_H_

#include <string>

#include "dos/process.h"

namespace filter {

// Writes to the console where each file of the filter was found (or that it
// was not), every one of the 34 configuration lines with its name, the text
// read and the value used, and the counts of the lists, with a warning under
// every line or file that fell back or looks wrong. `program_path` names the
// configuration as in a filter run. Touches no file: no alarm, no tones.
// Returns 0 when nothing is wrong, 1 otherwise (the configuration missing
// included).
int RunConfigCheck(const std::string& program_path,
                   const dos::Environment& env);

}  // namespace filter

#endif  // FILTER_CONFIG_CHECK_H_
