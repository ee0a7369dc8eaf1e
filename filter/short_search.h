// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the first listed word of a word list in a short text, with a
// search that costs next to nothing to set up.
#ifndef FILTER_SHORT_SEARCH_H_
#define FILTER_SHORT_SEARCH_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace filter {

// The words of a list kept one after another, with an index of them by
// their first four bytes, and one of the words of two or three bytes by
// their first two: at each place of a text, the words that begin with the
// bytes there are compared, in list order. Made in one pass over the list,
// it suits a message of a few kilobytes, which the filter sees far more
// often than a long one; WordMatcher uses it until the text it has searched
// is long enough to pay for its automaton.
//
// The answers are the automaton's: the index of the word that comes first in
// list order among those that occur, whatever their places, or -1. An empty
// word never occurs. The searches are const but not thread-safe: they share
// a buffer for the texts they make.
class ShortSearch {
 public:
  ShortSearch() = default;
  explicit ShortSearch(const std::vector<std::string>& words);

  // In `text` as it is.
  int FirstIn(std::string_view text) const;
  // In the padded form of `line`: a space, the line upper-cased, a space.
  int FirstInLine(std::string_view line) const;
  // In the extrapolated form of `text` (as Extrapolate gives it); with
  // `marks`, a table of 256, also ORs the marks of the text's bytes into
  // `seen`, in the same pass.
  int FirstInExtrapolated(std::string_view text,
                          const std::uint8_t* marks = nullptr,
                          std::uint8_t* seen = nullptr) const;

  // The list as it was given.
  std::vector<std::string> Words() const;
  // True when no word can occur: the list has no word of one byte or more.
  bool empty() const { return empty_; }

 private:
  struct Entry {
    std::uint32_t start;  // in bytes_
    std::uint32_t size;
    std::uint32_t next;  // 1 + the index of the next word of its bucket
    // Its first four bytes (fewer for a shorter word), as a text's four
    // bytes at a place are loaded, and the mask of those it has.
    std::uint32_t key;
    std::uint32_t mask;
  };
  struct Index {
    // Per bucket: 1 + the index of its first word in list order, 0 for
    // none; empty when the index has no word.
    std::vector<std::uint32_t> heads;
    std::uint32_t shift = 32;
    void Make(std::size_t words);
    std::uint32_t Bucket(std::uint32_t key) const {
      return (key * 0x9E3779B1u) >> shift;
    }
  };
  // The first word in made_, which holds a text of `size` bytes and then
  // at least three zero bytes.
  int FirstInMade(std::size_t size) const;
  template <bool kShortWords>
  std::uint32_t Scan(std::size_t size, std::uint32_t best) const;
  // The first word at place `at` of made_, if it comes before `best`.
  template <bool kShortWords>
  std::uint32_t Confirm(std::size_t at, std::size_t size,
                        std::uint32_t best) const;

  std::string bytes_;
  std::vector<Entry> entries_;
  // Words of four bytes or more by their first four, those of two or three
  // by their first two; those of one byte per byte value: the smallest
  // index of those, UINT32_MAX for none (only when the list has any).
  Index long_;
  Index short_;
  std::vector<std::uint32_t> single_;
  // A bit for each hash of the three bytes a word of two bytes or more
  // begins with, out of 2 to the kStartBits: most places of a text are
  // passed over on one look. Bits rather than bytes: a kilobyte of table a
  // list, which a short message's run touches whole.
  static constexpr std::uint32_t kStartBits = 13;
  std::uint32_t StartOf(std::uint32_t key) const {
    return ((key & three_bytes_) * 0x85EBCA6Bu) >> (32 - kStartBits);
  }
  std::uint32_t Marked(std::uint32_t key) const {
    const std::uint32_t at = StartOf(key);
    return (starts_[at >> 3] >> (at & 7)) & 1u;
  }
  std::vector<std::uint8_t> starts_;
  std::uint32_t two_bytes_ = 0;  // the mask of a key's first two bytes
  std::uint32_t three_bytes_ = 0;
  bool empty_ = true;
  mutable std::string made_;
  mutable std::size_t made_from_ = 0;  // where in made_ the text begins
};

}  // namespace filter

#endif  // FILTER_SHORT_SEARCH_H_
