// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/automaton.h"

#include <algorithm>
#include <cstring>

#include "dos/upper_case.h"
#include "filter/extrapolate.h"

namespace filter {

namespace {

// The plain automaton's step, given the trie's links and dense rows.
template <typename Link>
inline std::uint32_t StepOf(const Link* links, const std::uint32_t* dense,
                            std::uint32_t classes, std::uint32_t state,
                            std::uint32_t byte_class) {
  for (;;) {
    const Link& link = links[state];
    if (link.dense != 0) return dense[link.dense * classes + byte_class];
    for (std::uint32_t k = link.first_child; k != 0;
         k = links[k].next_sibling) {
      if (links[k].edge_class == byte_class) return k;
    }
    state = link.fail;
  }
}

}  // namespace

struct Automaton::Classes {
  // Each byte a word uses gets a class of its own, in byte order (0: a
  // byte no word uses); by class, the class of a repeat that leaves the
  // extrapolated walk where it is (0: the stay column, one past the
  // classes).
  std::array<std::uint16_t, 256> of_byte{};
  std::array<std::uint16_t, 257> repeat_of{};
  std::uint16_t stay = 1;
  std::size_t letters = 0;  // the bytes of all words: the trie's bound
};

Automaton::Automaton(const std::vector<std::string>& words) {
  const Classes classes = MakeClasses(words);
  MakeTrie(words, classes);
  LinkFailures();
  LayOutColumns(classes);
}

Automaton::Classes Automaton::MakeClasses(
    const std::vector<std::string>& words) {
  // The bytes the words use, and those they begin with.
  std::array<std::uint8_t, 256> used{};
  std::array<std::uint8_t, 256> starts{};
  Classes out;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    out.letters += w.size();
    starts[static_cast<unsigned char>(w.front())] = 1;
    for (unsigned char c : w) used[c] = 1;
  }
  std::uint32_t classes = 1;
  std::uint32_t dense_rows = 2;  // row 0 is no node's, row 1 the root's
  for (int c = 0; c < 256; ++c) {
    dense_rows += starts[c];
    if (used[c] == 0) continue;
    // A repeat of the letter on the edge into a state leaves the
    // extrapolated walk where it is.
    out.repeat_of[classes] = kExtrapolatedLetter[c] == c && c != 0
                                 ? static_cast<std::uint16_t>(classes)
                                 : 0;
    out.of_byte[c] = static_cast<std::uint16_t>(classes++);
  }
  classes_ = classes;
  out.stay = static_cast<std::uint16_t>(classes);
  for (std::uint32_t k = 1; k < classes; ++k) {
    if (out.repeat_of[k] == 0) out.repeat_of[k] = out.stay;
  }
  // The rows by class are few for text (a few dozen letters); lists of
  // other bytes give only the first of the root's children one, so that
  // they stay within kDenseBytes.
  dense_rows_ = std::min<std::uint32_t>(
      dense_rows, std::max<std::uint32_t>(2, kDenseBytes / (classes * 4)));
  return out;
}

[[gnu::always_inline]] inline std::uint32_t Automaton::SharedNode(
    const unsigned char*& p, const unsigned char* end, const Classes& c) const {
  const Link* const links = links_.data();
  const std::uint32_t* const dense = dense_.data();
  std::uint32_t node = kStart;
  for (; p != end; ++p) {
    const std::uint32_t cls = c.of_byte[*p];
    const Link& at = links[node];
    std::uint32_t next;
    if (at.dense != 0) {
      next = dense[at.dense * classes_ + cls];
    } else {
      next = at.first_child;
      while (next != 0 && links[next].edge_class != cls) {
        next = links[next].next_sibling;
      }
    }
    if (next == 0) break;
    node = next;
  }
  return node;
}

