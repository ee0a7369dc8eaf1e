// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the first listed word of a word list in a line, and the squeezed
// form of a text that the word tests share.
#ifndef FILTER_WORD_SEARCH_H_
#define FILTER_WORD_SEARCH_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "filter/short_search.h"

namespace filter {

// The squeezed form of a text: letters a to z upper-cased; every character
// that is neither A to Z nor code 128 to 166 removed; a character equal to the
// one kept just before it removed. "c-A.a t" and "CAAT" both give "CAT".
std::string Extrapolate(std::string_view text);

// What each byte gives the squeeze: its letter upper-cased (A to Z, or code
// 128 to 166), or 0 when it is no letter and goes.
extern const std::array<unsigned char, 256> kSqueezeLetter;

// Writes `text` upper-cased (a to z only, as common::UpperChar does) to
// `out`, which has room for text.size() bytes; eight bytes at a time, for
// the scan's copy of every line.
void UpperInto(std::string_view text, char* out);

// What one padded line holds of two lists: the first listed word of `words`
// in the line itself, and the first of `squeezed` in the squeezed line (the
// line as Extrapolate gives it). A list passed as null is not searched; -1
// where nothing was found. Both searches share one pass over the line.
struct LineHits {
  int word = -1;
  int squeezed = -1;
  std::uint8_t marks = 0;  // FindListedInLine: the marks of the line's bytes
};
// A node of a word matcher's trie: its failure link, its first child and
// next sibling (0 for none), the class on the edge into it, and its row of
// steps (0 for none).
struct WordMatcherLink {
  std::uint32_t fail;
  std::uint32_t first_child;
  std::uint32_t next_sibling;
  std::uint16_t edge_class;
  std::uint16_t dense;
};
// A mark per byte value, ORed over the bytes of a line as it is searched: the
// scan's other tests look for a text only where its bytes occur.
using ByteMarks = std::array<std::uint8_t, 256>;

// All words of a list searched in one pass over a line (an Aho-Corasick
// automaton over the bytes the words use). The answer is the word that comes
// first in list order among those that occur, as testing each word in turn
// would give, whatever their positions in the line.
//
// Building it makes only the trie and its failure links; each step of the
// automaton is worked out the first time a text takes it, and kept. A short
// message reaches a small part of the automaton, and the filter starts for
// every message, so it pays for no more than it uses. The searches are const
// but not thread-safe: they fill in the steps they take.
//
// A short message would not pay back even that: until the texts searched
// on a matcher add up to `build_after` bytes, it searches them with a
// ShortSearch of its list, and only then builds the automaton. The answers
// are the same either way.
class WordMatcher {
 public:
  // About where the automaton starts to pay for its making: the short
  // search costs some 30 instructions a byte more than its walk, and the
  // making of the two lists' automata about 300,000 more than the short
  // search's. A message of ten kilobytes does without it; a longer one
  // pays at most that much again.
  static constexpr std::size_t kShortText = 12 * 1024;

  WordMatcher() = default;
  explicit WordMatcher(const std::vector<std::string>& words)
      : WordMatcher(words, kShortText) {}
  // `build_after` 0: the automaton at once.
  WordMatcher(const std::vector<std::string>& words, std::size_t build_after);

  // The index in the list of the first word that occurs in `text`, or -1.
  int FirstListedIn(std::string_view text) const;
  bool empty() const { return empty_; }

  // When a line is searched for this list and a squeezed list together,
  // the two are walked as one automaton once `from_bytes` bytes of lines
  // have been walked with the two apart, with room for at most `rows`
  // states of it (pairs of the two automata's states, and no more than its
  // two-byte steps reach, about 6,000 for 250 words); past that room the
  // two walk apart again. The defaults keep short messages from paying for
  // it and its memory bounded; tests set their own.
  struct PairLimits {
    std::uint64_t from_bytes = 32 * 1024;
    std::uint32_t rows = 8192;
  };
  void SetPairLimits(const PairLimits& limits) const;

 private:
  friend LineHits FindListed(std::string_view, const WordMatcher*,
                             const WordMatcher*);
  friend LineHits FindListedInLine(std::string_view, const WordMatcher*,
                                   const WordMatcher*, const ByteMarks&);

  // Zeroed memory for the steps, taken from the system only as the rows
  // are first written.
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

