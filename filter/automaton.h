// SPDX-License-Identifier: GPL-3.0-or-later
// The word search's automaton: all words of a list searched in one pass over
// a line (Aho-Corasick over the bytes the words use), with its steps worked
// out lazily.
#ifndef FILTER_AUTOMATON_H_
#define FILTER_AUTOMATON_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "filter/zeroed_words.h"

namespace filter {

// What one line holds of two lists: the first listed word of the words list
// in the line itself, and the first of the extrapolated list in the
// extrapolated line. -1 where nothing was found (or the list was not
// searched).
struct LineHits {
  int word = -1;
  int extrapolated = -1;
  std::uint8_t marks = 0;  // FindListedInLine: the marks of the line's bytes
};

// A mark per byte value, ORed over the bytes of a line as it is searched: the
// scan's other tests look for a text only where its bytes occur.
using ByteMarks = std::array<std::uint8_t, 256>;

// The marks of `text`'s bytes ORed, for a line that no list is searched in:
// four bytes a turn into four results, so that no OR waits for the one
// before it.
inline std::uint8_t MarksOf(std::string_view text, const ByteMarks& marks) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::uint8_t a = 0, b = 0, c = 0, d = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    a |= marks[p[i]];
    b |= marks[p[i + 1]];
    c |= marks[p[i + 2]];
    d |= marks[p[i + 3]];
  }
  for (; i < n; ++i) a |= marks[p[i]];
  return static_cast<std::uint8_t>(a | b | c | d);
}

namespace automaton_detail {

// `f` called with std::true_type or std::false_type as `flag` is: the tests
// Automaton::Walk makes once, before the walk, each walk then a function of
// its own that tests none of them.
template <typename F>
[[gnu::always_inline]] inline decltype(auto) WithFlag(bool flag, F&& f) {
  return flag ? f(std::true_type()) : f(std::false_type());
}

}  // namespace automaton_detail

// The automaton of one list. Making it builds the trie and its failure
// links, each node holding the smallest list index of the words that end in
// it or in one of its suffixes; so the answer of a walk is the word that
// comes first in list order among those that occur, as testing each word in
// turn would give. Each step of a walk is worked out the first time a text
// takes it, and kept, in one of two tables: the line as it is (or
// upper-cased as it is walked), and the line as Extrapolate gives it. The
// walks are const but not thread-safe: they fill in the steps they take.
class Automaton {
 public:
  explicit Automaton(const std::vector<std::string>& words);

  // True when no word can occur: the list has no word of one byte or more.
  bool empty() const { return empty_; }

  // One table of steps: for each byte, the byte offset of its column (class
  // * 4) and, for each row, the byte offset of the row (row * stride * 4)
  // -> the byte offset of the next state's row, or 0 for a step not yet
  // worked out (row 0 is no state's). A state gets its row when a text
  // first reaches it, in the order they are reached, so the few rows that
  // clean text visits lie together. Offsets rather than indices leave the
  // step a single load.
  struct Table {
    std::array<std::uint32_t, 256> column{};
    // The columns for a line that is upper-cased as it is walked.
    std::array<std::uint32_t, 256> folded_column{};
    ZeroedWords next;
    std::uint32_t row_bytes = 4;
    // The rows of states where a word ends come last, from this offset on,
    // so a walk tells a word's end, or a step to work out, by one compare.
    std::uint32_t word_end = UINT32_MAX;
    bool extrapolated = false;
    // Row by state and state by row, 0 for none yet; the next free row
    // among those of states where no word ends, and among the others.
    ZeroedWords row_of;
    ZeroedWords state_of;
    std::uint32_t next_plain_row = 1;
    std::uint32_t next_end_row = 1;
  };
  // The table of the line as it is, and of the extrapolated line, each
  // laid out when first asked for: a list is searched as words or as
  // extrapolated words, seldom both.
  Table& Plain() const { return Prepared(plain_); }
  Table& Extrapolated() const { return Prepared(extrapolated_); }

