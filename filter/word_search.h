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

// Writes `text` upper-cased (a to z only, as common::UpperChar does) to
// `out`, which has room for text.size() bytes; eight bytes at a time, for
// the scan's copy of every line.
void UpperInto(std::string_view text, char* out);

struct LineHits;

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
  friend LineHits FindListed(std::string_view, const WordMatcher*,
                             const WordMatcher*);

  // One walk of the automaton: for each byte, the byte offset of its column
  // (class * 4) and, for each state, the byte offset of its row (state *
  // stride * 4) -> the byte offset of the next state's row. Offsets rather
  // than indices leave the step a single load.
  struct Table {
    std::array<std::uint32_t, 256> column{};
    std::vector<std::uint32_t> next;
    std::uint32_t row_bytes = 4;
    // The states where a word ends come last, from this offset on, so the
    // search tells a word's end by one compare.
    std::uint32_t word_end = UINT32_MAX;

    std::uint32_t Step(std::uint32_t row, unsigned char c) const {
      const char* base = reinterpret_cast<const char*>(next.data());
      return *reinterpret_cast<const std::uint32_t*>(base + column[c] + row);
    }
  };

  // The search itself, for the lists that are searched.
  template <bool kWords, bool kSqueezed>
  static LineHits Walk(std::string_view text, const WordMatcher* words,
                       const WordMatcher* squeezed);
  // Lays out both tables from the finished automaton `edge` (state * classes
  // + class -> state) and `into` (the byte on the edge into each state).
  void Lay(const std::vector<std::int32_t>& edge,
           const std::vector<unsigned char>& into,
           const std::array<std::uint8_t, 256>& byte_class,
           std::uint32_t classes);

  static constexpr std::int32_t kNone = INT32_MAX;

  // The smallest index of the words that end in the state at `row` of
  // `table`.
  std::int32_t FirstEndingAt(const Table& table, std::uint32_t row) const {
    return first_[row / table.row_bytes];
  }

  // The line as it is, byte by byte.
  Table plain_;
  // The squeezed line, read from the line itself: a byte the squeeze drops
  // leaves every state as it is, and so does a repeat of the letter kept
  // last, which is the letter on the edge into the state.
  Table squeezed_;
  // Smallest word index ending in each state. The states are numbered
  // breadth first, so the few near the start that clean text visits lie
  // together, then those where a word ends.
  std::vector<std::int32_t> first_;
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
