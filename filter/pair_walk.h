// SPDX-License-Identifier: GPL-3.0-or-later
// The two walks of a line, for the words list and the extrapolated list, as
// one automaton of pairs.
#ifndef FILTER_PAIR_WALK_H_
#define FILTER_PAIR_WALK_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "filter/automaton.h"
#include "filter/zeroed_words.h"

namespace filter {

// The steps of pairs (state of the words automaton's walk of the line
// upper-cased, state of the extrapolated automaton's walk), worked out from
// the two automata's tables as lines first take them: one load a byte for
// both lists, where walking them apart costs two. A step is the next row's
// offset in eights of bytes, two bytes wide. Rows of pairs where a word ends
// in either come first, the others from `quiet_from_` on, so that a walk
// tells both a word's end and a step to work out by one compare.
//
// The room is bounded: `rows` pairs at most (no more than two-byte steps
// reach), an eighth of them for pairs where a word ends, which clean text
// seldom reaches. Once full, the table stays full and the walks fail: the
// caller walks the two apart again. A table belongs to the two automata it
// was made for and is never copied.
class PairWalk {
 public:
  PairWalk(const Automaton& words, const Automaton& extrapolated,
           std::uint32_t rows);
  PairWalk(const PairWalk&) = delete;
  PairWalk& operator=(const PairWalk&) = delete;

  bool full() const { return full_; }

  // What a walk found; `walked` false when the table ran out of room.
  // Returned in registers: a caller that read back a result written
  // through a pointer would wait on the store.
  struct Hits {
    LineHits hits;
    bool walked = false;
  };
  // The line, padded by spaces and upper-cased, walked for both lists, the
  // `marks` of its bytes ORed; `words` and `extrapolated` are the automata
  // the table was made for.
  Hits Walk(std::string_view line, const Automaton& words,
            const Automaton& extrapolated, const ByteMarks& marks);

 private:
  // What a walk keeps as it goes: the best words found so far.
  struct Best {
    std::int32_t word = Automaton::kNone;
    std::int32_t extrapolated = Automaton::kNone;
  };
  // The row of the pair of `plain` and `extrapolated` rows, given one if it
  // has none yet; 0 when there is no room for it.
  std::uint32_t PairRow(std::uint32_t plain, std::uint32_t extrapolated,
                        bool word_ends);
  // The step from `row` on byte `c`, worked out if need be, with the words
  // that end there; 0 when the table has no room left.
  [[gnu::noinline]] std::uint32_t Step(const Automaton& words,
                                       const Automaton& extrapolated,
                                       std::uint32_t row, unsigned char c,
                                       Best& best);
  // The walk of the line's bytes from `row`, one part (a short or long
  // line) or two side by side; the row it ends in, 0 when out of room.
  template <typename Look, typename Slow>
  std::uint32_t WalkOnePart(const unsigned char* p, std::size_t n,
                            std::uint32_t row, const ByteMarks& marks,
                            std::uint8_t& seen, Look look, Slow slow) const;
  template <typename Look, typename Slow>
  std::uint32_t WalkTwoParts(const unsigned char* p, std::size_t n,
                             std::uint32_t row, const ByteMarks& marks,
                             std::uint8_t& seen, Look look, Slow slow) const;

  std::uint16_t* steps() const {
    return reinterpret_cast<std::uint16_t*>(next_.data());
  }

  std::array<std::uint32_t, 256> column_{};
  std::array<const char*, 256> column_at_{};  // next_ + column_
  ZeroedWords next_;
  std::uint32_t row_units_ = 1;  // a row's length in eights of bytes
  std::uint32_t quiet_from_ = 0;
  std::uint32_t start_ = 0;
  std::uint32_t next_end_row_ = 1;
  std::uint32_t end_rows_ = 0;
  std::uint32_t next_quiet_row_ = 1;
  std::uint32_t rows_ = 0;
  bool full_ = false;
  ZeroedWords plain_of_;
  ZeroedWords extrapolated_of_;
  std::unordered_map<std::uint64_t, std::uint32_t> row_of_pair_;
};

}  // namespace filter

#endif  // FILTER_PAIR_WALK_H_
