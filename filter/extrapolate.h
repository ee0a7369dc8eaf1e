// SPDX-License-Identifier: GPL-3.0-or-later
// The extrapolated (squeezed) form of a text that the realbad.wrd test and
// the duplicate test compare.
#ifndef FILTER_EXTRAPOLATE_H_
#define FILTER_EXTRAPOLATE_H_

#include <array>
#include <string>
#include <string_view>

namespace filter {

// Letters a to z upper-cased; every character that is neither A to Z nor
// code 128 to 166 removed; a character equal to the one kept just before it
// removed. "c-A.a t" and "CAAT" both give "CAT".
std::string Extrapolate(std::string_view text);

// What each byte gives the extrapolated form: its letter upper-cased (A to
// Z, or code 128 to 166), or 0 when it is no letter and goes. The searches
// that extrapolate a line as they walk it read this table.
extern const std::array<unsigned char, 256> kExtrapolatedLetter;

}  // namespace filter

#endif  // FILTER_EXTRAPOLATE_H_
