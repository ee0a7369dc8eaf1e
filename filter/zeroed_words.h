// SPDX-License-Identifier: GPL-3.0-or-later
// Zeroed memory for the word search's lazy tables.
#ifndef FILTER_ZEROED_WORDS_H_
#define FILTER_ZEROED_WORDS_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace filter {

// `count` 32-bit words, all zero, taken from the system with calloc: its
// pages are mapped only as the rows are first written, so a table laid out
// for every state of an automaton costs only the rows a text reaches.
class ZeroedWords {
 public:
  ZeroedWords() = default;
  explicit ZeroedWords(std::size_t count);
  ZeroedWords(const ZeroedWords& other);
  ZeroedWords& operator=(const ZeroedWords& other);
  ZeroedWords(ZeroedWords&& other) noexcept = default;
  ZeroedWords& operator=(ZeroedWords&& other) noexcept = default;
  std::uint32_t* data() const { return words_.get(); }

 private:
  struct Free {
    void operator()(std::uint32_t* p) const;
  };
  std::unique_ptr<std::uint32_t[], Free> words_;
  std::size_t count_ = 0;
};

}  // namespace filter

#endif  // FILTER_ZEROED_WORDS_H_
