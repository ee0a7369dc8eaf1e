// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the first listed word of a word list in a line: the front of the
// word search, which chooses the engine for each search.
#ifndef FILTER_WORD_SEARCH_H_
#define FILTER_WORD_SEARCH_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/automaton.h"
#include "filter/pair_walk.h"
#include "filter/short_search.h"

namespace filter {

// A word list searched as the filter searches it: the answer is the index
// of the word that comes first in list order among those that occur in the
// text, as testing each word in turn would give, whatever their positions,
// or -1. Three engines give that same answer at different costs, and the
// matcher chooses among them by the length of the text it is to search
// (ExpectText: a message's length is known from its first read), or, where
// no length is given, moves from one to the next as the text it has
// searched grows (see Choose):
//   1. ShortSearch: next to nothing to set up, about twice the automaton's
//      cost a byte. The filter starts for every message, and nearly every
//      message is short.
//   2. Automaton, its steps worked out as texts take them.
//   3. PairWalk, when a line is searched for this list and an extrapolated
//      list together: one automaton of pairs of their states, bounded to
//      PairLimits::rows; full, it gives way to the two walked apart again.
// The searches are const but not thread-safe: they fill in the steps and
// counts they take.
class WordMatcher {
 public:
  // The thresholds of the policy, named here only. For texts of no given
  // length (a list searched text by text, as the replay's messages): the
  // automaton is made once kShortText bytes have been searched, about
  // where it starts to pay for its making, so a text pays at most that
  // much again.
  static constexpr std::size_t kShortText = 12 * 1024;
  // The walk of pairs, for the same: laid out once `from_bytes` bytes of
  // lines have been walked for the two lists apart, with room for at most
  // `rows` pairs of states (no more than its two-byte steps reach, about
  // 6,000 for 250 words). The defaults keep short messages from paying for
  // it and its memory bounded; tests set their own.
  struct PairLimits {
    std::uint64_t from_bytes = 32 * 1024;
    std::uint32_t rows = 8192;
  };

  WordMatcher() = default;
  explicit WordMatcher(const std::vector<std::string>& words)
      : WordMatcher(words, kShortText) {}
  // `build_after` 0: the automaton at once.
  WordMatcher(const std::vector<std::string>& words, std::size_t build_after);
  WordMatcher(const WordMatcher& other);
  WordMatcher& operator=(const WordMatcher& other);
  WordMatcher(WordMatcher&& other) noexcept;
  WordMatcher& operator=(WordMatcher&& other) noexcept;
  ~WordMatcher();

  // The index in the list of the first word that occurs in `text`, or -1.
  int FirstListedIn(std::string_view text) const;
  bool empty() const { return empty_; }

  // New limits for the walk of pairs, which starts over: the lines
  // searched so far count as none.
  void SetPairLimits(const PairLimits& limits) const;

  // The lengths of text for which an engine pays from a text's first byte:
  // a message of kAutomatonFor bytes costs the same searched short or with
  // the automaton made first, and one of kPairsFor walked apart or as pairs
  // (measured with each engine forced from 4 KB to 1 MB; the cost curve of
  // bench/filter_bench.sh shows no step at either).
  static constexpr std::uint64_t kAutomatonFor = 30 * 1024;
  static constexpr std::uint64_t kPairsFor = 96 * 1024;
  // The text about to be searched is about `bytes` long (a message, as its
  // first read gives it): the engines that pay for a text of that length
  // are made now, before its first search, and none part way through it,
  // so that what a message costs grows with its length without a step
  // where an engine is made. Texts searched before count as they do
  // without a word of their length (the replay's thousands of messages
  // make the engines as one long text would, at the start of the next).
  void ExpectText(std::uint64_t bytes) const;

 private:
  friend LineHits FindListed(std::string_view, const WordMatcher*,
                             const WordMatcher*);
  friend LineHits FindListedInLine(std::string_view, const WordMatcher*,
                                   const WordMatcher*, const ByteMarks&);

  // The engines one search takes: the automata of the lists (null for a
  // list not searched, or searched with its ShortSearch: `short_search`),
  // and the walk of pairs when it serves.
  struct Engines {
    const Automaton* words = nullptr;
    const Automaton* extrapolated = nullptr;
    bool short_search = false;
    PairWalk* pairs = nullptr;
  };
  // The policy of when to move on, all of it: counts the bytes of `text`
  // searched, and builds an automaton or the walk of pairs once its
  // threshold is passed.
  static Engines Choose(std::string_view text, const WordMatcher* words,
                        const WordMatcher* extrapolated, bool line);
  static LineHits Search(std::string_view text, const WordMatcher* words,
                         const WordMatcher* extrapolated, bool line,
                         const ByteMarks* marks);
  // The search while a list has no automaton yet; the other may have one.
  static LineHits SearchShort(std::string_view text, const WordMatcher* words,
                              const WordMatcher* extrapolated,
                              const Engines& engines, bool line,
                              const ByteMarks* marks);
  // The automaton, built now if the list has passed kShortText (or its
  // own threshold) and no text's length was given; null while the short
  // search serves.
  const Automaton* AutomatonAfter(std::size_t bytes) const;
  void BuildAutomaton() const;
  // Whether the lines searched with an extrapolated list are to be walked
  // as pairs from now on.
  bool PairsDue() const;

  // What tells one matcher's automaton from another's, for a walk of pairs
  // made with it: a copy gets a stamp of its own, a move takes the stamp
  // along with the automaton.
  static std::uint64_t NextStamp();

  ShortSearch short_;
  bool empty_ = true;
  std::size_t build_after_ = 0;
  // Built through a const search once the short search has served for
  // `build_after_` bytes (`searched_`).
  mutable std::unique_ptr<Automaton> automaton_;
  mutable std::size_t searched_ = 0;
  // The walk of pairs with the extrapolated matcher of stamp `partner_`,
  // never copied, and the bytes of lines walked for both apart before it.
  mutable std::unique_ptr<PairWalk> pairs_;
  mutable std::uint64_t partner_ = 0;
  mutable std::uint64_t walked_apart_ = 0;
  mutable PairLimits pair_limits_;
  // ExpectText was called: the engines are made only there.
  mutable bool expected_ = false;
  mutable bool pairs_due_ = false;
  std::uint64_t stamp_ = NextStamp();
};

LineHits FindListed(std::string_view padded, const WordMatcher* words,
                    const WordMatcher* extrapolated);
// The same for the padded form of `line` (a space, the line upper-cased, a
// space), without making it; also ORs the `marks` of the line's bytes, in
// the same pass, whether or not a list is searched.
LineHits FindListedInLine(std::string_view line, const WordMatcher* words,
                          const WordMatcher* extrapolated,
                          const ByteMarks& marks);

}  // namespace filter

#endif  // FILTER_WORD_SEARCH_H_
