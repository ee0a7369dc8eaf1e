// The hold area below the BBS mail directory (Host::part_dir and
// Host::finished_dir): the part store that the hold processor fills from held
// messages, and the finished directory into which the decoder assembles whole
// files for the release command to offer; and the names the held messages
// take on their way.
#ifndef COMMON_HOLD_AREA_H_
#define COMMON_HOLD_AREA_H_

namespace common {

// The held messages that the hold processor has taken, in the mail directory.
constexpr char kTakenHeldPattern[] = "*.h7p";

// Released held messages that the release command keeps beside the BBS on
// Linux until the hold processor's age pass erases them: the BBS may have
// thrown the re-import away (see release/held_message.h).
constexpr char kKeptExtension[] = "R7P";
constexpr char kKeptHeldPattern[] = "*.R7P";

}  // namespace common

#endif  // COMMON_HOLD_AREA_H_
