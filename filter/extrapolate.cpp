// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/extrapolate.h"

#include "dos/upper_case.h"

namespace filter {

namespace {

bool IsExtrapolatedLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 128 && c <= 166);
}

}  // namespace

const std::array<unsigned char, 256> kExtrapolatedLetter = [] {
  std::array<unsigned char, 256> letters{};
  // The counter is an int because an unsigned char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    const auto u = static_cast<unsigned char>(dos::Upper(static_cast<char>(c)));
    // Zero can mark removal because the kept codes start at 65.
    letters[c] = IsExtrapolatedLetter(u) ? u : 0;
  }
  return letters;
}();

std::string Extrapolate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    const unsigned char u = kExtrapolatedLetter[c];
    if (u == 0) continue;
    // Compares with the last kept letter, so removed characters do not separate repeats: "A.a"
    // gives "A".
    if (!out.empty() && static_cast<unsigned char>(out.back()) == u) continue;
    out.push_back(static_cast<char>(u));
  }
  return out;
}

}  // namespace filter