  // The walk of `text` for the lists given (null: not searched), both in
  // one pass. `line`: the text is a line, walked upper-cased and padded by
  // a space before and after. With `marks`, the marks of the text's bytes
  // are ORed in the same pass.
  static LineHits Walk(std::string_view text, const Automaton* words,
                       const Automaton* extrapolated, bool line,
                       const ByteMarks* marks) {
    using automaton_detail::WithFlag;
    return WithFlag(words != nullptr, [&](auto w) {
      return WithFlag(extrapolated != nullptr, [&](auto e) {
        return WithFlag(marks != nullptr, [&](auto m) {
          return WalkFor<w(), e(), m()>(text, words, extrapolated, line, marks);
        });
      });
    });
  }

  // Works out and keeps the step of `table` from the state at `row` on the
  // byte whose column is at `column_bytes`; returns the next state's row.
  std::uint32_t Fill(Table& table, std::uint32_t row,
                     std::uint32_t column_bytes) const;
  // The smallest index of the words that end in the state at `row` of
  // `table`.
  std::int32_t FirstEndingAt(const Table& table, std::uint32_t row) const {
    return first_[table.state_of.data()[row / table.row_bytes]];
  }

  static constexpr std::int32_t kNone = INT32_MAX;
  static constexpr std::uint32_t kStart = 1;

 private:
  // A node of the trie: its failure link, its first child and next sibling
  // (0 for none), the class on the edge into it, and its row in dense_ (0
  // for none).
  struct Link {
    std::uint32_t fail;
    std::uint32_t first_child;
    std::uint32_t next_sibling;
    std::uint16_t edge_class;
    std::uint16_t dense;
  };
  // The classes of the bytes the words use, from MakeClasses.
  struct Classes;

  // The build, in three steps: the bytes' classes and the dense rows, the
  // trie, the failure links (with the words each node ends), then the
  // tables' columns.
  Classes MakeClasses(const std::vector<std::string>& words);
  void MakeTrie(const std::vector<std::string>& words, const Classes& classes);
  // The last node that the word from `p` shares with the words before it;
  // `p` is left at its first byte that no node holds yet.
  std::uint32_t SharedNode(const unsigned char*& p, const unsigned char* end,
                           const Classes& classes) const;
  void LinkFailures();
  void LayOutColumns(const Classes& classes);

  // The walk for one choice of lists and marks (automaton.cpp makes all
  // eight).
  template <bool kWords, bool kExtrapolated, bool kMarks>
  static LineHits WalkFor(std::string_view text, const Automaton* words,
                          const Automaton* extrapolated, bool line,
                          const ByteMarks* marks);
  Table& Prepared(Table& table) const;
  // The row of `state` in `table`, given one if it has none yet.
  std::uint32_t RowOf(Table& table, std::uint32_t state) const;
  // The plain automaton's step from `state` on a byte of `byte_class`.
  std::uint32_t Delta(std::uint32_t state, std::uint32_t byte_class) const;

  mutable Table plain_;
  // The extrapolated line, read from the line itself: a byte that
  // Extrapolate drops leaves every state as it is, and so does a repeat of
  // the letter kept last, which is the letter on the edge into the state.
  mutable Table extrapolated_;

  // A vector's allocator that leaves new elements of a plain type unset:
  // the build writes each node's fields when it makes the node.
  template <typename T>
  struct Uninitialized : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = Uninitialized<U>;
    };
    Uninitialized() = default;
    template <typename U>
    Uninitialized(const Uninitialized<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  template <typename T>
  using Nodes = std::vector<T, Uninitialized<T>>;

  // Per state of the trie, the root being kStart: the smallest word index
  // ending in it or in one of its suffixes (kNone for none) and, for the
  // extrapolated walk, the class of a repeat that leaves it as it is (the
  // stay column when none does).
  Nodes<std::int32_t> first_;
  Nodes<std::uint16_t> repeat_class_;
  // Per state, its links. The root and its children (as many as
  // kDenseBytes allows: all, for lists of text) have a row in dense_
  // instead of a list of children: the automaton's step on each class, one
  // look for nearly every step of a build or a walk.
  Nodes<Link> links_;
  std::vector<std::uint32_t> dense_;
  static constexpr std::uint32_t kDenseBytes = 16384;
  std::uint32_t classes_ = 1;
  std::uint32_t dense_rows_ = 2;
  std::uint32_t plain_states_ = 1;  // states where no word ends
  bool empty_ = true;
};

}  // namespace filter

#endif  // FILTER_AUTOMATON_H_
