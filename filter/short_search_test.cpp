// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/short_search.h"

#include <gtest/gtest.h>

#include <random>

#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/extrapolate.h"
#include "filter/testing/word_oracle.h"
#include "filter/word_search.h"

namespace filter {
namespace {

using filter_testing::FirstByPlainSearch;

TEST(ShortSearch, FirstInListOrder) {
  const std::vector<std::string> list = {"ZEBRA", "APPLE", "PLE", "E",
                                         "",      "AP",    "Q",   "APPLE"};
  const ShortSearch s(list);
  struct Case {
    const char* what;
    std::string text;
    int index;
  } cases[] = {
      {"the later word first in the text", "PLE APPLE ZEBRA", 0},
      {"a word inside a longer one", "xAPPLEx", 1},
      {"a one-byte word", "xEx", 3},
      {"a two-byte word at the end", "xxAP", 5},
      {"a one-byte word at the end", "xxQ", 6},
      {"a word cut at the end of the text", "ZEBR", 3},
      {"nothing", "xyz", -1},
      {"an empty text", "", -1},
      {"one byte", "A", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(s.FirstIn(c.text), c.index) << c.what;
  EXPECT_EQ(s.Words(), list);
  EXPECT_TRUE(ShortSearch(std::vector<std::string>{"", ""}).empty());
  EXPECT_EQ(ShortSearch(std::vector<std::string>{"", ""}).FirstIn("x"), -1);
  EXPECT_FALSE(s.empty());
}

// Every byte value in the squeeze, against Extrapolate, and the line's
// padded upper-cased form, against the one made by hand.
TEST(ShortSearch, ExtrapolatedAndPaddedFormsAgreeWithExtrapolate) {
  for (int c = 0; c < 256; ++c) {
    for (const std::string& around : {std::string("A"), std::string("")}) {
      const std::string text =
          around + static_cast<char>(c) + static_cast<char>(c) + around;
      const std::string extrapolated = Extrapolate(text);
      const std::string upper = " " + dos::Upper(text) + " ";
      if (extrapolated.empty()) continue;
      EXPECT_EQ(ShortSearch({"QQ", extrapolated}).FirstInExtrapolated(text), 1)
          << c;
      EXPECT_EQ(ShortSearch({"ZZZZ", upper}).FirstInLine(text), 1) << c;
      EXPECT_EQ(ShortSearch({upper + "x"}).FirstInLine(text), -1) << c;
    }
  }
}

// Random lists with shared beginnings, words of one byte and empty ones,
// spaces, bytes 0 and 128 to 255 and lower case, against a plain search per
// word, in the text, the padded line and the extrapolated text; and through
// WordMatcher switching from the short search to its automaton at every
// point of a run of searches, against a matcher built at once.
TEST(ShortSearch, AgreesWithPlainSearchAndTheAutomaton) {
  std::mt19937 random(11);
  const std::string alphabet = std::string("AABCab  .\x82\xC8\xFF", 12) +
                               std::string(1, '\0') + "\x80\xA6\xA7";
  auto pick = [&](int from, int to) {
    return filter_testing::RandomText(random, alphabet, from, to);
  };
  for (int list = 0; list < 300; ++list) {
    std::vector<std::string> words;
    const int count = std::uniform_int_distribution<int>(1, 14)(random);
    for (int i = 0; i < count; ++i) {
      std::string word = pick(0, 5);
      // Beginnings shared with an earlier word, and extrapolated forms.
      if (i > 0 && i % 3 == 0) word = words[i - 1].substr(0, 2) + word;
      if (i % 4 == 1) word = Extrapolate(word);
      words.push_back(word);
    }
    std::vector<std::string> texts;
    for (int t = 0; t < 24; ++t) texts.push_back(pick(0, 40));
    const ShortSearch s(words);
    const WordMatcher at_once(words, 0);
    // The automaton built before the first search, after some, or never.
    const std::size_t after = std::uniform_int_distribution<std::size_t>(
        1, list % 3 == 0 ? 1 : 5000)(random);
    WordMatcher w(words, after), q(words, after + list % 7);
    // Some walk both lists of a line as one automaton once it is built.
    if (list % 2 == 1) {
      w.SetPairLimits({0, static_cast<std::uint32_t>(2 + list % 30)});
    }
    ByteMarks marks{};
    marks['a'] = 1;
    marks[0x82] = 2;
    for (const std::string& text : texts) {
      const std::string padded = " " + dos::Upper(text) + " ";
      const int plain = FirstByPlainSearch(words, text);
      const int in_line = FirstByPlainSearch(words, padded);
      const int extrapolated = FirstByPlainSearch(words, Extrapolate(text));
      EXPECT_EQ(s.FirstIn(text), plain) << text;
      EXPECT_EQ(s.FirstInLine(text), in_line) << text;
      EXPECT_EQ(s.FirstInExtrapolated(text), extrapolated) << text;
      std::uint8_t want_marks = 0;
      for (unsigned char c : text) want_marks |= marks[c];
      // Both lists, one, on matchers that switch at different points.
      const LineHits line = FindListedInLine(text, &w, &q, marks);
      EXPECT_EQ(line.word, in_line) << text;
      EXPECT_EQ(line.extrapolated, extrapolated) << text;
      EXPECT_EQ(line.marks, want_marks) << text;
      const LineHits reference =
          FindListedInLine(text, &at_once, &at_once, marks);
      EXPECT_EQ(reference.word, in_line) << text;
      EXPECT_EQ(reference.extrapolated, extrapolated) << text;
      const LineHits given = FindListed(text, &q, &w);
      EXPECT_EQ(given.word, plain) << text;
      EXPECT_EQ(given.extrapolated, extrapolated) << text;
      EXPECT_EQ(FindListed(text, nullptr, &w).extrapolated, extrapolated)
          << text;
      EXPECT_EQ(FindListedInLine(text, nullptr, &q, marks).extrapolated,
                extrapolated)
          << text;
      EXPECT_EQ(FindListedInLine(text, &w, nullptr, marks).word, in_line)
          << text;
      EXPECT_EQ(w.FirstListedIn(text), plain) << text;
      EXPECT_EQ(FindListedInLine(text, &at_once, &q, marks).word, in_line)
          << text;
      EXPECT_EQ(FindListedInLine(text, &q, &at_once, marks).extrapolated,
                extrapolated)
          << text;
    }
    // A copy taken half way answers as the original.
    const WordMatcher copy = w;
    for (const std::string& text : texts) {
      EXPECT_EQ(copy.FirstListedIn(text), w.FirstListedIn(text)) << text;
    }
  }
}

}  // namespace
}  // namespace filter