  // One walk of the automaton: for each byte, the byte offset of its column
  // (class * 4) and, for each row, the byte offset of the row (row * stride
  // * 4) -> the byte offset of the next state's row, or 0 for a step not yet
  // worked out (row 0 is no state's). A state gets its row when a text
  // first reaches it, in the order they are reached, so the few rows that
  // clean text visits lie together. Offsets rather than indices leave the
  // step a single load.
  struct Table {
    std::array<std::uint32_t, 256> column{};
    // The plain walk's columns for a line that is upper-cased as it is
    // walked.
    std::array<std::uint32_t, 256> folded_column{};
    ZeroedWords next;
    std::uint32_t row_bytes = 4;
    // The rows of states where a word ends come last, from this offset on,
    // so the search tells a word's end, or a step to work out, by one
    // compare.
    std::uint32_t word_end = UINT32_MAX;
    bool squeezed = false;
    // Row by state and state by row, 0 for none yet; the next free row
    // among those of states where no word ends, and among the others.
    ZeroedWords row_of;
    ZeroedWords state_of;
    std::uint32_t next_plain_row = 1;
    std::uint32_t next_end_row = 1;

    // True for a row where a word ends, and for 0.
    bool Notable(std::uint32_t row) const { return row - 1 >= word_end - 1; }
  };

  // Makes the trie and its failure links for `words`.
  void Build(const std::vector<std::string>& words);
  // The matcher whose automaton searches a text of `bytes` bytes: this one,
  // or the one built from the list once enough text has been searched;
  // null while the short search serves.
  const WordMatcher* Automaton(std::size_t bytes) const;
  // The lists Search was given, one of them or both searched without an
  // automaton.
  static LineHits SearchShort(std::string_view text, const WordMatcher* words,
                              const WordMatcher* squeezed, bool line_only,
                              const ByteMarks& marks);

  // The two walks of a line as one: the steps of pairs (state of this
  // list's walk of the line upper-cased, state of the squeezed list's walk),
  // worked out from the two tables as texts first take them. A step is the
  // next row's offset in eights of bytes. Rows of pairs where a word ends
  // in either come first, the others from `quiet_from` on; `plain_of` and
  // `squeezed_of` hold the two rows of each, by row.
  struct PairTable {
    std::uint64_t partner = 0;  // the squeezed list's stamp
    std::array<std::uint32_t, 256> column{};
    std::array<const char*, 256> column_at{};  // next + column
    ZeroedWords next;
    std::uint16_t* steps() const {
      return reinterpret_cast<std::uint16_t*>(next.data());
    }
    std::uint32_t row_units = 1;  // a row's length in eights of bytes
    std::uint32_t quiet_from = 0;
    std::uint32_t start = 0;
    std::uint32_t next_end_row = 1;
    std::uint32_t end_rows = 0;
    std::uint32_t next_quiet_row = 1;
    std::uint32_t rows = 0;
    bool full = false;
    ZeroedWords plain_of;
    ZeroedWords squeezed_of;
    std::unordered_map<std::uint64_t, std::uint32_t> row_of_pair;
  };
  // A cache that a copy does not take: what it holds refers to the tables
  // of the matcher it was made for.
  template <typename T>
  class Uncopied {
   public:
    Uncopied() = default;
    Uncopied(const Uncopied&) {}
    Uncopied& operator=(const Uncopied&) {
      value_.reset();
      return *this;
    }
    Uncopied(Uncopied&&) noexcept = default;
    Uncopied& operator=(Uncopied&&) noexcept = default;
    T* get() const { return value_.get(); }
    void reset(T* value = nullptr) { value_.reset(value); }

   private:
    std::unique_ptr<T> value_;
  };
  // What tells one matcher's lazy tables from another's: a copy gets a
  // stamp of its own, a move takes the stamp along with the tables.
  class Stamp {
   public:
    Stamp() : value_(Next()) {}
    Stamp(const Stamp&) : value_(Next()) {}
    Stamp& operator=(const Stamp&) {
      value_ = Next();
      return *this;
    }
    Stamp(Stamp&& other) noexcept : value_(other.value_) {
      other.value_ = Next();
    }
    Stamp& operator=(Stamp&& other) noexcept {
      value_ = other.value_;
      other.value_ = Next();
      return *this;
    }
    std::uint64_t value() const { return value_; }

   private:
    static std::uint64_t Next();
    std::uint64_t value_;
  };

  // Lays out the pair table for `squeezed`, with room as `limits` give.
  void PreparePairs(const WordMatcher& squeezed,
                    const PairLimits& limits) const;
  // The row of the pair of `plain` and `squeezed` rows, given one if it
  // has none yet; 0 when there is no room for it.
  static std::uint32_t PairRow(PairTable& table, std::uint32_t plain,
                               std::uint32_t squeezed, bool word_ends);
  // The step of the pair table from `row` on byte `c`, worked out if need
  // be, with the words that end there; 0 when the table has no room left.
  [[gnu::noinline]] std::uint32_t PairStep(const WordMatcher& squeezed,
                                           std::uint32_t row, unsigned char c,
                                           std::int32_t& best_word,
                                           std::int32_t& best_squeezed) const;
  // What a pair walk found; `walked` false when the table ran out of room.
  // Returned in registers: a caller that read back a result written
  // through a pointer would wait on the store.
  struct PairHits {
    LineHits hits;
    bool walked = false;
  };
  // The line, padded by spaces and upper-cased, walked for both lists with
  // the pair table.
  static PairHits WalkPairs(std::string_view line, const WordMatcher& words,
                            const WordMatcher& squeezed,
                            const ByteMarks& marks);

