#include "filter/word_search.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "common/short_string.h"

namespace filter {

namespace {

bool IsSqueezeLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 128 && c <= 166);
}

unsigned char UpperByte(unsigned char c) {
  return static_cast<unsigned char>(common::UpperChar(static_cast<char>(c)));
}

// What each byte gives the squeeze: its squeeze letter (upper case), or 0
// when it is no letter and goes.
const std::array<unsigned char, 256> kSqueezeLetter = [] {
  std::array<unsigned char, 256> letters{};
  for (int c = 0; c < 256; ++c) {
    unsigned char u = UpperByte(static_cast<unsigned char>(c));
    letters[c] = IsSqueezeLetter(u) ? u : 0;
  }
  return letters;
}();

}  // namespace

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

WordMatcher::WordMatcher(const std::vector<std::string>& words) {
  std::array<std::uint8_t, 256> byte_class{};  // 0: a byte no word uses
  std::uint32_t classes = 1;
  for (const std::string& w : words) {
    for (unsigned char c : w) {
      if (byte_class[c] == 0) {
        byte_class[c] = static_cast<std::uint8_t>(classes++);
      }
    }
  }
  // The trie, with state numbers; -1 marks a missing edge until the failure
  // links fill it in.
  std::vector<std::int32_t> edge(classes, -1);
  std::vector<unsigned char> into(1, 0);
  first_.assign(1, kNone);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    empty_ = false;
    std::int32_t state = 0;
    for (unsigned char c : words[i]) {
      std::size_t at = state * classes + byte_class[c];
      if (edge[at] < 0) {
        edge[at] = static_cast<std::int32_t>(first_.size());
        first_.push_back(kNone);
        into.push_back(c);
        edge.resize(edge.size() + classes, -1);
      }
      state = edge[at];
    }
    first_[state] =
        std::min<std::int32_t>(first_[state], static_cast<std::int32_t>(i));
  }
  // Breadth first: complete every edge into a DFA and let each state carry
  // the smallest index of all words that end at it or at its suffixes.
  std::vector<std::int32_t> fail(first_.size(), 0);
  std::queue<std::int32_t> queue;
  for (std::uint32_t c = 0; c < classes; ++c) {
    if (edge[c] < 0) {
      edge[c] = 0;
    } else {
      queue.push(edge[c]);
    }
  }
  while (!queue.empty()) {
    std::int32_t state = queue.front();
    queue.pop();
    first_[state] = std::min(first_[state], first_[fail[state]]);
    for (std::uint32_t c = 0; c < classes; ++c) {
      std::int32_t& target = edge[state * classes + c];
      std::int32_t via_fail = edge[fail[state] * classes + c];
      if (target < 0) {
        target = via_fail;
      } else {
        fail[target] = via_fail;
        queue.push(target);
      }
    }
  }
  Lay(edge, into, byte_class, classes);
}

void WordMatcher::Lay(const std::vector<std::int32_t>& edge,
                      const std::vector<unsigned char>& into,
                      const std::array<std::uint8_t, 256>& byte_class,
                      std::uint32_t classes) {
  // Breadth first from the start state, then the states where a word ends
  // moved behind all others; the start state stays first.
  const std::size_t states = first_.size();
  std::vector<std::int32_t> order;
  std::vector<char> seen(states, 0);
  order.reserve(states);
  order.push_back(0);
  seen[0] = 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::uint32_t c = 0; c < classes; ++c) {
      std::int32_t to = edge[order[i] * classes + c];
      if (!seen[to]) {
        seen[to] = 1;
        order.push_back(to);
      }
    }
  }
  std::stable_partition(order.begin(), order.end(),
                        [&](std::int32_t s) { return first_[s] == kNone; });
  std::vector<std::uint32_t> number(states, 0);
  std::vector<std::int32_t> first(order.size(), kNone);
  std::uint32_t plain_states = 0;
  for (std::size_t n = 0; n < order.size(); ++n) {
    number[order[n]] = static_cast<std::uint32_t>(n);
    first[n] = first_[order[n]];
    if (first[n] == kNone) ++plain_states;
  }
  first_ = std::move(first);

  // The squeezed walk has one column more, where every state stays.
  const std::uint32_t stay = classes;
  for (int c = 0; c < 256; ++c) {
    plain_.column[c] = byte_class[c] * 4u;
    unsigned char u = kSqueezeLetter[c];
    squeezed_.column[c] = (u == 0 ? stay : byte_class[u]) * 4u;
  }
  plain_.row_bytes = classes * 4;
  squeezed_.row_bytes = (classes + 1) * 4;
  plain_.next.assign(order.size() * classes, 0);
  squeezed_.next.assign(order.size() * (classes + 1), 0);
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::int32_t state = order[n];
    std::uint32_t* plain = &plain_.next[n * classes];
    std::uint32_t* squeezed = &squeezed_.next[n * (classes + 1)];
    for (std::uint32_t c = 0; c < classes; ++c) {
      std::uint32_t to = number[edge[state * classes + c]];
      plain[c] = to * plain_.row_bytes;
      squeezed[c] = to * squeezed_.row_bytes;
    }
    const std::uint32_t here = static_cast<std::uint32_t>(n);
    squeezed[stay] = here * squeezed_.row_bytes;
    const unsigned char last = into[state];
    if (state != 0 && kSqueezeLetter[last] != 0 &&
        kSqueezeLetter[last] == last) {
      squeezed[byte_class[last]] = here * squeezed_.row_bytes;
    }
  }
  plain_.word_end = plain_states * plain_.row_bytes;
  squeezed_.word_end = plain_states * squeezed_.row_bytes;
}

int WordMatcher::FirstListedIn(std::string_view text) const {
  return FindListed(text, this, nullptr).word;
}

template <bool kWords, bool kSqueezed>
LineHits WordMatcher::Walk(std::string_view text, const WordMatcher* words,
                           const WordMatcher* squeezed) {
  std::int32_t best_word = kNone;
  std::int32_t best_squeezed = kNone;
  std::uint32_t word_row = 0;
  std::uint32_t squeezed_row = 0;
  // The two automata walk the line side by side: their steps do not depend
  // on each other, so the processor can overlap them. No step branches on
  // the text but where a word ends.
  for (unsigned char c : text) {
    if constexpr (kWords) {
      word_row = words->plain_.Step(word_row, c);
      if (word_row >= words->plain_.word_end) [[unlikely]] {
        best_word =
            std::min(best_word, words->FirstEndingAt(words->plain_, word_row));
      }
    }
    if constexpr (kSqueezed) {
      squeezed_row = squeezed->squeezed_.Step(squeezed_row, c);
      if (squeezed_row >= squeezed->squeezed_.word_end) [[unlikely]] {
        best_squeezed = std::min(
            best_squeezed,
            squeezed->FirstEndingAt(squeezed->squeezed_, squeezed_row));
      }
    }
  }
  LineHits hits;
  if (best_word != kNone) hits.word = best_word;
  if (best_squeezed != kNone) hits.squeezed = best_squeezed;
  return hits;
}

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* squeezed) {
  using M = WordMatcher;
  if (words != nullptr && words->empty_) words = nullptr;
  if (squeezed != nullptr && squeezed->empty_) squeezed = nullptr;
  if (words != nullptr && squeezed != nullptr) {
    return M::Walk<true, true>(padded, words, squeezed);
  }
  if (words != nullptr) return M::Walk<true, false>(padded, words, nullptr);
  if (squeezed != nullptr) {
    return M::Walk<false, true>(padded, nullptr, squeezed);
  }
  return LineHits();
}

}  // namespace filter
