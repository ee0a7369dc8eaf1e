// The lists that each step searches afresh: the finished files offered for
// release, and the held messages that the hold processor has taken.
#ifndef RELEASE_FINISHED_FILES_H_
#define RELEASE_FINISHED_FILES_H_

#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

namespace release {

// The names that a search for `pattern` finds among ordinary, read-only and
// hidden files, in the order of the search; empty when the directory is
// missing or holds none. A name that holds a separator or a drive is left
// out.
std::vector<std::string> SearchFiles(const std::string& pattern);

// The name of the file at `position` (counted from 0) of the finished
// directory's list; nothing when the list ends before it or the position is
// negative.
std::optional<std::string> FinishedFileAt(const common::Host& host,
                                          int position);

// The held messages of the mail directory that the hold processor has taken.
std::vector<std::string> TakenHeldMessages(const common::Host& host);

}  // namespace release

#endif  // RELEASE_FINISHED_FILES_H_
