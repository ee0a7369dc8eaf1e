// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm for a missing configuration: two tones and a fatal-error message
// to the sysop in the BBS import file.
#ifndef FILTER_ALARM_H_
#define FILTER_ALARM_H_

#include <string>

#include "dos/multitasker.h"
#include "filter/effects.h"

namespace filter {

// Sounds the tones and appends the message, addressed to `sysop`
// (common::Host::sysop), to the BBS's import file (the host's; the configured
// import file is not known yet), through `effects`. A failure to write is
// told by the DOS error returned (kOk: the alarm reached the file whole);
// the run ends with exit code 3 either way.
[[nodiscard]] int ConfigurationAlarm(const std::string& import_file,
                                     const std::string& sysop,
                                     const dos::Multitaskers& found,
                                     Effects& effects);

}  // namespace filter

#endif  // FILTER_ALARM_H_