// Kept in one function, longer than most: one pass over the words that
// writes each node once, through the arrays' places held in locals.
void Automaton::MakeTrie(const std::vector<std::string>& words,
                         const Classes& c) {
  // The trie in the order the words make it; index 0 is no node, kStart
  // the root. The root and its children keep their children by class in
  // dense_, as nearly every word passes through them; the others keep
  // theirs on a list. Each node's fields are written when it is made: the
  // arrays are not cleared first.
  const std::uint32_t classes = classes_;
  const std::size_t capacity = c.letters + 2;
  first_.resize(capacity);
  repeat_class_.resize(capacity);
  links_.resize(capacity);
  dense_.assign(static_cast<std::size_t>(dense_rows_) * classes, 0);
  std::int32_t* const first = first_.data();
  std::uint16_t* const repeat = repeat_class_.data();
  Link* const links = links_.data();
  std::uint32_t* const dense = dense_.data();
  for (std::uint32_t n : {0u, kStart}) {
    first[n] = kNone;
    repeat[n] = c.stay;
    links[n] = Link{};
  }
  links[kStart].dense = 1;
  std::uint16_t next_dense = 2;
  std::uint32_t nodes = kStart + 1;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(words[i].data());
    const unsigned char* const end = p + words[i].size();
    if (p == end) continue;
    // Along the nodes the word shares with earlier ones...
    std::uint32_t node = SharedNode(p, end, c);
    // ...then a chain of new nodes for the letters left, each the only
    // child of the one before, hung on the last node shared.
    if (p != end) {
      std::uint32_t next = nodes;
      std::uint32_t sibling = 0;
      Link& at = links[node];
      if (at.dense != 0) {
        dense[at.dense * classes + c.of_byte[*p]] = next;
      } else {
        sibling = at.first_child;
        at.first_child = next;
      }
      for (; p != end; ++p, ++next) {
        const std::uint16_t cls = c.of_byte[*p];
        const bool last = p + 1 == end;
        Link link{kStart, last ? 0 : next + 1, sibling, cls, 0};
        if (node == kStart && next_dense < dense_rows_) {
          // A child of the root keeps its children by class too.
          link.dense = next_dense++;
          link.first_child = 0;
          if (!last) dense[link.dense * classes + c.of_byte[p[1]]] = next + 1;
        }
        links[next] = link;
        first[next] = kNone;
        repeat[next] = c.repeat_of[cls];
        sibling = 0;
        node = next;
      }
      nodes = next;
    }
    first[node] =
        std::min<std::int32_t>(first[node], static_cast<std::int32_t>(i));
  }
  empty_ = nodes == kStart + 1;
  first_.resize(nodes);
  repeat_class_.resize(nodes);
  links_.resize(nodes);
}

// Kept in one function: the three steps of one breadth-first pass (the
// root's children, the dense rows' grandchildren, the rest) share its queue
// and its count of states.
void Automaton::LinkFailures() {
  const std::uint32_t classes = classes_;
  const std::size_t nodes = links_.size();
  std::int32_t* const first = first_.data();
  Link* const links = links_.data();
  std::uint32_t* const dense = dense_.data();
  // From here on the dense rows hold the automaton's steps, not children:
  // the root stays on a class none of its children takes, and each of its
  // children falls back to the root's step. So a step from the root or
  // from one of its children costs one look.
  std::uint32_t* const root_row = dense + classes;
  for (std::uint32_t k = 0; k < classes; ++k) {
    if (root_row[k] == 0) root_row[k] = kStart;
  }
  // Breadth first: the failure links (the longest proper suffix that is
  // also in the trie) of the deeper nodes, and each node the smallest index
  // of all words that end at it or at its suffixes. The root's children
  // fail to the root, their children to the root's step on their letter.
  Nodes<std::uint32_t> order(nodes);
  std::uint32_t* const queue = order.data();
  std::size_t tail = 0;
  std::uint32_t plain_states = 1;
  // The queue stays in order of depth whatever the dense rows: first the
  // root's children that keep their children on a list, then the
  // grandchildren below the dense rows. A node's failure node then has its
  // own words merged before the node takes them.
  for (std::uint32_t k = 0; k < classes; ++k) {
    const std::uint32_t child = root_row[k];
    if (child == kStart) continue;
    plain_states += first[child] == kNone;
    if (links[child].dense == 0) queue[tail++] = child;
  }
  for (std::uint32_t k = 0; k < classes; ++k) {
    const std::uint32_t child = root_row[k];
    if (child == kStart || links[child].dense == 0) continue;
    std::uint32_t* const row = dense + links[child].dense * classes;
    for (std::uint32_t j = 0; j < classes; ++j) {
      const std::uint32_t grandchild = row[j];
      const std::uint32_t f = root_row[j];
      if (grandchild == 0) {
        row[j] = f;
        continue;
      }
      links[grandchild].fail = f;
      first[grandchild] = std::min(first[grandchild], first[f]);
      plain_states += first[grandchild] == kNone;
      queue[tail++] = grandchild;
    }
  }
  for (std::size_t i = 0; i < tail; ++i) {
    const std::uint32_t node = queue[i];
    const std::uint32_t node_fail = links[node].fail;
    for (std::uint32_t k = links[node].first_child; k != 0;
         k = links[k].next_sibling) {
      const std::uint32_t f =
          StepOf(links, dense, classes, node_fail, links[k].edge_class);
      links[k].fail = f;
      first[k] = std::min(first[k], first[f]);
      plain_states += first[k] == kNone;
      queue[tail++] = k;
    }
  }
  plain_states_ = plain_states;
}

