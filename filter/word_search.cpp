// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/word_search.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/short_string.h"

namespace filter {

namespace {

bool IsSqueezeLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 128 && c <= 166);
}

unsigned char UpperByte(unsigned char c) {
  return static_cast<unsigned char>(common::UpperChar(static_cast<char>(c)));
}

}  // namespace

const std::array<unsigned char, 256> kSqueezeLetter = [] {
  std::array<unsigned char, 256> letters{};
  for (int c = 0; c < 256; ++c) {
    unsigned char u = UpperByte(static_cast<unsigned char>(c));
    letters[c] = IsSqueezeLetter(u) ? u : 0;
  }
  return letters;
}();

std::string Extrapolate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    c = UpperByte(c);
    if (!IsSqueezeLetter(c)) continue;
    if (!out.empty() && static_cast<unsigned char>(out.back()) == c) continue;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

void UpperInto(std::string_view text, char* out) {
  constexpr std::uint64_t kSevenBits = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  constexpr std::uint64_t kFromA = 0x1F1F1F1F1F1F1F1Fu;  // 0x80 - 'a'
  constexpr std::uint64_t kPastZ = 0x0505050505050505u;  // 0x80 - 'z' - 1
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    // Per byte, in its top bit: a to z, and not code 128 and above.
    const std::uint64_t low = v & kSevenBits;
    const std::uint64_t lower = (low + kFromA) & ~(low + kPastZ) & ~v & kTops;
    v ^= lower >> 2;  // 0x80 >> 2 is the case bit, 0x20
    std::memcpy(out + i, &v, 8);
  }
  if (i < text.size() && text.size() >= 8) {
    // The last eight bytes again: upper-casing twice changes nothing.
    UpperInto(text.substr(text.size() - 8), out + text.size() - 8);
    return;
  }
  for (; i < text.size(); ++i) out[i] = common::UpperChar(text[i]);
}

WordMatcher::ZeroedWords::ZeroedWords(std::size_t count) : count_(count) {
  if (count == 0) return;
  words_.reset(static_cast<std::uint32_t*>(std::calloc(count, 4)));
  if (!words_) throw std::bad_alloc();
}

WordMatcher::ZeroedWords::ZeroedWords(const ZeroedWords& other)
    : ZeroedWords(other.count_) {
  if (count_ > 0) std::memcpy(words_.get(), other.words_.get(), count_ * 4);
}

WordMatcher::ZeroedWords& WordMatcher::ZeroedWords::operator=(
    const ZeroedWords& other) {
  if (this != &other) *this = ZeroedWords(other);
  return *this;
}

void WordMatcher::ZeroedWords::Free::operator()(std::uint32_t* p) const {
  std::free(p);
}

namespace {

// The plain automaton's step, given the trie's links and dense rows.
inline std::uint32_t StepOf(const WordMatcherLink* links,
                            const std::uint32_t* dense, std::uint32_t classes,
                            std::uint32_t state, std::uint32_t byte_class) {
  for (;;) {
    const WordMatcherLink& link = links[state];
    if (link.dense != 0) return dense[link.dense * classes + byte_class];
    for (std::uint32_t k = link.first_child; k != 0;
         k = links[k].next_sibling) {
      if (links[k].edge_class == byte_class) return k;
    }
    state = link.fail;
  }
}

}  // namespace

WordMatcher::Built::Built(const Built& other) {
  if (other.matcher_) matcher_ = std::make_unique<WordMatcher>(*other.matcher_);
}

WordMatcher::Built& WordMatcher::Built::operator=(const Built& other) {
  if (this != &other) *this = Built(other);
  return *this;
}

WordMatcher::Built::~Built() = default;

void WordMatcher::Built::reset(WordMatcher* matcher) {
  matcher_.reset(matcher);
}

WordMatcher::WordMatcher(const std::vector<std::string>& words,
                         std::size_t build_after) {
  if (build_after == 0) {
    Build(words);
    return;
  }
  short_ = ShortSearch(words);
  empty_ = short_.empty();
  build_after_ = build_after;
  deferred_ = true;
}

