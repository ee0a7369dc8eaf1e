// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for the names that a directory search gives the hold
// processor and the release command: only a plain name, one that names a
// file in the searched directory, is taken.
#ifndef COMMON_PLAIN_NAME_H_
#define COMMON_PLAIN_NAME_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/directory.h"

namespace common {

// True when `name`, put after a directory, names a file in that directory:
// no separator of either kind, no drive, not "." or "..", not empty. On the
// host a backslash is an ordinary character of a file name, so a file may be
// called "..\..\system\dirmes.sys" (the decoder takes names from the
// messages it assembles); in a DOS path such a name would lead a rename, an
// erase or a copy elsewhere.
bool IsPlainName(std::string_view name);

// Calls `visit` with every plain name that a search for `pattern` finds
// among ordinary, read-only, hidden and archived files, in the order of the
// search (the matches are taken when the search starts); other names are
// left out. Only plain files are taken: a FIFO (which would hold a reader,
// or the decoder it is handed to, for ever), a device, a socket or a
// directory of such a name, and an entry that cannot be looked at, is named
// on the console ("Passed over PATH: ...") and passed over. Nothing when the
// directory is missing or holds no match.
void ForEachPlainFile(const std::string& pattern,
                      const std::function<void(const std::string&)>& visit);

// The same names as a list; `*error` (when given) is the DOS error of the
// first entry that could not be looked at, kOk when there was none, so that
// a caller that must see every file can stop rather than miss one.
std::vector<std::string> PlainFiles(const std::string& pattern,
                                    int* error = nullptr);

// The search's entries (name, size, time) of the same names, as a list.
std::vector<dos::FindEntry> PlainFileEntries(const std::string& pattern);

}  // namespace common

#endif  // COMMON_PLAIN_NAME_H_
