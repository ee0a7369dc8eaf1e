// SPDX-License-Identifier: GPL-3.0-or-later
// The address swap check: a bulletin whose "To:" line names another area
// than its @ field, where either area is protected in noswapp.lst, may have
// had its @ field swapped on the way, unless its addressee is listed in
// permit.to.
#ifndef FILTER_SWAPCHECK_H_
#define FILTER_SWAPCHECK_H_

#include <string>

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// The protected areas and the exempt addressees, in the BBS home.
inline constexpr char kNoSwapFile[] = "noswapp.lst";
inline constexpr char kPermitFile[] = "permit.to";

// Run by the scan on each line once its designators are handled: the first
// "To:" line of a bulletin that yields a value after its first "@" sets
// `swap_at_field` to that text, cut before its first ".", spaces kept.
void CaptureAtTarget(const Settings& settings, const RunState& state,
                     const std::string& line, ScanResults& results);

// Sets `swap_ok`: false when the @ field of the message's record and the
// captured area differ, either is listed in noswapp.lst and the record's
// addressee is not listed in permit.to. Reads the record when no step of
// the run has read it yet. `swap_at_field` is left without spaces and in
// upper case, the form the swap report quotes. Lists that cannot be opened
// count as empty.
void SwapCheck(const Settings& settings, RunState& state, ScanResults& results,
               DirRecord& record);

}  // namespace filter

#endif  // FILTER_SWAPCHECK_H_