void Automaton::LayOutColumns(const Classes& c) {
  // The extrapolated walk has one column more, where every state stays.
  for (int b = 0; b < 256; ++b) {
    plain_.column[b] = c.of_byte[b] * 4u;
    plain_.folded_column[b] = c.of_byte[static_cast<unsigned char>(
                                  dos::Upper(static_cast<char>(b)))] *
                              4u;
    const unsigned char u = kExtrapolatedLetter[b];
    extrapolated_.column[b] = (u == 0 ? c.stay : c.of_byte[u]) * 4u;
  }
  extrapolated_.extrapolated = true;
  plain_.row_bytes = classes_ * 4;
  extrapolated_.row_bytes = (classes_ + 1) * 4;
}

Automaton::Table& Automaton::Prepared(Table& table) const {
  if (table.next.data() != nullptr) [[likely]] {
    return table;
  }
  const std::size_t rows = first_.size();
  table.next = ZeroedWords(rows * (table.row_bytes / 4));
  table.row_of = ZeroedWords(rows);
  table.state_of = ZeroedWords(rows);
  table.next_plain_row = 1;
  table.next_end_row = plain_states_ + 1;
  table.word_end = (plain_states_ + 1) * table.row_bytes;
  RowOf(table, kStart);
  return table;
}

std::uint32_t Automaton::RowOf(Table& table, std::uint32_t state) const {
  std::uint32_t& row = table.row_of.data()[state];
  if (row == 0) {
    row =
        first_[state] == kNone ? table.next_plain_row++ : table.next_end_row++;
    table.state_of.data()[row] = state;
  }
  return row;
}

std::uint32_t Automaton::Delta(std::uint32_t state,
                               std::uint32_t byte_class) const {
  return StepOf(links_.data(), dense_.data(), classes_, state, byte_class);
}

std::uint32_t Automaton::Fill(Table& table, std::uint32_t row,
                              std::uint32_t column_bytes) const {
  const std::uint32_t state = table.state_of.data()[row / table.row_bytes];
  const std::uint32_t column = column_bytes / 4;
  std::uint32_t to;
  if (table.extrapolated &&
      (column == classes_ || column == repeat_class_[state])) {
    to = state;
  } else {
    to = Delta(state, column);
  }
  const std::uint32_t next_row = RowOf(table, to) * table.row_bytes;
  table.next.data()[(row + column_bytes) / 4] = next_row;
  return next_row;
}

