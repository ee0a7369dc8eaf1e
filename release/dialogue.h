// SPDX-License-Identifier: GPL-3.0-or-later
// One step of the dialogue over the finished files, after the sysop test:
// ask about a file, skip to the next, release or kill the file at the level.
#ifndef RELEASE_DIALOGUE_H_
#define RELEASE_DIALOGUE_H_

#include <string>
#include <vector>

#include "common/host.h"

namespace release {

// Exit codes, read by the BBS as what to do next.
constexpr int kEndCommand = 0;   // back to the BBS prompt
constexpr int kNextLevel = 1;    // call again with the level one higher
constexpr int kRunCommands = 3;  // run every line written as a command
constexpr int kSameLevel = 5;    // call again at the same level

// Acts on the reply (not "Q"): an empty reply asks about the file at the
// level, "N" about the next one, "Y" (also "U") releases and "K" (also "A")
// kills the file at the level, in either letter case; any other reply is an
// error. Returns the exit code. Throws Failure when a file operation of a
// release or kill fails. Beside the BBS on Linux, which ends a PG program
// that asks to be called again at level 0, the call at level 0 asks about the
// first file with kNextLevel, and a call at level L acts on the file at L - 1.
int Answer(const common::Host& host, int level, const std::string& reply);

// The first question, as Answer asks it at level 0 with no reply, about the
// first of `finished`: the finished directory's list (FinishedFiles) that the
// caller has just read, so that the count shown before it and the question
// come from one search.
int AskFirst(const common::Host& host,
             const std::vector<std::string>& finished);

}  // namespace release

#endif  // RELEASE_DIALOGUE_H_
