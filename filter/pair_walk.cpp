// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/pair_walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace filter {

namespace {

// A line of at least this many bytes and at most this many is walked as
// two parts side by side; the parts share this many bytes.
constexpr std::size_t kTwoPartsFrom = 24;
constexpr std::size_t kTwoPartsUpTo = 128;
constexpr std::size_t kPartsOverlap = 8;

}  // namespace

PairWalk::PairWalk(const Automaton& words, const Automaton& extrapolated,
                   std::uint32_t rows) {
  const Automaton::Table& plain = words.Plain();
  const Automaton::Table& extrapolated_table = extrapolated.Extrapolated();
  // A column for each pair of columns that some byte takes in the two.
  std::vector<std::uint64_t> kinds;
  for (int c = 0; c < 256; ++c) {
    const std::uint64_t kind = std::uint64_t{plain.folded_column[c]} << 32 |
                               extrapolated_table.column[c];
    auto at = std::find(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end()) {
      kinds.push_back(kind);
      at = kinds.end() - 1;
    }
    column_[c] = static_cast<std::uint32_t>(at - kinds.begin()) * 2;
  }
  const auto classes = static_cast<std::uint32_t>(kinds.size());
  // Steps of two bytes, a row of them a multiple of eight bytes long, each
  // step the offset of its row in eights: half the cache of four-byte
  // steps, and still one load a step.
  const std::uint32_t row_bytes = (classes * 2 + 7) / 8 * 8;
  row_units_ = row_bytes / 8;
  rows = std::max<std::uint32_t>(
      std::min<std::uint32_t>(rows, 0xFFFF / row_units_ - 1), 2);
  end_rows_ = std::max<std::uint32_t>(rows / 8, 1);
  rows_ = std::max<std::uint32_t>(rows - end_rows_, 1) + end_rows_;
  next_ = ZeroedWords((std::size_t{rows_ + 1} * row_bytes + 3) / 4);
  plain_of_ = ZeroedWords(rows_ + 1);
  extrapolated_of_ = ZeroedWords(rows_ + 1);
  next_end_row_ = 1;
  next_quiet_row_ = end_rows_ + 1;
  quiet_from_ = (end_rows_ + 1) * row_units_;
  // The table is never copied nor moved in memory: each byte's column can
  // be kept as where it starts in the first row.
  for (int c = 0; c < 256; ++c) {
    column_at_[c] = reinterpret_cast<const char*>(next_.data()) + column_[c];
  }
  start_ = PairRow(Automaton::kStart * plain.row_bytes,
                   Automaton::kStart * extrapolated_table.row_bytes, false);
}

std::uint32_t PairWalk::PairRow(std::uint32_t plain, std::uint32_t extrapolated,
                                bool word_ends) {
  const std::uint64_t key = std::uint64_t{plain} << 32 | extrapolated;
  if (auto it = row_of_pair_.find(key); it != row_of_pair_.end()) {
    return it->second;
  }
  std::uint32_t row;
  if (word_ends) {
    if (next_end_row_ > end_rows_) return 0;
    row = next_end_row_++;
  } else {
    if (next_quiet_row_ > rows_) return 0;
    row = next_quiet_row_++;
  }
  plain_of_.data()[row] = plain;
  extrapolated_of_.data()[row] = extrapolated;
  const std::uint32_t step = row * row_units_;
  row_of_pair_.emplace(key, step);
  return step;
}

std::uint32_t PairWalk::Step(const Automaton& words,
                             const Automaton& extrapolated, std::uint32_t row,
                             unsigned char c, Best& best) {
  Automaton::Table& plain = words.Plain();
  Automaton::Table& extrapolated_table = extrapolated.Extrapolated();
  std::uint16_t& step = steps()[(row * 8 + column_[c]) / 2];
  if (step == 0) {
    const std::uint32_t from = row / row_units_;
    const std::uint32_t plain_row = plain_of_.data()[from];
    const std::uint32_t extrapolated_row = extrapolated_of_.data()[from];
    const std::uint32_t plain_column = plain.folded_column[c];
    std::uint32_t plain_to = plain.next.data()[(plain_row + plain_column) / 4];
    if (plain_to == 0) plain_to = words.Fill(plain, plain_row, plain_column);
    const std::uint32_t extrapolated_column = extrapolated_table.column[c];
    std::uint32_t extrapolated_to =
        extrapolated_table.next
            .data()[(extrapolated_row + extrapolated_column) / 4];
    if (extrapolated_to == 0) {
      extrapolated_to = extrapolated.Fill(extrapolated_table, extrapolated_row,
                                          extrapolated_column);
    }
    const std::uint32_t to =
        PairRow(plain_to, extrapolated_to,
                plain_to >= plain.word_end ||
                    extrapolated_to >= extrapolated_table.word_end);
    if (to == 0) {
      full_ = true;
      return 0;
    }
    step = static_cast<std::uint16_t>(to);
  }
  const std::uint32_t to = step;
  if (to < quiet_from_) {
    const std::uint32_t plain_row = plain_of_.data()[to / row_units_];
    const std::uint32_t extrapolated_row =
        extrapolated_of_.data()[to / row_units_];
    if (plain_row >= plain.word_end) {
      best.word = std::min(best.word, words.FirstEndingAt(plain, plain_row));
    }
    if (extrapolated_row >= extrapolated_table.word_end) {
      best.extrapolated = std::min(
          best.extrapolated,
          extrapolated.FirstEndingAt(extrapolated_table, extrapolated_row));
    }
  }
  return to;
}

