// The steps that the scan and the verdict call at fixed points and that are
// filled in piece by piece: routing designators, the traffic counters, the
// white-pages update and the address swap check. Each is a no-op until its
// piece is built; the call points and their order are final.
#ifndef FILTER_SEAMS_H_
#define FILTER_SEAMS_H_

#include <string>

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// Continent designators of an address line brought to one form.
void ApplyDesignators(const Settings& settings, std::string* line);

// Counts the message in its traffic counter file.
void CountMessage(const Settings& settings, const RunState& state,
                  const ScanResults& results);

// The white-pages step: may redirect the update and set `wp_kill`.
void WhitePagesStep(const Settings& settings, RunState& state,
                    DirRecord& record);

// The address swap check: clears `swap_ok` when the @ field was swapped.
void SwapCheck(const Settings& settings, RunState& state, ScanResults& results,
               DirRecord& record);

}  // namespace filter

#endif  // FILTER_SEAMS_H_
