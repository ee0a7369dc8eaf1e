// SPDX-License-Identifier: GPL-3.0-or-later
// Pass 1's work on one held message: list it, copy its 7plus part into the
// part directory, and mark it processed as ".H7P".
#ifndef HOLD_HELD_MESSAGE_H_
#define HOLD_HELD_MESSAGE_H_

#include <string>

#include "common/held_header.h"
#include "hold/directories.h"
#include "hold/old_files.h"

namespace hold {

// The two console lines that list a held message: type, second code, " ",
// addressee, " @ ", route, " < ", sender, " $", BID; then the title.
std::string ListingLine(const common::HeldHeader& header);

// The processed name: `name` up to and including its first dot, then the
// taken extension "H7P".
std::string ProcessedName(const std::string& name);

// Processes the held message `name` in the mail directory, read never
// through a link, and returns the name it has afterwards.
//
// A message without a start line ("go_7+." or "go_text.") is left as it is,
// unlisted: the filter held it for the sysop, and it must stay in the BBS's
// hold list. Otherwise the message is listed, and its first start line and
// everything after it to the end of the text are appended to the part file
// that the line names (in pieces of bounded size), and the message is renamed
// to its processed name. The rename comes only after the part was written,
// and a rename that fails takes the part out of the part file again, so a
// message is never marked processed without its part, nor its part copied
// twice; the processed name is looked at before anything is copied.
//
// A message that cannot be dealt with keeps its name with one console line
// ("the message waits") and is taken again by a later run: when its part
// file can be neither opened nor created, when the processed name is taken,
// on a read or write error. A message that is gone is passed over. With an
// age rule, a message whose part file cannot be opened and that is older
// than the limit is taken without its part: it is renamed, so that the age
// pass erases it, as it erases the parts it waited for.
std::string ProcessHeldMessage(const HoldArea& area, const std::string& name,
                               const AgeRule* age = nullptr);

}  // namespace hold

#endif  // HOLD_HELD_MESSAGE_H_
