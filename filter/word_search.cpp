#include "filter/word_search.h"

#include <algorithm>
#include <queue>

namespace filter {

namespace {

bool IsSqueezeLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 128 && c <= 166);
}

}  // namespace

std::string Extrapolate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (!IsSqueezeLetter(c)) continue;
    if (!out.empty() && static_cast<unsigned char>(out.back()) == c) continue;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

WordMatcher::WordMatcher(const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    for (unsigned char c : w) {
      if (byte_class_[c] == 0)
        byte_class_[c] = static_cast<std::uint8_t>(classes_++);
    }
  }
  // The trie: -1 marks a missing edge until the failure links fill it in.
  next_.assign(classes_, -1);
  first_.assign(1, kNone);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    empty_ = false;
    std::int32_t state = 0;
    for (unsigned char c : words[i]) {
      std::int32_t& edge = next_[state * classes_ + byte_class_[c]];
      if (edge < 0) {
        edge = static_cast<std::int32_t>(first_.size());
        first_.push_back(kNone);
        next_.resize(next_.size() + classes_, -1);
      }
      state = next_[state * classes_ + byte_class_[c]];
    }
    first_[state] =
        std::min<std::int32_t>(first_[state], static_cast<std::int32_t>(i));
  }
  // Breadth first: complete every edge into a DFA and let each state carry
  // the smallest index of all words that end at it or at its suffixes.
  std::vector<std::int32_t> fail(first_.size(), 0);
  std::queue<std::int32_t> queue;
  for (int c = 0; c < classes_; ++c) {
    std::int32_t& edge = next_[c];
    if (edge < 0) {
      edge = 0;
    } else {
      fail[edge] = 0;
      queue.push(edge);
    }
  }
  while (!queue.empty()) {
    std::int32_t state = queue.front();
    queue.pop();
    first_[state] = std::min(first_[state], first_[fail[state]]);
    for (int c = 0; c < classes_; ++c) {
      std::int32_t& edge = next_[state * classes_ + c];
      std::int32_t via_fail = next_[fail[state] * classes_ + c];
      if (edge < 0) {
        edge = via_fail;
      } else {
        fail[edge] = via_fail;
        queue.push(edge);
      }
    }
  }
}

int WordMatcher::FirstListedIn(std::string_view text) const {
  if (empty_) return -1;
  std::int32_t best = kNone;
  std::int32_t state = 0;
  for (unsigned char c : text) {
    state = next_[state * classes_ + byte_class_[c]];
    best = std::min(best, first_[state]);
    if (best == 0) break;
  }
  return best == kNone ? -1 : best;
}

}  // namespace filter
