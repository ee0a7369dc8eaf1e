// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/zeroed_words.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace filter {

// Keeps a zero-filled word array in one calloc block; copies get their own block.
ZeroedWords::ZeroedWords(std::size_t count) : count_(count) {
  if (count == 0) return;
  words_.reset(static_cast<std::uint32_t*>(std::calloc(count, 4)));
  if (!words_) throw std::bad_alloc();
}

ZeroedWords::ZeroedWords(const ZeroedWords& other) : ZeroedWords(other.count_) {
  if (count_ > 0) std::memcpy(words_.get(), other.words_.get(), count_ * 4);
}

ZeroedWords& ZeroedWords::operator=(const ZeroedWords& other) {
  // The temporary is complete before the move frees the old block, so bad_alloc leaves the target
  // unchanged.
  if (this != &other) *this = ZeroedWords(other);
  return *this;
}

// Memory from calloc must go to free, not delete[].
void ZeroedWords::Free::operator()(std::uint32_t* p) const { std::free(p); }

}  // namespace filter
