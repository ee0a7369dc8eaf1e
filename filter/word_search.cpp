// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/word_search.h"

#include <atomic>

namespace filter {

WordMatcher::WordMatcher(const std::vector<std::string>& words,
                         std::size_t build_after) {
  if (build_after == 0) {
    automaton_ = std::make_unique<Automaton>(words);
    empty_ = automaton_->empty();
    return;
  }
  short_ = ShortSearch(words);
  empty_ = short_.empty();
  build_after_ = build_after;
}

WordMatcher::WordMatcher(const WordMatcher& other)
    : short_(other.short_),
      empty_(other.empty_),
      build_after_(other.build_after_),
      automaton_(other.automaton_
                     ? std::make_unique<Automaton>(*other.automaton_)
                     : nullptr),
      searched_(other.searched_),
      walked_apart_(other.walked_apart_),
      pair_limits_(other.pair_limits_),
      expected_(other.expected_),
      pairs_due_(other.pairs_due_) {}

WordMatcher& WordMatcher::operator=(const WordMatcher& other) {
  if (this != &other) *this = WordMatcher(other);
  return *this;
}

// A move takes the automaton, and with it the stamp and the walk of pairs
// made for it; the matcher moved from is left with a stamp of its own.
WordMatcher::WordMatcher(WordMatcher&& other) noexcept
    : short_(std::move(other.short_)),
      empty_(other.empty_),
      build_after_(other.build_after_),
      automaton_(std::move(other.automaton_)),
      searched_(other.searched_),
      pairs_(std::move(other.pairs_)),
      partner_(other.partner_),
      walked_apart_(other.walked_apart_),
      pair_limits_(other.pair_limits_),
      expected_(other.expected_),
      pairs_due_(other.pairs_due_),
      stamp_(other.stamp_) {
  other.stamp_ = NextStamp();
}

WordMatcher& WordMatcher::operator=(WordMatcher&& other) noexcept {
  if (this == &other) return *this;
  short_ = std::move(other.short_);
  empty_ = other.empty_;
  build_after_ = other.build_after_;
  automaton_ = std::move(other.automaton_);
  searched_ = other.searched_;
  pairs_ = std::move(other.pairs_);
  partner_ = other.partner_;
  walked_apart_ = other.walked_apart_;
  pair_limits_ = other.pair_limits_;
  expected_ = other.expected_;
  pairs_due_ = other.pairs_due_;
  stamp_ = other.stamp_;
  other.stamp_ = NextStamp();
  return *this;
}

WordMatcher::~WordMatcher() = default;

std::uint64_t WordMatcher::NextStamp() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

int WordMatcher::FirstListedIn(std::string_view text) const {
  return FindListed(text, this, nullptr).word;
}

void WordMatcher::SetPairLimits(const PairLimits& limits) const {
  pair_limits_ = limits;
  pairs_.reset();
  walked_apart_ = 0;
}

void WordMatcher::BuildAutomaton() const {
  automaton_ = std::make_unique<Automaton>(short_.Words());
  // The lines searched so far count towards the walk of pairs as those
  // walked apart would.
  walked_apart_ = searched_;
}

const Automaton* WordMatcher::AutomatonAfter(std::size_t bytes) const {
  if (automaton_ == nullptr) {
    if (expected_ || searched_ < build_after_) {
      searched_ += bytes;
      return nullptr;
    }
    BuildAutomaton();
  }
  return automaton_.get();
}

void WordMatcher::ExpectText(std::uint64_t bytes) const {
  expected_ = true;
  if (automaton_ == nullptr && !empty_ &&
      (bytes >= kAutomatonFor || searched_ >= build_after_)) {
    BuildAutomaton();
  }
  pairs_due_ = bytes >= kPairsFor || walked_apart_ >= pair_limits_.from_bytes;
}

bool WordMatcher::PairsDue() const {
  return expected_ ? pairs_due_ : walked_apart_ >= pair_limits_.from_bytes;
}

[[gnu::always_inline]] inline WordMatcher::Engines WordMatcher::Choose(
    std::string_view text, const WordMatcher* words,
    const WordMatcher* extrapolated, bool line) {
  Engines e;
  e.words = words != nullptr ? words->automaton_.get() : nullptr;
  e.extrapolated =
      extrapolated != nullptr ? extrapolated->automaton_.get() : nullptr;
  // A short message: the short search, until a list has searched enough
  // to pay for its automaton. Once both are built, a long text pays one
  // look here.
  if ((words != nullptr && e.words == nullptr) ||
      (extrapolated != nullptr && e.extrapolated == nullptr)) [[unlikely]] {
    const std::size_t bytes = text.size() + (line ? 2 : 0);
    if (words != nullptr && e.words == nullptr) {
      e.words = words->AutomatonAfter(bytes);
    }
    if (extrapolated != nullptr && e.extrapolated == nullptr) {
      e.extrapolated = extrapolated->AutomatonAfter(bytes);
    }
    e.short_search = (words != nullptr && e.words == nullptr) ||
                     (extrapolated != nullptr && e.extrapolated == nullptr);
    if (e.short_search) return e;
  }
  if (!line || e.words == nullptr || e.extrapolated == nullptr) return e;
  // A long message has its lines walked for both lists as one automaton
  // once PairLimits::from_bytes of them have been walked apart; a walk of
  // pairs made with another extrapolated list starts over.
  PairWalk* pairs = words->pairs_.get();
  if (pairs != nullptr && words->partner_ != extrapolated->stamp_) {
    words->pairs_.reset();
    words->walked_apart_ = 0;
    pairs = nullptr;
  }
  if (pairs == nullptr && words->PairsDue()) {
    words->pairs_ = std::make_unique<PairWalk>(*e.words, *e.extrapolated,
                                               words->pair_limits_.rows);
    words->partner_ = extrapolated->stamp_;
    pairs = words->pairs_.get();
  }
  if (pairs != nullptr && !pairs->full()) {
    e.pairs = pairs;
  } else {
    words->walked_apart_ += text.size();
  }
  return e;
}

LineHits WordMatcher::Search(std::string_view text, const WordMatcher* words,
                             const WordMatcher* extrapolated, bool line,
                             const ByteMarks* marks) {
  if (words != nullptr && words->empty_) words = nullptr;
  if (extrapolated != nullptr && extrapolated->empty_) extrapolated = nullptr;
  // No list to search (the message is decided, or both are off or empty):
  // only the marks, and nothing counted towards an engine.
  if (words == nullptr && extrapolated == nullptr) {
    LineHits hits;
    if (marks != nullptr) hits.marks = MarksOf(text, *marks);
    return hits;
  }
  const Engines e = Choose(text, words, extrapolated, line);
  if (e.short_search) [[unlikely]] {
    return SearchShort(text, words, extrapolated, e, line, marks);
  }
  if (e.pairs != nullptr) {
    // Full in the middle of the line: the line is walked apart again.
    const PairWalk::Hits found =
        e.pairs->Walk(text, *e.words, *e.extrapolated, *marks);
    if (found.walked) return found.hits;
  }
  return Automaton::Walk(text, e.words, e.extrapolated, line, marks);
}

LineHits WordMatcher::SearchShort(std::string_view text,
                                  const WordMatcher* words,
                                  const WordMatcher* extrapolated,
                                  const Engines& e, bool line,
                                  const ByteMarks* marks) {
  LineHits hits;
  // The line's marks, in the extrapolated short search's pass when it
  // makes one.
  if (marks != nullptr &&
      (extrapolated == nullptr || e.extrapolated != nullptr)) {
    hits.marks = MarksOf(text, *marks);
  }
  // A list whose automaton is built already (the other list's is not yet)
  // is walked on its own.
  if (words != nullptr) {
    if (e.words != nullptr) {
      hits.word = Automaton::Walk(text, e.words, nullptr, line, nullptr).word;
    } else {
      hits.word =
          line ? words->short_.FirstInLine(text) : words->short_.FirstIn(text);
    }
  }
  if (extrapolated != nullptr) {
    if (e.extrapolated != nullptr) {
      hits.extrapolated =
          Automaton::Walk(text, nullptr, e.extrapolated, line, nullptr)
              .extrapolated;
    } else if (marks != nullptr) {
      hits.extrapolated = extrapolated->short_.FirstInExtrapolated(
          text, marks->data(), &hits.marks);
    } else {
      hits.extrapolated = extrapolated->short_.FirstInExtrapolated(text);
    }
  }
  return hits;
}

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* extrapolated) {
  return WordMatcher::Search(padded, words, extrapolated, false, nullptr);
}

LineHits FindListedInLine(std::string_view line, const WordMatcher* words,
                          const WordMatcher* extrapolated,
                          const ByteMarks& marks) {
  return WordMatcher::Search(line, words, extrapolated, true, &marks);
}

}  // namespace filter
