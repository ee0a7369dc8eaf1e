// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict ladder: the scan's results turned into one exit code, in a
// fixed order of tests, with the sysop reports on the way.
#ifndef FILTER_VERDICT_H_
#define FILTER_VERDICT_H_

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// Returns the exit code of the run.
int Verdict(const Settings& settings, RunState& state, ScanResults& results,
            DirRecord& record);

}  // namespace filter

#endif  // FILTER_VERDICT_H_
