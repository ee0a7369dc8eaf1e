#include "filter/word_search.h"

#include <algorithm>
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

WordMatcher::WordMatcher(const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    for (unsigned char c : w) {
      if (byte_class_[c] == 0) {
        byte_class_[c] = static_cast<std::uint8_t>(classes_++);
      }
    }
  }
  // The trie, with state numbers; -1 marks a missing edge until the failure
  // links fill it in.
  std::vector<std::int32_t> edge(classes_, -1);
  first_.assign(1, kNone);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    empty_ = false;
    std::int32_t state = 0;
    for (unsigned char c : words[i]) {
      std::size_t at = state * classes_ + byte_class_[c];
      if (edge[at] < 0) {
        edge[at] = static_cast<std::int32_t>(first_.size());
        first_.push_back(kNone);
        edge.resize(edge.size() + classes_, -1);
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
  for (std::uint32_t c = 0; c < classes_; ++c) {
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
    for (std::uint32_t c = 0; c < classes_; ++c) {
      std::int32_t& target = edge[state * classes_ + c];
      std::int32_t via_fail = edge[fail[state] * classes_ + c];
      if (target < 0) {
        target = via_fail;
      } else {
        fail[target] = via_fail;
        queue.push(target);
      }
    }
  }
  next_.resize(edge.size());
  for (std::size_t i = 0; i < edge.size(); ++i) {
    std::uint32_t row = static_cast<std::uint32_t>(edge[i]) * classes_;
    next_[i] = first_[edge[i]] == kNone ? row : row | kWordEnds;
  }
}

int WordMatcher::FirstListedIn(std::string_view text) const {
  return FindListed(text, this, nullptr).word;
}

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* squeezed) {
  using M = WordMatcher;
  if (words != nullptr && words->empty_) words = nullptr;
  if (squeezed != nullptr && squeezed->empty_) squeezed = nullptr;
  std::int32_t best_word = M::kNone;
  std::int32_t best_squeezed = M::kNone;
  std::uint32_t word_row = 0;
  std::uint32_t squeezed_row = 0;
  unsigned char kept = 0;  // the last byte the squeeze kept; 0 for none
  // The two automata walk the line side by side: their steps do not depend
  // on each other, so the processor can overlap them.
  for (unsigned char c : padded) {
    if (words != nullptr) {
      std::uint32_t next = words->next_[word_row + words->byte_class_[c]];
      word_row = next & ~M::kWordEnds;
      if (next & M::kWordEnds) {
        best_word = std::min(best_word, words->FirstEndingAt(word_row));
      }
    }
    if (squeezed != nullptr) {
      unsigned char u = UpperByte(c);
      if (IsSqueezeLetter(u) && u != kept) {
        kept = u;
        std::uint32_t next =
            squeezed->next_[squeezed_row + squeezed->byte_class_[u]];
        squeezed_row = next & ~M::kWordEnds;
        if (next & M::kWordEnds) {
          best_squeezed =
              std::min(best_squeezed, squeezed->FirstEndingAt(squeezed_row));
        }
      }
    }
  }
  LineHits hits;
  if (best_word != M::kNone) hits.word = best_word;
  if (best_squeezed != M::kNone) hits.squeezed = best_squeezed;
  return hits;
}

}  // namespace filter
