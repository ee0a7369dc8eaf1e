// SPDX-License-Identifier: GPL-3.0-or-later
// The names that the hold processor and the release command share in the
// hold area: the held messages in the mail directory (Host::mail_dir) on
// their way, and the part store and finished directory below it
// (Host::part_dir and Host::finished_dir, both ending in a backslash).
#ifndef COMMON_HOLD_AREA_H_
#define COMMON_HOLD_AREA_H_

#include <string>

#include "dos/file.h"

namespace common {

// Held messages as the BBS writes them, waiting for the hold processor.
constexpr char kWaitingExtension[] = "HLD";
constexpr char kWaitingHeldPattern[] = "*.hld";

// Held messages that the hold processor has taken: it gives them this
// extension, the release command offers what they carry, the age pass erases
// them.
constexpr char kTakenExtension[] = "H7P";
constexpr char kTakenHeldPattern[] = "*.H7P";

// Released held messages that the release command keeps beside the BBS on
// Linux until the hold processor's age pass erases them: the BBS may have
// thrown the re-import away (see release/held_message.h).
constexpr char kKeptExtension[] = "R7P";
constexpr char kKeptHeldPattern[] = "*.R7P";

// The finished files that the decoder leaves in the finished directory,
// each offered for release.
constexpr char kFinishedPattern[] = "*.*";

// The first parts in the part store, each of which starts a decode, and all
// parts, which the age pass erases.
constexpr char kFirstPartPattern[] = "*.p01";
constexpr char kAnyPartPattern[] = "*.P*";

// The file in the part store whose lock a hold processor run and a release
// or kill step hold while they change the hold area, so that one run at a
// time collects, assembles, erases or releases (dos::LockFile).
constexpr char kHoldAreaLockName[] = "HOLD.LCK";

// The hold area's lock file in the part store `part_dir` (ending in a
// backslash).
std::string HoldAreaLockPath(const std::string& part_dir);

// Takes the hold area's lock into `lock`, waiting as dos::LockFile::Take
// does; gives its DOS error (33 when another run keeps it past the wait).
[[nodiscard]] int LockHoldArea(const std::string& part_dir,
                               dos::LockFile& lock);

}  // namespace common

#endif  // COMMON_HOLD_AREA_H_
