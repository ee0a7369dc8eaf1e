// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/age_limit.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/short_string.h"

namespace hold {

// Turns the argument into a day count by dropping leading blanks, parsing the rest, refusing
// values outside 32 bits and keeping the low 16.
std::int16_t AgeLimit(std::string_view argument) {
  // An all-blank argument gives npos; the minimum limits the cut to its length.
  argument.remove_prefix(
      std::min(argument.find_first_not_of(" \t"), argument.size()));
  const std::optional<std::int64_t> value = common::ParseInteger(argument);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  // 70000 is 0x11170, so 0x1170 remains: 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(*value & 0xFFFF));
}

}  // namespace hold
