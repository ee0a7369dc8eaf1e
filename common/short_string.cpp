// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/short_string.h"

namespace common {

// Reads numbers digit by digit and cuts names at a character; WithExtension builds on the cut that
// Before makes.
std::optional<std::int64_t> ParseInteger(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  int base = 10;
  // The sign comes before the base mark: "-$1F" gives -31, while "$-1F" is refused.
  if (!token.empty() && token[0] == '$') {
    base = 16;
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : token) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so a long token is refused before `value` can overflow 64 bits.
    if (value > (std::int64_t{1} << 32)) return std::nullopt;
  }
  return negative ? -value : value;
}

std::string_view Before(std::string_view s, char c) {
  // Without `c`, find gives npos, which substr clips to the whole of `s`; the result shares the
  // storage of `s`.
  return s.substr(0, s.find(c));
}

std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string out(Before(name, '.'));
  out += '.';
  out += extension;
  return out;
}

}  // namespace common
