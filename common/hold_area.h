// The hold area below the BBS mail directory: the part store that the hold
// processor fills from held messages, and the finished directory into which
// the decoder assembles whole files for the release command to offer.
#ifndef COMMON_HOLD_AREA_H_
#define COMMON_HOLD_AREA_H_

#include <string>

#include "common/host.h"
#include "common/short_string.h"

namespace common {

// mail\7plus\ of the host, ending in a backslash.
inline std::string PartDirectory(const Host& host) {
  return Cut(host.mail_dir + "7plus\\");
}

// mail\7plus\finished\ of the host, ending in a backslash.
inline std::string FinishedDirectory(const Host& host) {
  return Cut(PartDirectory(host) + "finished\\");
}

// The held messages that the hold processor has taken, in the mail directory.
constexpr char kTakenHeldPattern[] = "*.h7p";

}  // namespace common

#endif  // COMMON_HOLD_AREA_H_
