// SPDX-License-Identifier: GPL-3.0-or-later
// tansik, the 7plus hold processor: lists the messages the BBS has held,
// collects their 7plus parts, has the outside decoder assemble every file
// whose first part is present, and erases what is older than the age limit.
#ifndef HOLD_TANSIK_H_
#define HOLD_TANSIK_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace hold {

// Runs the hold processor with its command line (the program's own path,
// then the decoder's path and the age limit in days, or --status) and
// returns its exit code: 0 in every case it handles (the
// usage text when the age limit is missing, a hold area directory that can be
// neither entered nor created, a full run); a file error that stops the run
// ends it with "Runtime error NNN" and that number. All console lines go to
// the console (standard error); standard output stays empty.
int RunTansik(const std::vector<std::string>& command_line,
              const dos::Environment& env);

}  // namespace hold

#endif  // HOLD_TANSIK_H_
