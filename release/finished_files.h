// SPDX-License-Identifier: GPL-3.0-or-later
// The lists that each step searches afresh: the finished files offered for
// release, and the held messages that the hold processor has taken. Only
// plain names are listed (common/plain_name.h).
#ifndef RELEASE_FINISHED_FILES_H_
#define RELEASE_FINISHED_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

namespace release {

// The finished directory's list, in the order the dialogue offers it.
std::vector<std::string> FinishedFiles(const common::Host& host);

// The name of the file at `position` (counted from 0) of the finished
// directory's list; nothing when the list ends before it or the position is
// negative.
std::optional<std::string> FinishedFileAt(const common::Host& host,
                                          int position);

// The held messages of the mail directory that the hold processor has taken.
std::vector<std::string> TakenHeldMessages(const common::Host& host);

}  // namespace release

#endif  // RELEASE_FINISHED_FILES_H_
