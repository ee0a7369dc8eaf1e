// SPDX-License-Identifier: GPL-3.0-or-later
// "tansik --status [DAYS]": the hold area at a glance, changing nothing: the
// files being assembled with their parts present and missing and when the
// age pass erases them, the finished files waiting for PG KIVO with the held
// messages that carry each, every held message waiting and why, and what the
// decoder wrote last into TANSIK.RES.
#ifndef HOLD_STATUS_H_
#define HOLD_STATUS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "dos/process.h"

namespace hold {

// The age limit of the tansik line of CRON.SYS (its last word), looked for
// where the BBS keeps CRON.SYS: the home's system\ directory, or beside the
// BBS on Linux its configuration directory. Nothing when there is no such
// line.
std::optional<std::int16_t> CronAgeLimit(const common::Host& host,
                                         const dos::Environment& env);

// The status lines for the hold area of `host` at `now` (on the age clock),
// with the age limit of the age pass (0 or less: nothing is erased by age;
// nothing: not known). `*missing` (when given) is set when a directory it
// reads does not exist.
std::vector<std::string> HoldStatus(const common::Host& host, std::int64_t now,
                                    std::optional<std::int16_t> limit_days,
                                    const std::string& limit_source,
                                    bool* missing = nullptr);

// The exit code of tansik --status when a directory it reads is missing.
inline constexpr int kStatusDirectoryMissing = 1;

// args: "--status" and optionally the age limit in days. Writes the status
// to the console and returns 0, or kStatusDirectoryMissing when a directory
// it reads is missing; a file error while reading ends the run with
// "Runtime error NNN" and that number.
int RunStatus(const std::vector<std::string>& args,
              const dos::Environment& env);

}  // namespace hold

#endif  // HOLD_STATUS_H_
