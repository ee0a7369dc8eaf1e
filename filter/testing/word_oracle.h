// SPDX-License-Identifier: GPL-3.0-or-later
// What the word search tests hold the searches against: a plain search for
// each listed word in turn, on random texts.
#ifndef FILTER_TESTING_WORD_ORACLE_H_
#define FILTER_TESTING_WORD_ORACLE_H_

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace filter_testing {

// The index of the first word in list order that occurs in `text`, -1 for
// none; an empty entry occurs nowhere, as in the searches.
inline int FirstByPlainSearch(const std::vector<std::string>& words,
                              std::string_view text) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!words[i].empty() && text.find(words[i]) != std::string_view::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A text of `from` to `to` bytes drawn from `alphabet`.
inline std::string RandomText(std::mt19937& random, const std::string& alphabet,
                              int from, int to) {
  std::string s;
  int n = std::uniform_int_distribution<int>(from, to)(random);
  for (int j = 0; j < n; ++j) {
    s += alphabet[std::uniform_int_distribution<std::size_t>(
        0, alphabet.size() - 1)(random)];
  }
  return s;
}

}  // namespace filter_testing

#endif  // FILTER_TESTING_WORD_ORACLE_H_
