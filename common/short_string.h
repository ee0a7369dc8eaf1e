// SPDX-License-Identifier: GPL-3.0-or-later
// Short strings: every line, field, path and argument has a maximum width,
// applied where the value is formed.
#ifndef COMMON_SHORT_STRING_H_
#define COMMON_SHORT_STRING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos/upper_case.h"

namespace common {

constexpr std::size_t kShortStringMax = 255;

// The first `width` bytes of `s` (all of it when shorter).
inline std::string Cut(std::string_view s,
                       std::size_t width = kShortStringMax) {
  return std::string(s.substr(0, width));
}

// A whole token read as a number the way the programs' configuration and
// 7plus lines write them: an optional sign, then decimal digits, or "$" and
// hexadecimal digits. Nothing when anything else is in the token, when it
// has no digit, or when the value lies beyond 32 bits.
std::optional<std::int64_t> ParseInteger(std::string_view token);

// `s` up to, not including, its first occurrence of `c` (all of it when
// there is none).
std::string_view Before(std::string_view s, char c);

// `name` cut at its first dot, then a dot and `extension`: the programs'
// rule for a file named after another, MAIL.IN giving MAIL.001.
std::string WithExtension(std::string_view name, std::string_view extension);

}  // namespace common

#endif  // COMMON_SHORT_STRING_H_
