// SPDX-License-Identifier: GPL-3.0-or-later
// What the release command tells the sysop before its question: how many
// finished files wait for a decision.
#ifndef RELEASE_WAITING_H_
#define RELEASE_WAITING_H_

#include <optional>
#include <string>
#include <vector>

namespace release {

// "1 file waits for release." or "N files wait for release.", counting
// `finished`, the list the dialogue offers (FinishedFiles); nothing when it
// is empty (the dialogue then says "No files to release!").
std::optional<std::string> WaitingLine(
    const std::vector<std::string>& finished);

}  // namespace release

#endif  // RELEASE_WAITING_H_
