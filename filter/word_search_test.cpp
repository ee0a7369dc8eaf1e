// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/word_search.h"

#include <gtest/gtest.h>

#include <random>

#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/extrapolate.h"
#include "filter/scan.h"
#include "filter/testing/word_oracle.h"

namespace filter {
namespace {

TEST(WordMatcher, FirstInListOrderWinsOverFirstInLine) {
  WordMatcher m({"ZEBRA", "APPLE", "PLE", "E"}, 0);
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {" APPLE ZEBRA ", 0},
      {" APPLE ", 1},
      {" SIMPLE ", 2},  // found as the suffix of another path in the automaton
      {" EEL ", 3},
      {" XYZ ", -1},
      {"", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.FirstListedIn(c.text), c.index) << c.text;
  EXPECT_TRUE(WordMatcher(std::vector<std::string>{}).empty());
  EXPECT_EQ(WordMatcher(std::vector<std::string>{}).FirstListedIn("anything"),
            -1);
}

TEST(WordMatcher, AgreesWithOneSearchPerWord) {
  std::vector<std::string> words = {"AB",  "BC",  "ABCD", "CDA",
                                    "DAB", "BCA", "A B"};
  WordMatcher m(words, 0);
  const char* texts[] = {"XABCDABX", "BCAB", "CDAB", "ZZA BZZ", "DCBA", "ABAB"};
  for (const char* text : texts) {
    int expected = -1;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (std::string(text).find(words[i]) != std::string::npos) {
        expected = static_cast<int>(i);
        break;
      }
    }
    EXPECT_EQ(m.FirstListedIn(text), expected) << text;
  }
}

TEST(MarkWord, MarksTheFirstOccurrenceAndCutsTheSecond) {
  const std::string d(1, kMarkerChar);
  EXPECT_EQ(MarkWord(" A BAD WORD ", 3, "BAD"),
            " A " + d + "B" + d + "A" + d + "D" + d + " WORD ");
  EXPECT_EQ(MarkWord(" BAD AND BAD AGAIN ", 1, "BAD"),
            " " + d + "B" + d + "A" + d + "D" + d + " AND  ");
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// One pass over a line for both lists gives what a search of the line and a
// search of its extrapolated form give apart.
TEST(FindListed, AgreesWithSeparateSearches) {
  const std::vector<std::string> words = {"CAT", " DOG ", "A.B", "ZZ", "Q"};
  const std::vector<std::string> extrapolated = {"CAT", "DOG", "ABAB", "XY"};
  WordMatcher w(words, 0), s(extrapolated, 0);
  std::mt19937 random(99);
  const std::string alphabet = "aAbBcCdDgGoOtTqQxXyYzZ .-4\x82";
  for (int i = 0; i < 2000; ++i) {
    std::string text = " ";
    int n = std::uniform_int_distribution<int>(0, 20)(random);
    for (int j = 0; j < n; ++j) {
      text += alphabet[std::uniform_int_distribution<std::size_t>(
          0, alphabet.size() - 1)(random)];
    }
    text += ' ';
    LineHits both = FindListed(text, &w, &s);
    EXPECT_EQ(both.word, w.FirstListedIn(text)) << text;
    EXPECT_EQ(both.extrapolated, s.FirstListedIn(Extrapolate(text))) << text;
    EXPECT_EQ(FindListed(text, nullptr, &s).word, -1);
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

using filter_testing::FirstByPlainSearch;

// Random lists, with repeated letters, lower case, digits and accented
// letters in the words, against one plain search per word, in the line and
// in its extrapolated form; the same list serves in both roles.
TEST(FindListed, AgreesWithPlainSearchOnRandomLists) {
  std::mt19937 random(7);
  const std::string alphabet = "AAbBCcddE .-7\x82\x82\xA7";
  auto pick = [&](int from, int to) {
    return filter_testing::RandomText(random, alphabet, from, to);
  };
  for (int list = 0; list < 200; ++list) {
    std::vector<std::string> words;
    int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; ++i) {
      std::string word = pick(1, 6);
      // Some words as the squeeze gives them, so that extrapolated lines hit.
      if (i % 2 == 1 && !Extrapolate(word).empty()) word = Extrapolate(word);
      words.push_back(word);
    }
    WordMatcher m(words, 0);
    for (int t = 0; t < 30; ++t) {
      const std::string text = " " + pick(0, 30) + " ";
      const int plain = FirstByPlainSearch(words, text);
      const int extrapolated = FirstByPlainSearch(words, Extrapolate(text));
      LineHits both = FindListed(text, &m, &m);
      EXPECT_EQ(both.word, plain) << text;
      EXPECT_EQ(both.extrapolated, extrapolated) << text;
      EXPECT_EQ(FindListed(text, nullptr, &m).extrapolated, extrapolated)
          << text;
      EXPECT_EQ(m.FirstListedIn(text), plain) << text;
    }
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// The steps of the automaton are worked out as texts first take them: the
// answers must not depend on what was searched before, in which order, nor
// on a copy taken half way.
TEST(FindListed, AnswersDoNotDependOnEarlierSearches) {
  std::mt19937 random(21);
  const std::string alphabet = "AAbBCcddE .-\x82\x82";
  auto pick = [&](int from, int to) {
    return filter_testing::RandomText(random, alphabet, from, to);
  };
  for (int list = 0; list < 100; ++list) {
    std::vector<std::string> words;
    for (int i = std::uniform_int_distribution<int>(1, 10)(random); i > 0;
         --i) {
      words.push_back(pick(1, 5));
    }
    std::vector<std::string> texts;
    for (int t = 0; t < 20; ++t) texts.push_back(" " + pick(0, 30) + " ");
    // A copy taken before any search lays out its tables of its own.
    const WordMatcher unused(words, 0);
    WordMatcher forward(words, 0), backward = unused;
    std::vector<LineHits> first_seen(texts.size());
    for (std::size_t t = 0; t < texts.size(); ++t) {
      first_seen[t] = FindListed(texts[t], &forward, &forward);
    }
    const WordMatcher copy = forward;
    for (std::size_t t = texts.size(); t-- > 0;) {
      const LineHits hits = FindListed(texts[t], &backward, &backward);
      const LineHits again = FindListed(texts[t], &copy, &copy);
      EXPECT_EQ(hits.word, FirstByPlainSearch(words, texts[t])) << texts[t];
      EXPECT_EQ(hits.extrapolated,
                FirstByPlainSearch(words, Extrapolate(texts[t])))
          << texts[t];
      for (const LineHits& other : {first_seen[t], again}) {
        EXPECT_EQ(other.word, hits.word) << texts[t];
        EXPECT_EQ(other.extrapolated, hits.extrapolated) << texts[t];
      }
    }
  }
}

// The line searched as it is read, upper-cased and padded as it is walked,
// against the padded line the scan used to make, with the marks of its bytes
// against a plain OR; both lists, either or none.
TEST(FindListedInLine, AgreesWithThePaddedUpperCaseLine) {
  std::mt19937 random(5);
  const std::string alphabet = "aAbBcCdDqQ{ .-\x82";
  auto pick = [&](int from, int to) {
    return filter_testing::RandomText(random, alphabet, from, to);
  };
  ByteMarks marks{};
  marks['q'] = marks['Q'] = 1;
  marks['{'] = 2;
  for (int list = 0; list < 100; ++list) {
    std::vector<std::string> words, extrapolated;
    for (int i = std::uniform_int_distribution<int>(1, 8)(random); i > 0; --i) {
      words.push_back(dos::Upper(pick(1, 4)));
      extrapolated.push_back(Extrapolate(pick(1, 5)));
    }
    // Some lists with lower-case letters, which no upper-cased line holds.
    if (list % 5 == 0) words.push_back(pick(1, 3));
    WordMatcher w(words, 0), s(extrapolated, 0);
    for (int t = 0; t < 20; ++t) {
      const std::string line = pick(0, 30);
      const std::string padded = " " + dos::Upper(line) + " ";
      std::uint8_t want_marks = 0;
      for (unsigned char c : line) want_marks |= marks[c];
      const WordMatcher* none = nullptr;
      const WordMatcher* wp = &w;
      const WordMatcher* sp = &s;
      for (const WordMatcher* ww : {wp, none}) {
        for (const WordMatcher* ss : {sp, none}) {
          const LineHits want = FindListed(padded, ww, ss);
          const LineHits got = FindListedInLine(line, ww, ss, marks);
          EXPECT_EQ(got.word, want.word) << line;
          EXPECT_EQ(got.extrapolated, want.extrapolated) << line;
          EXPECT_EQ(got.marks, want_marks) << line;
        }
      }
    }
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// A line searched for both lists at once walks them as one automaton of
// pairs of states once enough has been walked, with a bounded room for
// pairs, and apart again when the room is full: whatever the limits, the
// answers are those of the two walks apart, also when the extrapolated list
// changes or the matcher is copied half way.
TEST(FindListedInLine, PairWalkAgreesWithTheWalksApart) {
  struct Case {
    const char* what;
    WordMatcher::PairLimits limits;
  } cases[] = {
      {"pairs from the first line, room for all", {0, 1 << 14}},
      {"pairs from the first line, room for one pair", {0, 2}},
      {"room runs out within a few lines", {0, 12}},
      {"pairs after a few lines, little room", {90, 40}},
  };
  std::mt19937 random(17);
  const std::string alphabet = "aAbBcCdDqQ{ .-\x82";
  auto pick = [&](int from, int to) {
    return filter_testing::RandomText(random, alphabet, from, to);
  };
  ByteMarks marks{};
  marks['q'] = marks['Q'] = 1;
  marks['{'] = 2;
  for (const Case& c : cases) {
    for (int list = 0; list < 60; ++list) {
      std::vector<std::string> words, extrapolated, other;
      for (int i = std::uniform_int_distribution<int>(1, 8)(random); i > 0;
           --i) {
        words.push_back(dos::Upper(pick(1, 4)));
        // No empty entries: the plain search would find them everywhere.
        for (auto* list : {&extrapolated, &other}) {
          const std::string entry = Extrapolate(pick(1, 5));
          if (!entry.empty()) list->push_back(entry);
        }
      }
      WordMatcher w(words, 0), s(extrapolated, 0), o(other, 0);
      w.SetPairLimits(c.limits);
      for (int t = 0; t < 40; ++t) {
        const std::string line = pick(0, 40);
        const std::string padded = " " + dos::Upper(line) + " ";
        std::uint8_t want_marks = 0;
        for (unsigned char b : line) want_marks |= marks[b];
        // Now and then the other extrapolated list, or a copy of the words.
        const WordMatcher* sp = t % 7 == 6 ? &o : &s;
        const WordMatcher copy = w;
        const WordMatcher* wp = t % 11 == 10 ? &copy : &w;
        const LineHits got = FindListedInLine(line, wp, sp, marks);
        EXPECT_EQ(got.word, FirstByPlainSearch(words, padded))
            << c.what << ": " << line;
        EXPECT_EQ(got.extrapolated,
                  FirstByPlainSearch(sp == &o ? other : extrapolated,
                                     Extrapolate(line)))
            << c.what << ": " << line;
        EXPECT_EQ(got.marks, want_marks) << c.what << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// Words longer than the bytes that the two parts of a long line share, and
// extrapolated words spread over many bytes, across the middle of the line, and
// words that take the pads: found as the walks apart find them.
TEST(FindListedInLine, PairWalkFindsWordsAcrossTheMiddle) {
  const std::vector<std::string> words = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", " LEAD",
                                          "TAIL ", "QQQQQQQQQQQQ"};
  const std::vector<std::string> extrapolated = {"CATSDOGSMICE", "BIRDSONG"};
  struct Case {
    const char* what;
    const char* line;
    int word;
    int extrapolated;
  } cases[] = {
      {"a long word across the middle",
       "..........abcdefghijklmnopqrstuvwxyz..........", 0, -1},
      {"a squeezed word spread across the middle",
       "x x x x x x x c. a. t. s. d. o. g. s. m. i. c. e x x x x x x x", -1, 0},
      {"squeezed with repeats and other bytes",
       "1234567890 bbiiirrrd--ssooonnng 1234567890 1234567890", -1, 1},
      {"the leading pad", "lead on, and on, and on, and on, and on", 1, -1},
      {"the trailing pad", "and on, and on, and on, and on, the tail", 2, -1},
      {"a run of one letter across the middle",
       "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", 3, -1},
      {"nothing", "........................................", -1, -1},
  };
  for (const Case& c : cases) {
    WordMatcher w(words, 0), s(extrapolated, 0);
    w.SetPairLimits({0, 1 << 14});
    // Twice: the steps worked out, then the steps kept.
    for (int round = 0; round < 2; ++round) {
      const LineHits hits = FindListedInLine(c.line, &w, &s, ByteMarks{});
      EXPECT_EQ(hits.word, c.word) << c.what;
      EXPECT_EQ(hits.extrapolated, c.extrapolated) << c.what;
    }
  }
}

// Lists of the sizes sysops keep (hundreds to thousands of entries) over a
// few letters, so that most nodes lie deep in the trie, share their first
// letters with many others and fail along long chains; against one plain
// search per word, in the line and in its extrapolated form, on fresh matchers
// whose steps are all still to be worked out. Lists of every byte value
// keep most of the root's children on lists, as the deeper nodes.
TEST(FindListed, AgreesWithPlainSearchOnLongLists) {
  std::mt19937 random(33);
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  struct Case {
    const char* what;
    std::string alphabet;
    int words;
    int longest;
  } cases[] = {
      {"two letters, deep chains", "AB", 300, 12},
      {"four letters, many words", "ABCD", 3000, 9},
      {"letters and other bytes", std::string("ABC\0 \xFF\x82", 7), 1000, 7},
      {"one word per first letter", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 30, 3},
      {"every byte value", every_byte, 3000, 4},
  };
  for (const Case& c : cases) {
    auto pick = [&](int from, int to) {
      return filter_testing::RandomText(random, c.alphabet, from, to);
    };
    std::vector<std::string> words;
    for (int i = 0; i < c.words; ++i) words.push_back(pick(1, c.longest));
    const WordMatcher built(words, 0);
    for (int t = 0; t < 60; ++t) {
      WordMatcher m = built;
      const std::string text = " " + pick(0, 80) + " ";
      const int plain = FirstByPlainSearch(words, text);
      const int extrapolated = FirstByPlainSearch(words, Extrapolate(text));
      const LineHits both = FindListed(text, &m, &m);
      EXPECT_EQ(both.word, plain) << c.what << ": " << text;
      EXPECT_EQ(both.extrapolated, extrapolated) << c.what << ": " << text;
    }
  }
}

// Lists of up to 250 entries (TELVANIX.WRD's most) over every byte value,
// with many first bytes, searched line by line with one matcher past each
// point where the search changes its engine (the automaton after 12 KB of
// searched text, the pair walk after 32 KB walked, where no text's length
// is given; with a length, each engine from the first line of a text that
// long, or from the start of a text once enough came before: the texts here
// are 4 KB each), each line against a plain search per word, in the line
// and in its extrapolated form.
TEST(FindListedInLine, AgreesWithPlainSearchPastEverySwitch) {
  std::mt19937 random(250);
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  const std::string text_bytes =
      every_byte + "ABCDEFGHIJKLMNOPQRSTUVWXYZ      ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const ByteMarks no_marks{};
  for (int list = 0; list < 12; ++list) {
    std::uniform_int_distribution<int> count(150, 250);
    std::vector<std::string> words, extrapolated;
    for (int i = count(random); i > 0; --i) {
      // Most entries begin with a byte of their own; some with letters, so
      // that the letters the lines hold meet deep chains too.
      std::string word = filter_testing::RandomText(
          random, i % 3 == 0 ? "TWINSER" : every_byte, 1, 15);
      words.push_back(dos::Upper(word));
      extrapolated.push_back(Extrapolate(
          filter_testing::RandomText(random, "ABCDEFGHTWINS", 1, 8)));
    }
    // As the scan makes them: the short search first.
    WordMatcher w(words), s(extrapolated);
    // The length each text is said to have: none, short, one the automaton
    // pays for, one the walk of pairs pays for.
    const std::uint64_t lengths[] = {0, 4096, WordMatcher::kAutomatonFor,
                                     WordMatcher::kPairsFor};
    const std::uint64_t length = lengths[list % 4];
    std::size_t searched = 0;
    std::size_t text_start = 0;
    for (int t = 0; searched < 48 * 1024; ++t) {
      if (length != 0 && searched >= text_start) {
        w.ExpectText(length);
        s.ExpectText(length);
        text_start = searched + 4096;
      }
      std::string line = filter_testing::RandomText(random, text_bytes, 0, 120);
      // Now and then a listed entry inside the line.
      if (t % 7 == 0) {
        line.insert(line.size() / 2, words[random() % words.size()]);
      }
      searched += line.size() + 2;
      const std::string padded = " " + dos::Upper(line) + " ";
      const LineHits got = FindListedInLine(line, &w, &s, no_marks);
      EXPECT_EQ(got.word, FirstByPlainSearch(words, padded))
          << "list " << list << ", after " << searched << " bytes";
      EXPECT_EQ(got.extrapolated,
                FirstByPlainSearch(extrapolated, Extrapolate(padded)))
          << "list " << list << ", after " << searched << " bytes";
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Lists whose shape the trie's build treats apart: words sharing their
// first one or two letters, prefixes of each other, repeats, empty entries,
// one-letter words and bytes 0 and 255.
TEST(WordMatcher, ListShapesAgreeWithOneSearchPerWord) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::vector<std::string> texts;
  } cases[] = {
      {"only empty entries", {"", ""}, {" A ", ""}},
      {"an empty entry first", {"", "AB"}, {" AB ", " A "}},
      {"the same word twice", {"AB", "AB", "B"}, {" AB ", " B "}},
      {"a word and its prefixes",
       {"ABCD", "ABC", "AB", "A"},
       {" ABCD ", " ABC ", " AB ", " A ", " BCD "}},
      {"one letter words", {"Z", "Y", "X"}, {" XYZ ", " Y ", " W "}},
      {"shared first two letters",
       {"ABX", "ABY", "ABZ", "ACX", "BX"},
       {" ABZ ", " ACX ", " ABX ", " AB ", " CBX "}},
      {"a suffix two letters deep",
       {"XABC", "ABD", "BCE"},
       {" XABD ", " XABCE ", " XBCE ", " XAB "}},
      {"bytes 0 and 255",
       {std::string("\0\xFF", 2), std::string("\xFF\0", 2)},
       {std::string(" \xFF\0\xFF ", 5), std::string(" \0\0 ", 4)}},
  };
  // An empty entry matches nothing.
  auto plain = [](const std::vector<std::string>& words,
                  std::string_view text) {
    std::vector<std::string> kept = words;
    for (std::string& w : kept) {
      if (w.empty()) w = std::string(1, '\n');  // in no text here
    }
    return FirstByPlainSearch(kept, text);
  };
  for (const Case& c : cases) {
    const WordMatcher m(c.words, 0);
    for (const std::string& text : c.texts) {
      EXPECT_EQ(m.FirstListedIn(text), plain(c.words, text))
          << c.what << ": " << text;
      EXPECT_EQ(FindListed(text, nullptr, &m).extrapolated,
                plain(c.words, Extrapolate(text)))
          << c.what << ": " << text;
    }
  }
}

}  // namespace
}  // namespace filter
