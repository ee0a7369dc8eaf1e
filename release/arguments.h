// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments with which the BBS starts a PG program: the caller's call
// (not read), the call level, the user's flags, a word that only tells that
// the BBS started the program, and the user's reply.
#ifndef RELEASE_ARGUMENTS_H_
#define RELEASE_ARGUMENTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace release {

struct PgArguments {
  std::int16_t level = 0;  // position of the file asked about last
  std::int16_t flags = 0;
  bool from_bbs = false;  // the fourth argument is there
  std::string reply;      // empty on the first step
};

PgArguments ReadArguments(const std::vector<std::string>& args);

// A decimal number as the BBS passes it: leading blanks and a sign allowed,
// anything that is not a number (an empty text too) counts as 0, and a larger
// number keeps its low 16 bits.
std::int16_t ArgumentNumber(std::string_view text);

// True when the flags carry the sysop bit (value 8). A negative value never
// makes a sysop.
bool IsSysop(std::int16_t flags);

// The reply word without the CR or LF that the BBS leaves at its end.
std::string Reply(std::string_view word);

}  // namespace release

#endif  // RELEASE_ARGUMENTS_H_
