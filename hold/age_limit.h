// SPDX-License-Identifier: GPL-3.0-or-later
// The age limit argument of the hold processor.
#ifndef HOLD_AGE_LIMIT_H_
#define HOLD_AGE_LIMIT_H_

#include <cstdint>
#include <string_view>

namespace hold {

// The age limit in days that `argument` gives: leading blanks (spaces, tabs)
// skipped, the rest as a whole a whole number with an optional sign, decimal or
// "$" and hexadecimal, within the signed 32-bit range; its low 16 bits read as
// a signed value. 0 for anything else, which turns the erasing by age off.
std::int16_t AgeLimit(std::string_view argument);

}  // namespace hold

#endif  // HOLD_AGE_LIMIT_H_