const WordMatcher* WordMatcher::Automaton(std::size_t bytes) const {
  if (!deferred_) return this;
  if (built_.get() == nullptr) {
    if (searched_ < build_after_) {
      searched_ += bytes;
      return nullptr;
    }
    built_.reset(new WordMatcher(short_.Words(), 0));
    built_.get()->SetPairLimits(pair_limits_);
    // The lines searched so far count towards the walk of pairs as those
    // walked apart would.
    built_.get()->walked_apart_ = searched_;
  }
  return built_.get();
}

void WordMatcher::Build(const std::vector<std::string>& words) {
  // The bytes the words use, and those they begin with; each used byte
  // then gets a class of its own, in byte order (0: a byte no word uses).
  std::array<std::uint8_t, 256> used{};
  std::array<std::uint8_t, 256> starts{};
  std::size_t letters = 0;
  for (const std::string& w : words) {
    if (w.empty()) continue;
    letters += w.size();
    starts[static_cast<unsigned char>(w.front())] = 1;
    for (unsigned char c : w) used[c] = 1;
  }
  std::array<std::uint16_t, 256> byte_class{};
  std::array<std::uint16_t, 257> repeat_of;  // by class
  std::uint32_t classes = 1;
  std::uint32_t dense_rows = 2;  // row 0 is no node's, row 1 the root's
  for (int c = 0; c < 256; ++c) {
    dense_rows += starts[c];
    if (used[c] == 0) continue;
    // A repeat of the letter on the edge into a state leaves the squeezed
    // walk where it is (0 here: the stay column).
    repeat_of[classes] = kSqueezeLetter[c] == c && c != 0
                             ? static_cast<std::uint16_t>(classes)
                             : 0;
    byte_class[c] = static_cast<std::uint16_t>(classes++);
  }
  classes_ = classes;
  // The rows by class are few for text (a few dozen letters); lists of
  // other bytes give only the first of the root's children one, so that
  // they stay within kDenseBytes.
  dense_rows = std::min<std::uint32_t>(
      dense_rows, std::max<std::uint32_t>(2, kDenseBytes / (classes * 4)));
  const std::uint16_t stay = static_cast<std::uint16_t>(classes);
  for (std::uint32_t k = 1; k < classes; ++k) {
    if (repeat_of[k] == 0) repeat_of[k] = stay;
  }
  // The trie in the order the words make it; index 0 is no node, kStart
  // the root. The root and its children keep their children by class in
  // dense_, as nearly every word passes through them; the others keep
  // theirs on a list. Each node's fields are written when it is made: the
  // arrays are not cleared first.
  const std::size_t capacity = letters + 2;
  first_.resize(capacity);
  repeat_class_.resize(capacity);
  links_.resize(capacity);
  dense_.assign(static_cast<std::size_t>(dense_rows) * classes, 0);
  std::int32_t* const first = first_.data();
  std::uint16_t* const repeat = repeat_class_.data();
  Link* const links = links_.data();
  std::uint32_t* const dense = dense_.data();
  for (std::uint32_t n : {0u, kStart}) {
    first[n] = kNone;
    repeat[n] = stay;
    links[n] = Link{};
  }
  links[kStart].dense = 1;
  std::uint16_t next_dense = 2;
  std::uint32_t nodes = kStart + 1;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const unsigned char* p =
        reinterpret_cast<const unsigned char*>(words[i].data());
    const unsigned char* const end = p + words[i].size();
    if (p == end) continue;
    // Along the nodes the word shares with earlier ones...
    std::uint32_t node = kStart;
    for (; p != end; ++p) {
      const std::uint32_t cls = byte_class[*p];
      const Link& at = links[node];
      std::uint32_t next;
      if (at.dense != 0) {
        next = dense[at.dense * classes + cls];
      } else {
        next = at.first_child;
        while (next != 0 && links[next].edge_class != cls) {
          next = links[next].next_sibling;
        }
      }
      if (next == 0) break;
      node = next;
    }
    // ...then a chain of new nodes for the letters left, each the only
    // child of the one before, hung on the last node shared.
    if (p != end) {
      std::uint32_t next = nodes;
      std::uint32_t sibling = 0;
      Link& at = links[node];
      if (at.dense != 0) {
        dense[at.dense * classes + byte_class[*p]] = next;
      } else {
        sibling = at.first_child;
        at.first_child = next;
      }
      for (; p != end; ++p, ++next) {
        const std::uint16_t cls = byte_class[*p];
        const bool last = p + 1 == end;
        Link link{kStart, last ? 0 : next + 1, sibling, cls, 0};
        if (node == kStart && next_dense < dense_rows) {
          // A child of the root keeps its children by class too.
          link.dense = next_dense++;
          link.first_child = 0;
          if (!last) dense[link.dense * classes + byte_class[p[1]]] = next + 1;
        }
        links[next] = link;
        first[next] = kNone;
        repeat[next] = repeat_of[cls];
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

  // The squeezed walk has one column more, where every state stays.
  for (int c = 0; c < 256; ++c) {
    plain_.column[c] = byte_class[c] * 4u;
    plain_.folded_column[c] = byte_class[UpperByte(c)] * 4u;
    unsigned char u = kSqueezeLetter[c];
    squeezed_.column[c] = (u == 0 ? stay : byte_class[u]) * 4u;
  }
  squeezed_.squeezed = true;
  plain_.row_bytes = classes * 4;
  squeezed_.row_bytes = (classes + 1) * 4;
  plain_states_ = plain_states;
}

void WordMatcher::Prepare(Table& table) const {
  // A list is searched as words or as squeezed words, seldom both: each
  // table is laid out when first walked.
  if (table.next.data() != nullptr) return;
  const std::size_t rows = first_.size();
  const std::uint32_t plain_states = plain_states_;
  table.next = ZeroedWords(rows * (table.row_bytes / 4));
  table.row_of = ZeroedWords(rows);
  table.state_of = ZeroedWords(rows);
  table.next_plain_row = 1;
  table.next_end_row = plain_states + 1;
  table.word_end = (plain_states + 1) * table.row_bytes;
  RowOf(table, kStart);
}

std::uint32_t WordMatcher::RowOf(Table& table, std::uint32_t state) const {
  std::uint32_t& row = table.row_of.data()[state];
  if (row == 0) {
    row =
        first_[state] == kNone ? table.next_plain_row++ : table.next_end_row++;
    table.state_of.data()[row] = state;
  }
  return row;
}

std::uint32_t WordMatcher::Delta(std::uint32_t state,
                                 std::uint32_t byte_class) const {
  return StepOf(links_.data(), dense_.data(), classes_, state, byte_class);
}

std::uint32_t WordMatcher::Fill(Table& table, std::uint32_t row,
                                std::uint32_t column_bytes) const {
  const std::uint32_t state = table.state_of.data()[row / table.row_bytes];
  const std::uint32_t column = column_bytes / 4;
  std::uint32_t to;
  if (table.squeezed &&
      (column == classes_ || column == repeat_class_[state])) {
    to = state;
  } else {
    to = Delta(state, column);
  }
  const std::uint32_t next_row = RowOf(table, to) * table.row_bytes;
  table.next.data()[(row + column_bytes) / 4] = next_row;
  return next_row;
}

int WordMatcher::FirstListedIn(std::string_view text) const {
  return FindListed(text, this, nullptr).word;
}

namespace {

constexpr ByteMarks kNoMarks{};

}  // namespace

template <bool kWords, bool kSqueezed, bool kMarks>
LineHits WordMatcher::Walk(std::string_view text, const WordMatcher* words,
                           const WordMatcher* squeezed, bool fold_case,
                           bool padded_by_spaces, const ByteMarks& marks) {
  std::int32_t best_word = kNone;
  std::int32_t best_squeezed = kNone;
  std::uint32_t word_row = kStart * (kWords ? words->plain_.row_bytes : 0);
  std::uint32_t squeezed_row =
      kStart * (kSqueezed ? squeezed->squeezed_.row_bytes : 0);
  std::uint8_t seen = 0;
  // The tables' places in locals: a step worked out writes into a table,
  // never moves one, and the compiler need not load them again.
  Table* const plain = kWords ? &words->plain_ : nullptr;
  Table* const squeeze = kSqueezed ? &squeezed->squeezed_ : nullptr;
  const char* const plain_base =
      kWords ? reinterpret_cast<const char*>(plain->next.data()) : nullptr;
  const char* const squeeze_base =
      kSqueezed ? reinterpret_cast<const char*>(squeeze->next.data()) : nullptr;
  // Upper-casing is a matter of columns: a lower-case letter takes the
  // column of its capital.
  const std::uint32_t* const plain_column =
      kWords ? (fold_case ? plain->folded_column.data() : plain->column.data())
             : nullptr;
  const std::uint32_t* const squeeze_column =
      kSqueezed ? squeeze->column.data() : nullptr;
  const std::uint32_t plain_end = kWords ? plain->word_end : 0;
  const std::uint32_t squeeze_end = kSqueezed ? squeeze->word_end : 0;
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
    if constexpr (kSqueezed) {
      std::uint32_t to;
      std::memcpy(&to, squeeze_base + squeeze_column[c] + squeezed_row, 4);
      if (to - 1 >= squeeze_end - 1) [[unlikely]] {
        if (to == 0) {
          to = squeezed->Fill(*squeeze, squeezed_row, squeeze_column[c]);
        }
        if (to >= squeeze_end) {
          best_squeezed =
              std::min(best_squeezed, squeezed->FirstEndingAt(*squeeze, to));
        }
      }
      squeezed_row = to;
    }
  };
  if (padded_by_spaces) step(' ');
  for (unsigned char c : text) {
    if constexpr (kMarks) seen |= marks[c];
    step(c);
  }
  if (padded_by_spaces) step(' ');
  LineHits hits;
  if (best_word != kNone) hits.word = best_word;
  if (best_squeezed != kNone) hits.squeezed = best_squeezed;
  hits.marks = seen;
  return hits;
}

std::uint64_t WordMatcher::Stamp::Next() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void WordMatcher::SetPairLimits(const PairLimits& limits) const {
  if (const WordMatcher* built = built_.get(); built != nullptr) {
    built->SetPairLimits(limits);
  }
  pair_limits_ = limits;
  pairs_.reset();
  walked_apart_ = 0;
}

void WordMatcher::PreparePairs(const WordMatcher& squeezed,
                               const PairLimits& limits) const {
  auto table = std::make_unique<PairTable>();
  const Table& plain = plain_;
  const Table& squeeze = squeezed.squeezed_;
  table->partner = squeezed.stamp_.value();
  // A column for each pair of columns that some byte takes in the two.
  std::vector<std::uint64_t> kinds;
  for (int c = 0; c < 256; ++c) {
    const std::uint64_t kind =
        std::uint64_t{plain.folded_column[c]} << 32 | squeeze.column[c];
    auto at = std::find(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end()) {
      kinds.push_back(kind);
      at = kinds.end() - 1;
    }
    table->column[c] = static_cast<std::uint32_t>(at - kinds.begin()) * 2;
  }
  const std::uint32_t classes = static_cast<std::uint32_t>(kinds.size());
  // Steps of two bytes, a row of them a multiple of eight bytes long, each
  // step the offset of its row in eights: half the cache of four-byte
  // steps, and still one load a step.
  const std::uint32_t row_bytes = (classes * 2 + 7) / 8 * 8;
  table->row_units = row_bytes / 8;
  // An eighth of the room for pairs where a word ends, which clean text
  // seldom reaches; no more rows than two-byte steps reach.
  const std::uint32_t rows = std::max<std::uint32_t>(
      std::min<std::uint32_t>(limits.rows, 0xFFFF / table->row_units - 1), 2);
  table->end_rows = std::max<std::uint32_t>(rows / 8, 1);
  table->rows =
      std::max<std::uint32_t>(rows - table->end_rows, 1) + table->end_rows;
  table->next = ZeroedWords((std::size_t{table->rows + 1} * row_bytes + 3) / 4);
  table->plain_of = ZeroedWords(table->rows + 1);
  table->squeezed_of = ZeroedWords(table->rows + 1);
  table->next_end_row = 1;
  table->next_quiet_row = table->end_rows + 1;
  table->quiet_from = (table->end_rows + 1) * table->row_units;
  // The table is never copied nor moved in memory: each byte's column can
  // be kept as where it starts in the first row.
  for (int c = 0; c < 256; ++c) {
    table->column_at[c] =
        reinterpret_cast<const char*>(table->next.data()) + table->column[c];
  }
  PairTable& t = *table;
  pairs_.reset(table.release());
  t.start =
      PairRow(t, kStart * plain.row_bytes, kStart * squeeze.row_bytes, false);
}

std::uint32_t WordMatcher::PairRow(PairTable& table, std::uint32_t plain,
                                   std::uint32_t squeezed, bool word_ends) {
  const std::uint64_t key = std::uint64_t{plain} << 32 | squeezed;
  if (auto it = table.row_of_pair.find(key); it != table.row_of_pair.end()) {
    return it->second;
  }
  std::uint32_t row;
  if (word_ends) {
    if (table.next_end_row > table.end_rows) return 0;
    row = table.next_end_row++;
  } else {
    if (table.next_quiet_row > table.rows) return 0;
    row = table.next_quiet_row++;
  }
  table.plain_of.data()[row] = plain;
  table.squeezed_of.data()[row] = squeezed;
  const std::uint32_t step = row * table.row_units;
  table.row_of_pair.emplace(key, step);
  return step;
}

std::uint32_t WordMatcher::PairStep(const WordMatcher& squeezed,
                                    std::uint32_t row, unsigned char c,
                                    std::int32_t& best_word,
                                    std::int32_t& best_squeezed) const {
  PairTable& t = *pairs_.get();
  Table& squeeze = squeezed.squeezed_;
  std::uint16_t& step = t.steps()[(row * 8 + t.column[c]) / 2];
  if (step == 0) {
    const std::uint32_t from = row / t.row_units;
    const std::uint32_t plain_row = t.plain_of.data()[from];
    const std::uint32_t squeezed_row = t.squeezed_of.data()[from];
    const std::uint32_t plain_column = plain_.folded_column[c];
    std::uint32_t plain_to = plain_.next.data()[(plain_row + plain_column) / 4];
    if (plain_to == 0) plain_to = Fill(plain_, plain_row, plain_column);
    const std::uint32_t squeeze_column = squeeze.column[c];
    std::uint32_t squeezed_to =
        squeeze.next.data()[(squeezed_row + squeeze_column) / 4];
    if (squeezed_to == 0) {
      squeezed_to = squeezed.Fill(squeeze, squeezed_row, squeeze_column);
    }
    const std::uint32_t to =
        PairRow(t, plain_to, squeezed_to,
                plain_to >= plain_.word_end || squeezed_to >= squeeze.word_end);
    if (to == 0) {
      t.full = true;
      return 0;
    }
    step = static_cast<std::uint16_t>(to);
  }
  const std::uint32_t to = step;
  if (to < t.quiet_from) {
    const std::uint32_t plain_row = t.plain_of.data()[to / t.row_units];
    const std::uint32_t squeezed_row = t.squeezed_of.data()[to / t.row_units];
    if (plain_row >= plain_.word_end) {
      best_word = std::min(best_word, FirstEndingAt(plain_, plain_row));
    }
    if (squeezed_row >= squeeze.word_end) {
      best_squeezed = std::min(best_squeezed,
                               squeezed.FirstEndingAt(squeeze, squeezed_row));
    }
  }
  return to;
}

namespace {

// A line of at least this many bytes and at most this many is walked as
// two parts side by side; the parts share this many bytes.
constexpr std::size_t kTwoPartsFrom = 24;
constexpr std::size_t kTwoPartsUpTo = 128;
constexpr std::size_t kPartsOverlap = 8;

}  // namespace

WordMatcher::PairHits WordMatcher::WalkPairs(std::string_view line,
                                             const WordMatcher& words,
                                             const WordMatcher& squeezed,
                                             const ByteMarks& marks) {
  const PairTable& t = *words.pairs_.get();
  const char* const* const column_at = t.column_at.data();
  const std::uint32_t quiet = t.quiet_from;
  std::int32_t best_word = kNone;
  std::int32_t best_squeezed = kNone;
  std::uint8_t seen = 0;
  // One load and one compare a step: the row scaled in the load itself,
  // from where the byte's column starts, so that nothing but the load waits
  // for the step before. A step to work out, or into a pair where a word
  // ends, leaves the loops, which so keep their tables in registers.
  auto look = [&](std::uint32_t row, unsigned char c)
      __attribute__((always_inline)) {
    std::uint16_t to;
    std::memcpy(&to, column_at[c] + std::size_t{row} * 8, 2);
    return std::uint32_t{to};
  };
  auto slow = [&](std::uint32_t row, unsigned char c) {
    return words.PairStep(squeezed, row, c, best_word, best_squeezed);
  };
  auto step = [&](std::uint32_t row, unsigned char c) {
    const std::uint32_t to = look(row, c);
    return to < quiet ? slow(row, c) : to;
  };
  const auto* const p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::uint32_t row = step(t.start, ' ');
  if (row == 0) return PairHits();
  if (n < kTwoPartsFrom || n > kTwoPartsUpTo) {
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
      if (i == n) break;
      row = slow(row, p[i++]);
      if (row == 0) return PairHits();
    }
  } else {
    // Two parts of the same length side by side, the first from where the
    // walk stands, the second, which ends the line, from the start: their
    // steps do not depend on each other, so the processor overlaps them,
    // the waits for memory too. Every word the second part finds occurs in
    // the line: the automaton from its start finds only what lies in the
    // bytes it walks, and the squeeze of a tail of the line is a tail of
    // the line's squeeze. The parts overlap, so that the second has nearly
    // always come to stand where the first does when the first ends; from
    // where they stand alike they walk alike, and the second has walked the
    // rest. Where they do not yet, the first goes on.
    const std::size_t length = (n + kPartsOverlap) / 2;
    const std::size_t from = n - length;
    const unsigned char* const q = p + from;
    // The second's rows before q[i], read only from where its bytes pass
    // the first's end (i from `shared`): before that, the first marks the
    // bytes too, and the second keeps no rows.
    std::uint16_t trail[kTwoPartsUpTo];
    const std::size_t shared = length - from;
    std::uint32_t other = t.start;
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
      return PairHits();
    }
    std::size_t k = length;
    for (; k < n && row != trail[k - from]; ++k) {
      row = step(row, p[k]);
      if (row == 0) return PairHits();
    }
    if (k < n) row = other;
  }
  row = step(row, ' ');
  if (row == 0) return PairHits();
  PairHits found;
  if (best_word != kNone) found.hits.word = best_word;
  if (best_squeezed != kNone) found.hits.squeezed = best_squeezed;
  found.hits.marks = seen;
  found.walked = true;
  return found;
}

