// SPDX-License-Identifier: GPL-3.0-or-later
// The word matcher against a plain search for each entry of the list, in
// list order. Input: the words, one a line, up to the first empty line; the
// rest is the text (a padded line as the scan passes it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "filter/extrapolate.h"
#include "filter/testing/word_oracle.h"
#include "filter/word_search.h"

namespace {

constexpr std::size_t kMaxWords = 250;

void Expect(bool ok, const char* what, int got, int want) {
  if (ok) return;
  std::fprintf(stderr, "%s: matcher gives %d, plain search %d\n", what, got,
               want);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  while (!input.empty() && input.front() != '\n') {
    std::size_t end = input.find('\n');
    if (end == std::string_view::npos) end = input.size();
    if (words.size() < kMaxWords) words.emplace_back(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  if (!input.empty()) input.remove_prefix(1);
  const std::string text(input);

  // The automaton, made at once.
  filter::WordMatcher matcher(words, 0);
  int want = filter_testing::FirstByPlainSearch(words, text);
  int got = matcher.FirstListedIn(text);
  Expect(got == want, "FirstListedIn", got, want);

  // Both lists in one pass: the same list once as words, once as extrapolated
  // words searched in the extrapolated line.
  filter::LineHits hits = filter::FindListed(text, &matcher, &matcher);
  Expect(hits.word == want, "FindListed word", hits.word, want);
  int extrapolated =
      filter_testing::FirstByPlainSearch(words, filter::Extrapolate(text));
  Expect(hits.extrapolated == extrapolated, "FindListed extrapolated",
         hits.extrapolated, extrapolated);
  hits = filter::FindListed(text, nullptr, &matcher);
  Expect(hits.word == -1 && hits.extrapolated == extrapolated,
         "FindListed one list", hits.extrapolated, extrapolated);

  // The line as read, upper-cased and padded by the walk itself, on a fresh
  // matcher whose steps are all still to be worked out.
  filter::WordMatcher fresh(words, 0);
  std::string padded = " ";
  for (char c : text) padded += c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  padded += ' ';
  const int in_line = filter_testing::FirstByPlainSearch(words, padded);
  hits = filter::FindListedInLine(text, &fresh, &fresh, filter::ByteMarks{});
  Expect(hits.word == in_line, "FindListedInLine word", hits.word, in_line);
  Expect(hits.extrapolated == extrapolated, "FindListedInLine squeezed",
         hits.extrapolated, extrapolated);

  // The search a short message gets, before any automaton is made, and the
  // switch to it: a matcher that makes it after its first search, another
  // after its second.
  for (std::size_t after : {SIZE_MAX, std::size_t{1}, text.size() + 1}) {
    filter::WordMatcher w(words, after), s(words, after);
    for (int round = 0; round < 2; ++round) {
      hits = filter::FindListedInLine(text, &w, &s, filter::ByteMarks{});
      Expect(hits.word == in_line, "short FindListedInLine word", hits.word,
             in_line);
      Expect(hits.extrapolated == extrapolated,
             "short FindListedInLine squeezed", hits.extrapolated,
             extrapolated);
      hits = filter::FindListed(text, &s, &w);
      Expect(hits.word == want, "short FindListed word", hits.word, want);
      Expect(hits.extrapolated == extrapolated, "short FindListed squeezed",
             hits.extrapolated, extrapolated);
      const int first = w.FirstListedIn(text);
      Expect(first == want, "short FirstListedIn", first, want);
      hits = filter::FindListed(text, nullptr, &w);
      Expect(hits.extrapolated == extrapolated, "short FindListed one list",
             hits.extrapolated, extrapolated);
    }
  }

  // As the scan makes them (the short search, the automaton after 12 KB of
  // searched text, the pair walk after 32 KB walked): the line, at least
  // 256 bytes of it, searched again and again past each switch.
  {
    std::string line = text;
    while (!line.empty() && line.size() < 256) line += ' ' + text;
    std::string padded_line = " ";
    for (char c : line) padded_line += c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    padded_line += ' ';
    const int line_word =
        filter_testing::FirstByPlainSearch(words, padded_line);
    const int line_extrapolated = filter_testing::FirstByPlainSearch(
        words, filter::Extrapolate(padded_line));
    filter::WordMatcher w(words), s(words);
    for (std::size_t searched = 0; !line.empty() && searched < 48 * 1024;
         searched += line.size() + 2) {
      hits = filter::FindListedInLine(line, &w, &s, filter::ByteMarks{});
      Expect(hits.word == line_word, "switching word", hits.word, line_word);
      Expect(hits.extrapolated == line_extrapolated, "switching squeezed",
             hits.extrapolated, line_extrapolated);
    }
  }

  // A text whose length is given first: the engines that pay for one that
  // long, made before its first search.
  for (std::uint64_t length :
       {std::uint64_t{1}, filter::WordMatcher::kAutomatonFor,
        filter::WordMatcher::kPairsFor}) {
    filter::WordMatcher w(words), s(words);
    for (int round = 0; round < 2; ++round) {
      w.ExpectText(length);
      s.ExpectText(length);
      hits = filter::FindListedInLine(text, &w, &s, filter::ByteMarks{});
      Expect(hits.word == in_line, "given length word", hits.word, in_line);
      Expect(hits.extrapolated == extrapolated, "given length squeezed",
             hits.extrapolated, extrapolated);
    }
  }

  // The same line walked for both lists as one automaton of pairs, from
  // the first byte, with room for few pairs, so that the walk also runs out
  // of room and goes on apart; twice, the second time on the steps kept.
  filter::WordMatcher paired(words, 0);
  paired.SetPairLimits({0, static_cast<std::uint32_t>(2 + size % 16)});
  for (int round = 0; round < 2; ++round) {
    hits = filter::FindListedInLine(text, &paired, &fresh, filter::ByteMarks{});
    Expect(hits.word == in_line, "pair walk word", hits.word, in_line);
    Expect(hits.extrapolated == extrapolated, "pair walk squeezed",
           hits.extrapolated, extrapolated);
  }
  return 0;
}
