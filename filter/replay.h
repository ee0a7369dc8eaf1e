// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop's replay, "telvanix --replay [--config DIR] [PATH ...]": the
// filter's real decisions on the mail the BBS already keeps, with every
// change only recorded, against the live configuration or a candidate one,
// and the verdicts that would change.
#ifndef FILTER_REPLAY_H_
#define FILTER_REPLAY_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace filter {

// No verdict differs: 0. Some differ: 1. The replay could not run (no
// configuration, no message directory, no candidate directory): 2.
inline constexpr int kReplaySame = 0;
inline constexpr int kReplayDiffers = 1;
inline constexpr int kReplayCannotRun = 2;

// args[0] is the program's path, args[1] "--replay", then "--config DIR"
// and the paths, in any order. Writes to the console; returns one of the
// codes above, or common::kUsageError for words it does not know.
int RunReplay(const std::vector<std::string>& args,
              const dos::Environment& env);

}  // namespace filter

#endif  // FILTER_REPLAY_H_