LineHits WordMatcher::Search(std::string_view text, const WordMatcher* words,
                             const WordMatcher* squeezed, bool line_only,
                             const ByteMarks& marks) {
  using M = WordMatcher;
  if (words != nullptr && words->empty_) words = nullptr;
  if (squeezed != nullptr && squeezed->empty_) squeezed = nullptr;
  // The limits of the matcher searched, whose automaton may be another.
  const PairLimits limits =
      words != nullptr ? words->pair_limits_ : PairLimits();
  if ((words != nullptr && words->deferred_) ||
      (squeezed != nullptr && squeezed->deferred_)) {
    // Once built, the automata search: a long text pays one look here.
    const WordMatcher* w =
        words != nullptr && words->deferred_ ? words->built_.get() : words;
    const WordMatcher* s = squeezed != nullptr && squeezed->deferred_
                               ? squeezed->built_.get()
                               : squeezed;
    if ((words != nullptr && w == nullptr) ||
        (squeezed != nullptr && s == nullptr)) [[unlikely]] {
      const std::size_t bytes = text.size() + (line_only ? 2 : 0);
      w = words != nullptr ? words->Automaton(bytes) : nullptr;
      s = squeezed != nullptr ? squeezed->Automaton(bytes) : nullptr;
      if ((words != nullptr && w == nullptr) ||
          (squeezed != nullptr && s == nullptr)) {
        return SearchShort(text, words, squeezed, line_only, marks);
      }
    }
    words = w;
    squeezed = s;
  }
  if (words != nullptr) words->Prepare(words->plain_);
  if (squeezed != nullptr) squeezed->Prepare(squeezed->squeezed_);
  // The line's own search marks its bytes; a padded line's does not.
  if (line_only) {
    if (words != nullptr && squeezed != nullptr) {
      // A long message has its lines walked for both lists as one
      // automaton; a short one, or one whose pairs found no more room,
      // walks the two apart.
      PairTable* pairs = words->pairs_.get();
      if (pairs != nullptr && pairs->partner != squeezed->stamp_.value()) {
        words->pairs_.reset();
        words->walked_apart_ = 0;
        pairs = nullptr;
      }
      if (pairs == nullptr && words->walked_apart_ >= limits.from_bytes) {
        words->PreparePairs(*squeezed, limits);
        pairs = words->pairs_.get();
      }
      if (pairs != nullptr && !pairs->full) {
        const PairHits found = WalkPairs(text, *words, *squeezed, marks);
        if (found.walked) return found.hits;
      }
      words->walked_apart_ += text.size();
      return M::Walk<true, true, true>(text, words, squeezed, true, true,
                                       marks);
    }
    if (words != nullptr) {
      return M::Walk<true, false, true>(text, words, nullptr, true, true,
                                        marks);
    }
    if (squeezed != nullptr) {
      return M::Walk<false, true, true>(text, nullptr, squeezed, true, true,
                                        marks);
    }
    return M::Walk<false, false, true>(text, nullptr, nullptr, true, true,
                                       marks);
  }
  if (words != nullptr && squeezed != nullptr) {
    return M::Walk<true, true, false>(text, words, squeezed, false, false,
                                      marks);
  }
  if (words != nullptr) {
    return M::Walk<true, false, false>(text, words, nullptr, false, false,
                                       marks);
  }
  if (squeezed != nullptr) {
    return M::Walk<false, true, false>(text, nullptr, squeezed, false, false,
                                       marks);
  }
  return LineHits();
}