template <typename Look, typename Slow>
[[gnu::always_inline]] inline std::uint32_t PairWalk::WalkOnePart(
    const unsigned char* p, std::size_t n, std::uint32_t row,
    const ByteMarks& marks, std::uint8_t& seen, Look look, Slow slow) const {
  const std::uint32_t quiet = quiet_from_;
  std::size_t i = 0;
  for (;;) {
    for (; i != n; ++i) {
      seen |= marks[p[i]];
      const std::uint32_t to = look(row, p[i]);
      if (to < quiet) [[unlikely]] {
        break;
      }
      row = to;
    }
    if (i == n) return row;
    row = slow(row, p[i++]);
    if (row == 0) return 0;
  }
}

template <typename Look, typename Slow>
[[gnu::always_inline]] inline std::uint32_t PairWalk::WalkTwoParts(
    const unsigned char* p, std::size_t n, std::uint32_t row,
    const ByteMarks& marks, std::uint8_t& seen, Look look, Slow slow) const {
  // Two parts of the same length side by side, the first from where the
  // walk stands, the second, which ends the line, from the start: their
  // steps do not depend on each other, so the processor overlaps them, the
  // waits for memory too. Every word the second part finds occurs in the
  // line: the automaton from its start finds only what lies in the bytes
  // it walks, and the extrapolated form of a tail of the line is a tail of
  // the line's. The parts overlap, so that the second has nearly always
  // come to stand where the first does when the first ends; from where they
  // stand alike they walk alike, and the second has walked the rest. Where
  // they do not yet, the first goes on.
  const std::uint32_t quiet = quiet_from_;
  const std::size_t length = (n + kPartsOverlap) / 2;
  const std::size_t from = n - length;
  const unsigned char* const q = p + from;
  // The second's rows before q[i], read only from where its bytes pass the
  // first's end (i from `shared`): before that, the first marks the bytes
  // too, and the second keeps no rows.
  std::uint16_t trail[kTwoPartsUpTo];
  const std::size_t shared = length - from;
  std::uint32_t other = start_;
  std::size_t i = 0;
  auto run = [&]<bool kSecondOwns>(std::size_t end)
      __attribute__((always_inline)) {
    for (;;) {
      for (; i != end; ++i) {
        if constexpr (kSecondOwns) {
          seen |= marks[p[i]] | marks[q[i]];
          trail[i] = static_cast<std::uint16_t>(other);
        } else {
          seen |= marks[p[i]];
        }
        const std::uint32_t to = look(row, p[i]);
        const std::uint32_t other_to = look(other, q[i]);
        if (to < quiet || other_to < quiet) [[unlikely]] {
          break;
        }
        row = to;
        other = other_to;
      }
      if (i == end) return true;
      row = slow(row, p[i]);
      other = slow(other, q[i]);
      ++i;
      if (row == 0 || other == 0) return false;
    }
  };
  if (!run.template operator()<false>(shared) ||
      !run.template operator()<true>(length)) {
    return 0;
  }
  std::size_t k = length;
  for (; k < n && row != trail[k - from]; ++k) {
    const std::uint32_t to = look(row, p[k]);
    row = to < quiet ? slow(row, p[k]) : to;
    if (row == 0) return 0;
  }
  return k < n ? other : row;
}

PairWalk::Hits PairWalk::Walk(std::string_view line, const Automaton& words,
                              const Automaton& extrapolated,
                              const ByteMarks& marks) {
  const char* const* const column_at = column_at_.data();
  const std::uint32_t quiet = quiet_from_;
  Best best;
  std::uint8_t seen = 0;
  // One load and one compare a step: the row scaled in the load itself,
  // from where the byte's column starts, so that nothing but the load waits
  // for the step before. A step to work out, or into a pair where a word
  // ends, leaves the loops, which so keep their tables in registers.
  auto look = [column_at](std::uint32_t row, unsigned char c)
      __attribute__((always_inline)) {
    std::uint16_t to;
    std::memcpy(&to, column_at[c] + std::size_t{row} * 8, 2);
    return std::uint32_t{to};
  };
  auto slow = [&](std::uint32_t row, unsigned char c) {
    return Step(words, extrapolated, row, c, best);
  };
  auto step = [&](std::uint32_t row, unsigned char c) {
    const std::uint32_t to = look(row, c);
    return to < quiet ? slow(row, c) : to;
  };
  const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::uint32_t row = step(start_, ' ');
  if (row == 0) return Hits();
  row = n < kTwoPartsFrom || n > kTwoPartsUpTo
            ? WalkOnePart(p, n, row, marks, seen, look, slow)
            : WalkTwoParts(p, n, row, marks, seen, look, slow);
  if (row == 0) return Hits();
  row = step(row, ' ');
  if (row == 0) return Hits();
  Hits found;
  if (best.word != Automaton::kNone) found.hits.word = best.word;
  if (best.extrapolated != Automaton::kNone) {
    found.hits.extrapolated = best.extrapolated;
  }
  found.hits.marks = seen;
  found.walked = true;
  return found;
}

}  // namespace filter
