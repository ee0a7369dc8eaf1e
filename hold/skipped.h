// SPDX-License-Identifier: GPL-3.0-or-later
// A file that a pass cannot deal with is passed over with one console line,
// and the run goes on with the next file and the later passes: one file that
// stays in the way must not stop the hold area's work run after run.
#ifndef HOLD_SKIPPED_H_
#define HOLD_SKIPPED_H_

#include <string>
#include <string_view>

namespace hold {

// "Cannot <action> <what>: error <code>", then "; " and `outcome` when one
// is given ("the message waits").
void ReportSkipped(std::string_view action, const std::string& what, int code,
                   std::string_view outcome = "");

// True for the errors of a file that is no longer there (2, 3): another
// program (the release command, the sysop) took it between the search and
// its use, and there is nothing left to do or to report.
bool IsGone(int code);

}  // namespace hold

#endif  // HOLD_SKIPPED_H_
