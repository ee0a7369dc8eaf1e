// SPDX-License-Identifier: GPL-3.0-or-later
// Release or kill of one held message that the hold processor has taken
// (mail\*.H7P): a message carries a finished file when a line of its body is
// a 7plus or text start line that names the file (common::LineCarries).
#ifndef RELEASE_HELD_MESSAGE_H_
#define RELEASE_HELD_MESSAGE_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/host.h"

namespace release {

// Whether a re-import writes the header field `value` (the route, the BID)
// when it is empty, and a BID its "FI" line: under the DOS layout always;
// beside the BBS on Linux an empty one is left out, since that BBS drops an
// import with a bare " @ " or " $" (a bulletin entered over telnet, held
// before it got a BID or without an area) and answers "FI  -" with an error.
bool ReimportsField(const common::Host& host, std::string_view value);

// The name a released held message is kept under beside the BBS on Linux:
// `name` up to its first dot, then "." and kKeptExtension.
std::string KeptName(const std::string& name);

// True when the held message `name` carries `chosen` and could be deleted
// (or kept) now; what a release or kill checks of every held message before
// it touches any. Throws Failure when the held message cannot be read (a
// link is refused), or it carries `chosen` and could not be deleted.
bool CarriesChosen(const common::Host& host, const std::string& name,
                   const std::string& chosen);

// When the held message `name` in the mail directory carries `chosen`, appends
// it to the import file (header line, title, `routing_line`, the body, "/EX",
// written in pieces of bounded size), then deletes the held file and gives
// its BID. The held file is deleted only once the import file is written,
// forced to the disk and closed; a failed write takes the unfinished message
// out of the import file again, and so does a held file that cannot be
// deleted, which stays for a later release. Beside the BBS on Linux
// the held file is renamed to its KeptName instead of deleted: that BBS drops
// the re-import as a duplicate of the held message's BID unless the "FI BID -"
// line ran first, and it runs that line only after the sysop's SYS, which the
// release command cannot see; the hold processor's age pass erases it later.
// The body is read through common::HeldBodyReader; the held file is read
// never through a link. Throws Failure.
// `announce` is called with the BID once the message is in the import file
// and before its held copy goes; it tells the BBS (the "FI" line) and gives
// false when that failed, and then the message is taken out of the import
// file again and Failure is thrown: the held copy stays for a later release.
// A held copy that vanished after the import (erased by hand meanwhile)
// counts as released.
std::optional<std::string> ReleaseHeld(
    const common::Host& host, const std::string& name,
    const std::string& chosen, const std::string& routing_line,
    const std::function<bool(const std::string& bid)>& announce);

// Whether a taken held message (mail\*.H7P) that carries `chosen` has an
// empty BID. One that cannot be read counts as none: the question goes on.
bool CarriedWithoutBid(const common::Host& host, const std::string& chosen);

// When the held message `name` carries `chosen`, deletes it and gives true.
// Throws Failure.
bool KillHeld(const common::Host& host, const std::string& name,
              const std::string& chosen);

}  // namespace release

#endif  // RELEASE_HELD_MESSAGE_H_
