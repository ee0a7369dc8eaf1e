// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict ladder: the scan's results turned into one exit code, in a
// fixed order of tests, with the sysop reports on the way.
#ifndef FILTER_VERDICT_H_
#define FILTER_VERDICT_H_

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// Before the scan, once the configuration and the lists are read: a message
// from the BBS's own call goes without the word tests unless the
// configuration checks own messages (line 13); the verdict starts as the
// listed word's exit code, which later rungs replace. The own call and the
// sender are compared upper-cased.
void StartVerdict(Settings& settings, RunState& state, WordLists& lists);

// Returns the exit code of the run: 0 for a message the release command
// marked, else the ladder's.
int Verdict(const Settings& settings, RunState& state, ScanResults& results,
            DirRecord& record);

}  // namespace filter

#endif  // FILTER_VERDICT_H_
