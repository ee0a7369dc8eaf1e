// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/arguments.h"

#include <algorithm>

#include "common/arguments.h"
#include "common/short_string.h"

namespace release {

PgArguments ReadArguments(const std::vector<std::string>& args) {
  PgArguments pg;
  pg.level = ArgumentNumber(common::Argument(args, 1));
  pg.flags = ArgumentNumber(common::Argument(args, 2));
  pg.from_bbs = !common::Argument(args, 3).empty();
  pg.reply = Reply(common::Argument(args, 4));
  return pg;
}

std::int16_t ArgumentNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Counting modulo 2^16 keeps exactly the low 16 bits of any length.
  std::uint16_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(-value);
  return static_cast<std::int16_t>(value);
}

bool IsSysop(std::int16_t flags) {
  constexpr std::int16_t kSysopFlag = 8;
  // Only the bit counts: the BBS on Linux sets bits above 2047 for every
  // user (an ordinary user has 3744), so a test by size would let anyone in.
  return flags >= 0 && (flags & kSysopFlag) != 0;
}

std::string Reply(std::string_view word) {
  std::size_t end = word.find_last_not_of("\r\n");
  return common::Cut(end == std::string_view::npos ? std::string_view()
                                                   : word.substr(0, end + 1));
}

}  // namespace release
