// SPDX-License-Identifier: GPL-3.0-or-later
// What kivo writes to standard output. After exit code 3 the BBS runs every
// line of it as a command of the sysop, so each call writes exactly one line.
#ifndef RELEASE_OUTPUT_H_
#define RELEASE_OUTPUT_H_

#include <optional>
#include <string>
#include <string_view>

namespace release {

// Writes the text and CR LF. A control character in the text is written as a
// blank, so that no value can break the line in two. Returns false when the
// line did not reach the standard output whole (a full disk, a closed pipe):
// the BBS then runs none of it.
bool WriteLine(std::string_view text);

// Whether a line written since the run began failed to reach the standard
// output; ResetOutput starts a run afresh.
bool OutputFailed();
void ResetOutput();

// "FI " + bid + " -", the sysop command that takes a released message's BID
// off the BBS's list, so that its re-import is not dropped as a duplicate.
// Nothing when the BID holds a control character: such a BID was not written
// by the BBS, and no command is formed from it.
std::optional<std::string> ForgetBidLine(std::string_view bid);

}  // namespace release

#endif  // RELEASE_OUTPUT_H_
