// Pass 1's work on one held message: list it, copy its 7plus part into the
// part directory, and mark it processed as ".H7P".
#ifndef HOLD_HELD_MESSAGE_H_
#define HOLD_HELD_MESSAGE_H_

#include <string>

#include "common/held_header.h"
#include "hold/hold_area.h"

namespace hold {

// The two console lines that list a held message: type, second code, " ",
// addressee, " @ ", route, " < ", sender, " $", BID; then the title.
std::string ListingLine(const common::HeldHeader& header);

// The processed name: `name` up to and including its first dot, then "H7P".
std::string ProcessedName(const std::string& name);

// Processes the held message `name` in the mail directory: lists it, copies
// the first start line ("go_7+." or "go_text.") and everything after it to
// the end of the text into the part file that the line names (appended),
// then renames the message to its processed name. The rename comes only
// after the part file was written and closed without error, so a message is
// never marked processed without its part: when no part file can be opened
// or created, a console line says so and the message keeps its name for a
// later run. Returns the name the message has afterwards. A file error is
// thrown as dos::Fatal: the message then keeps its name.
std::string ProcessHeldMessage(const HoldArea& area, const std::string& name);

}  // namespace hold

#endif  // HOLD_HELD_MESSAGE_H_