// The hot loop of a long message, kept whole so that the rows, the tables'
// places and the best words found stay in registers.
template <bool kWords, bool kExtrapolated, bool kMarks>
LineHits Automaton::WalkFor(std::string_view text, const Automaton* words,
                            const Automaton* extrapolated, bool line,
                            const ByteMarks* marks) {
  std::int32_t best_word = kNone;
  std::int32_t best_extrapolated = kNone;
  // The tables' places in locals: a step worked out writes into a table,
  // never moves one, and the compiler need not load them again.
  Table* const plain = kWords ? &words->Plain() : nullptr;
  Table* const extrapolated_table =
      kExtrapolated ? &extrapolated->Extrapolated() : nullptr;
  std::uint32_t word_row = kStart * (kWords ? plain->row_bytes : 0);
  std::uint32_t extrapolated_row =
      kStart * (kExtrapolated ? extrapolated_table->row_bytes : 0);
  std::uint8_t seen = 0;
  const char* const plain_base =
      kWords ? reinterpret_cast<const char*>(plain->next.data()) : nullptr;
  const char* const extrapolated_base =
      kExtrapolated
          ? reinterpret_cast<const char*>(extrapolated_table->next.data())
          : nullptr;
  // Upper-casing is a matter of columns: a lower-case letter takes the
  // column of its capital.
  const std::uint32_t* const plain_column =
      kWords ? (line ? plain->folded_column.data() : plain->column.data())
             : nullptr;
  const std::uint32_t* const extrapolated_column =
      kExtrapolated ? extrapolated_table->column.data() : nullptr;
  const std::uint32_t plain_end = kWords ? plain->word_end : 0;
  const std::uint32_t extrapolated_end =
      kExtrapolated ? extrapolated_table->word_end : 0;
  // The two automata walk the line side by side: their steps do not depend
  // on each other, so the processor can overlap them. No step branches on
  // the text but where a word ends or a step is still to be worked out.
  // One step of both automata, for the pads and the text; inlined, so that
  // the rows stay in registers.
  auto step = [&](unsigned char c) __attribute__((always_inline)) {
    if constexpr (kWords) {
      std::uint32_t to;
      std::memcpy(&to, plain_base + plain_column[c] + word_row, 4);
      if (to - 1 >= plain_end - 1) [[unlikely]] {
        if (to == 0) to = words->Fill(*plain, word_row, plain_column[c]);
        if (to >= plain_end) {
          best_word = std::min(best_word, words->FirstEndingAt(*plain, to));
        }
      }
      word_row = to;
    }
    if constexpr (kExtrapolated) {
      std::uint32_t to;
      std::memcpy(&to,
                  extrapolated_base + extrapolated_column[c] + extrapolated_row,
                  4);
      if (to - 1 >= extrapolated_end - 1) [[unlikely]] {
        if (to == 0) {
          to = extrapolated->Fill(*extrapolated_table, extrapolated_row,
                                  extrapolated_column[c]);
        }
        if (to >= extrapolated_end) {
          best_extrapolated =
              std::min(best_extrapolated,
                       extrapolated->FirstEndingAt(*extrapolated_table, to));
        }
      }
      extrapolated_row = to;
    }
  };
  if (line) step(' ');
  for (unsigned char c : text) {
    if constexpr (kMarks) seen |= (*marks)[c];
    step(c);
  }
  if (line) step(' ');
  LineHits hits;
  if (best_word != kNone) hits.word = best_word;
  if (best_extrapolated != kNone) hits.extrapolated = best_extrapolated;
  hits.marks = seen;
  return hits;
}

template LineHits Automaton::WalkFor<false, false, false>(std::string_view,
                                                          const Automaton*,
                                                          const Automaton*,
                                                          bool,
                                                          const ByteMarks*);
template LineHits Automaton::WalkFor<false, false, true>(std::string_view,
                                                         const Automaton*,
                                                         const Automaton*, bool,
                                                         const ByteMarks*);
template LineHits Automaton::WalkFor<false, true, false>(std::string_view,
                                                         const Automaton*,
                                                         const Automaton*, bool,
                                                         const ByteMarks*);
template LineHits Automaton::WalkFor<false, true, true>(std::string_view,
                                                        const Automaton*,
                                                        const Automaton*, bool,
                                                        const ByteMarks*);
template LineHits Automaton::WalkFor<true, false, false>(std::string_view,
                                                         const Automaton*,
                                                         const Automaton*, bool,
                                                         const ByteMarks*);
template LineHits Automaton::WalkFor<true, false, true>(std::string_view,
                                                        const Automaton*,
                                                        const Automaton*, bool,
                                                        const ByteMarks*);
template LineHits Automaton::WalkFor<true, true, false>(std::string_view,
                                                        const Automaton*,
                                                        const Automaton*, bool,
                                                        const ByteMarks*);
template LineHits Automaton::WalkFor<true, true, true>(std::string_view,
                                                       const Automaton*,
                                                       const Automaton*, bool,
                                                       const ByteMarks*);

}  // namespace filter
