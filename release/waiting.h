// What the release command tells the sysop before its question: how many
// finished files wait for a decision.
#ifndef RELEASE_WAITING_H_
#define RELEASE_WAITING_H_

#include <optional>
#include <string>

#include "common/host.h"

namespace release {

// "1 file waits for release." or "N files wait for release.", counting the
// list the dialogue offers; nothing when it is empty (the dialogue then says
// "No files to release!").
std::optional<std::string> WaitingLine(const common::Host& host);

}  // namespace release

#endif  // RELEASE_WAITING_H_