  // The search itself, for the lists that are searched; `kMarks`: the
  // marks of the text's bytes are ORed.
  // `fold_case`: the plain walk upper-cases the text; `padded_by_spaces`:
  // a space is walked before and after it.
  template <bool kWords, bool kSqueezed, bool kMarks>
  static LineHits Walk(std::string_view text, const WordMatcher* words,
                       const WordMatcher* squeezed, bool fold_case,
                       bool padded_by_spaces, const ByteMarks& marks);
  // Walk for the lists given; `line_only`: the text is the line, to be
  // upper-cased and padded as it is walked.
  static LineHits Search(std::string_view text, const WordMatcher* words,
                         const WordMatcher* squeezed, bool line_only,
                         const ByteMarks& marks);
  // Works out and keeps the step of `table` from the state at `row` on byte
  // `c`; returns the next state's row.
  std::uint32_t Fill(Table& table, std::uint32_t row,
                     std::uint32_t column_bytes) const;
  // The state the plain automaton goes to from `state` on a byte of
  // `byte_class`.
  std::uint32_t Delta(std::uint32_t state, std::uint32_t byte_class) const;

  static constexpr std::int32_t kNone = INT32_MAX;
  static constexpr std::uint32_t kStart = 1;

  // The smallest index of the words that end in the state at `row` of
  // `table`.
  std::int32_t FirstEndingAt(const Table& table, std::uint32_t row) const {
    return first_[table.state_of.data()[row / table.row_bytes]];
  }
  // The row of `state` in `table`, given one if it has none yet.
  std::uint32_t RowOf(Table& table, std::uint32_t state) const;
  // Lays out `table` for the finished trie, unless it is already.
  void Prepare(Table& table) const;

  // The line as it is, byte by byte.
  mutable Table plain_;
  // The squeezed line, read from the line itself: a byte the squeeze drops
  // leaves every state as it is, and so does a repeat of the letter kept
  // last, which is the letter on the edge into the state.
  mutable Table squeezed_;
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
  // squeezed walk, the class of a repeat that leaves it as it is (the stay
  // column when none does).
  Nodes<std::int32_t> first_;
  Nodes<std::uint16_t> repeat_class_;
  // Per state: its failure link, its first child and next sibling (0 for
  // none), the class on the edge into it, and its row in dense_ (0 for
  // none). The root and its children (as many as kDenseBytes allows: all,
  // for lists of text) have a row there instead of a list:
  // the automaton's step on each class, one look for nearly every step of
  // a build or a walk.
  using Link = WordMatcherLink;
  Nodes<Link> links_;
  std::vector<std::uint32_t> dense_;
  static constexpr std::uint32_t kDenseBytes = 16384;
  std::uint32_t classes_ = 1;
  std::uint32_t plain_states_ = 1;  // states where no word ends
  bool empty_ = true;

  // While `deferred_`: the list, searched by short_, and the bytes searched
  // so far; then the matcher built from it, whose automaton searches.
  class Built {
   public:
    Built() = default;
    Built(const Built& other);
    Built& operator=(const Built& other);
    Built(Built&& other) noexcept = default;
    Built& operator=(Built&& other) noexcept = default;
    ~Built();
    const WordMatcher* get() const { return matcher_.get(); }
    void reset(WordMatcher* matcher);

   private:
    std::unique_ptr<WordMatcher> matcher_;
  };
  ShortSearch short_;
  mutable Built built_;
  mutable std::size_t searched_ = 0;
  std::size_t build_after_ = 0;
  bool deferred_ = false;

  // The walk of both lists as one, and the bytes of lines walked for both
  // apart before it is laid out.
  mutable Uncopied<PairTable> pairs_;
  mutable std::uint64_t walked_apart_ = 0;
  mutable PairLimits pair_limits_;
  Stamp stamp_;
};

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* squeezed);
// The same for the padded form of `line` (a space, the line upper-cased, a
// space), without making it; also ORs the `marks` of the line's bytes, in
// the same pass, whether or not a list is searched.
LineHits FindListedInLine(std::string_view line, const WordMatcher* words,
                          const WordMatcher* squeezed, const ByteMarks& marks);

}  // namespace filter

#endif  // FILTER_WORD_SEARCH_H_