LineHits WordMatcher::SearchShort(std::string_view text,
                                  const WordMatcher* words,
                                  const WordMatcher* squeezed, bool line_only,
                                  const ByteMarks& marks) {
  LineHits hits;
  // The line's marks, in the squeeze's pass when it makes one.
  const bool marks_apart =
      line_only && (squeezed == nullptr || !squeezed->deferred_ ||
                    squeezed->built_.get() != nullptr);
  if (marks_apart) {
    std::uint8_t seen = 0;
    for (unsigned char c : text) seen |= marks[c];
    hits.marks = seen;
  }
  // A list whose automaton is built already (the other list's is not yet)
  // is walked on its own.
  if (words != nullptr) {
    if (const WordMatcher* built =
            words->deferred_ ? words->built_.get() : words;
        built != nullptr) {
      built->Prepare(built->plain_);
      hits.word = Walk<true, false, false>(text, built, nullptr, line_only,
                                           line_only, marks)
                      .word;
    } else {
      hits.word = line_only ? words->short_.FirstInLine(text)
                            : words->short_.FirstIn(text);
    }
  }
  if (squeezed != nullptr) {
    if (const WordMatcher* built =
            squeezed->deferred_ ? squeezed->built_.get() : squeezed;
        built != nullptr) {
      built->Prepare(built->squeezed_);
      hits.squeezed = Walk<false, true, false>(text, nullptr, built, line_only,
                                               line_only, marks)
                          .squeezed;
    } else {
      hits.squeezed = line_only ? squeezed->short_.FirstInSqueezed(
                                      text, marks.data(), &hits.marks)
                                : squeezed->short_.FirstInSqueezed(text);
    }
  }
  return hits;
}

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* squeezed) {
  return WordMatcher::Search(padded, words, squeezed, false, kNoMarks);
}

LineHits FindListedInLine(std::string_view line, const WordMatcher* words,
                          const WordMatcher* squeezed, const ByteMarks& marks) {
  return WordMatcher::Search(line, words, squeezed, true, marks);
}

}  // namespace filter
