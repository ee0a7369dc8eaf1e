// Finding the first listed word of a word list in a line, and the squeezed
// form of a text that the word tests share.
#ifndef FILTER_WORD_SEARCH_H_
#define FILTER_WORD_SEARCH_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace filter {

// The squeezed form of a text: letters a to z upper-cased; every character
// that is neither A to Z nor code 128 to 166 removed; a character equal to the
// one kept just before it removed. "c-A.a t" and "CAAT" both give "CAT".
std::string Extrapolate(std::string_view text);

// All words of a list searched in one pass over a line (an Aho-Corasick
// automaton over the bytes the words use). The answer is the word that comes
// first in list order among those that occur, as testing each word in turn
// would give, whatever their positions in the line.
class WordMatcher {
 public:
  WordMatcher() = default;
  explicit WordMatcher(const std::vector<std::string>& words);

  // The index in the list of the first word that occurs in `text`, or -1.
  int FirstListedIn(std::string_view text) const;
  bool empty() const { return empty_; }

 private:
  friend struct LineHits FindListed(std::string_view, const WordMatcher*,
                                    const WordMatcher*);

  static constexpr std::int32_t kNone = INT32_MAX;
  // A transition holds the row of the next state (state * classes_); the
  // top bit tells that a word ends there, so the search looks up which only
  // then.
  static constexpr std::uint32_t kWordEnds = 0x80000000u;

  std::int32_t FirstEndingAt(std::uint32_t row) const {
    return first_[row / classes_];
  }

  std::array<std::uint8_t, 256> byte_class_{};  // 0: a byte no word uses
  std::uint32_t classes_ = 1;
  std::vector<std::uint32_t> next_;  // row + class -> row of the next state
  std::vector<std::int32_t> first_;  // smallest word index ending in state
  bool empty_ = true;
};

// What one padded line holds of two lists: the first listed word of `words`
// in the line itself, and the first of `squeezed` in the squeezed line (the
// line as Extrapolate gives it). A list passed as null is not searched; -1
// where nothing was found. Both searches share one pass over the line.
struct LineHits {
  int word = -1;
  int squeezed = -1;
};
LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* squeezed);

}  // namespace filter

#endif  // FILTER_WORD_SEARCH_H_
