// SPDX-License-Identifier: GPL-3.0-or-later
// gestola, the queue feeder: when the file named in GESTOLA.CFG is gone, its
// numbered generations move down by one.
#ifndef FEEDER_GESTOLA_H_
#define FEEDER_GESTOLA_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace feeder {

// Runs the feeder in the current directory and returns its exit code: 0 when
// the watched file exists or the generations were moved, 1 when GESTOLA.CFG
// cannot be opened or names no file. The command line (the program's own
// path first) is read only for --help, --version and unknown options; paths
// are taken in the environment `env` (its DOSROOT).
int RunGestola(const std::vector<std::string>& command_line,
               const dos::Environment& env);

}  // namespace feeder

#endif  // FEEDER_GESTOLA_H_
