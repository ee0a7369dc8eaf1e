// SPDX-License-Identifier: GPL-3.0-or-later
// kivo, the release command: a PG program of the BBS that offers each file of
// the finished directory for release, skip, kill or quit, one step per run.
#ifndef RELEASE_KIVO_H_
#define RELEASE_KIVO_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace release {

// Runs one step with its command line (the program's own path, then the
// BBS's arguments: call, level, flags, a word that tells the BBS started it,
// the reply) and returns the exit code: 0 ends the
// command, 1 and 5 ask the BBS to call again with the next or the same
// level, 3 to run the lines written as the sysop's commands. Everything goes
// to standard output, each line ended by CR LF.
int RunKivo(const std::vector<std::string>& command_line,
            const dos::Environment& env);

}  // namespace release

#endif  // RELEASE_KIVO_H_
