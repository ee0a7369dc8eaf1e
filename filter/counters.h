// SPDX-License-Identifier: GPL-3.0-or-later
// The traffic counters: five small files in the BBS home, one whole number
// each, that count the scanned messages by kind.
#ifndef FILTER_COUNTERS_H_
#define FILTER_COUNTERS_H_

#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// A counter file, the setting that turns it on and the messages it counts:
// those of `type`; for bulletins, only those that are (or are not) ARRL
// bulletins, as `arrl` says.
struct CounterFile {
  bool Settings::*on;
  const char* name;
  char type;
  bool arrl;
};

inline constexpr CounterFile kCounterFiles[] = {
    {&Settings::count_traffic, "traffic.cnt", 'T', false},
    {&Settings::count_personal, "personal.cnt", 'P', false},
    {&Settings::count_arrl_bulletins, "arrlbul.cnt", 'B', true},
    {&Settings::count_bulletins, "bulletin.cnt", 'B', false},
    {&Settings::count_acks, "acks.cnt", 'A', false},
};

// Adds one to the counter file of the message's kind when its setting is
// on: traffic.cnt, personal.cnt, arrlbul.cnt (bulletins naming QST and
// W1AW), bulletin.cnt (other bulletins) or acks.cnt. The kinds exclude each
// other, so at most one file moves.
//
// A missing file starts at 1, and so does one whose first item is not a
// whole number; counts go on past 32767. The new count replaces the old
// file in one step, so a run killed at any moment leaves the old count or
// the new one. A counter file that is there but cannot be read, or that
// cannot be written, is left as it is, and the run goes on without an error.
void CountMessage(const Settings& settings, const RunState& state,
                  const ScanResults& results);

}  // namespace filter

#endif  // FILTER_COUNTERS_H_
