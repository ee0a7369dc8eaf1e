// SPDX-License-Identifier: GPL-3.0-or-later
// Upper-casing as every program compares names, words and fields: a to z
// only; every other byte, code page 437 letters among them, is kept. One
// name, Upper, for a byte, a text, a text in place and a text copied; the
// texts eight bytes at a time.
#ifndef DOS_UPPER_CASE_H_
#define DOS_UPPER_CASE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dos {

inline char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text);

namespace upper_detail {

// Upper-cases the sizeof(Word) bytes at `from` into `to` (which may be
// `from`): a byte gets 0x20 taken off when it lies in a to z, found with
// sums that cannot carry into the next byte.
template <typename Word>
inline void UpperWord(const char* from, char* to) {
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101ULL);
  constexpr Word kHigh = static_cast<Word>(0x8080808080808080ULL);
  Word word;
  std::memcpy(&word, from, sizeof word);
  const Word low7 = word & ~kHigh;
  const Word from_a = low7 + (0x80 - 'a') * kOnes;
  const Word past_z = low7 + (0x80 - 'z' - 1) * kOnes;
  const Word lower = from_a & ~past_z & ~word & kHigh;
  word ^= lower >> 2;  // 0x80 >> 2 is the case bit, 0x20
  std::memcpy(to, &word, sizeof word);
}

// `n` bytes at `from` upper-cased into `to`. Eight bytes at a time, four
// for a shorter text; what is left at the end is done with the last eight
// (or four) bytes once more: upper-casing a byte twice changes nothing.
inline void UpperBytes(const char* from, char* to, std::size_t n) {
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) UpperWord<std::uint64_t>(from + i, to + i);
    if (i < n) UpperWord<std::uint64_t>(from + n - 8, to + n - 8);
  } else if (n >= 4) {
    UpperWord<std::uint32_t>(from, to);
    UpperWord<std::uint32_t>(from + n - 4, to + n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = Upper(from[i]);
  }
}

}  // namespace upper_detail

// In place, on `n` bytes at `s`. Inline, so that a caller upper-casing many
// short names, such as the entries of a word list, makes no call for each.
inline void Upper(char* s, std::size_t n) { upper_detail::UpperBytes(s, s, n); }

// `text` upper-cased into `out`, which has room for text.size() bytes: the
// filter's copy of every line it searches.
inline void Upper(std::string_view text, char* out) {
  upper_detail::UpperBytes(text.data(), out, text.size());
}

}  // namespace dos

#endif  // DOS_UPPER_CASE_H_
