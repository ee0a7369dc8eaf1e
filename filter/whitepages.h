// SPDX-License-Identifier: GPL-3.0-or-later
// The white-pages step: a white-pages update from another station whose @
// field begins with an area listed in wpkill.lst is redirected to the BBS's
// own callsign in the message directory, and the run ends with exit code 1.
#ifndef FILTER_WHITEPAGES_H_
#define FILTER_WHITEPAGES_H_

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// The areas whose white-pages updates are redirected, in the BBS home.
inline constexpr char kWpKillFile[] = "wpkill.lst";

// Reads the message's record again and, when its title begins with
// "WP UPDATE" (any letter case), its @ field is neither empty nor `own_call`
// and a line of wpkill.lst is a hit for it (the @ field begins with the
// line, the line begins with "*", or the line is empty), writes `own_call`
// into the @ field and sets `wp_kill`. A redirected update is settled: it
// also ends `clean`, so that no later step of the verdict judges it. A
// failure of the rewrite is fatal (dos::Fatal).
void WhitePagesStep(const Settings& settings, RunState& state,
                    DirRecord& record);

}  // namespace filter

#endif  // FILTER_WHITEPAGES_H_
