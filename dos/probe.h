// SPDX-License-Identifier: GPL-3.0-or-later
// Asking what a change to the file system would meet, without making it: the
// sysop's explain mode and configuration check foresee a run's writes with
// these.
#ifndef DOS_PROBE_H_
#define DOS_PROBE_H_

#include <string>

namespace dos {

// The DOS error that File::Create(dos_path) would return now (kOk when it
// would succeed), found without creating or truncating anything.
[[nodiscard]] int ProbeCreate(const std::string& dos_path);

// What Erase(dos_path) would return now is CheckErasable's answer
// (dos/directory.h).

}  // namespace dos

#endif  // DOS_PROBE_H_
