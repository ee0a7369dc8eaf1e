// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/decision_tally.h"

#include <algorithm>

#include "filter/verdict_rules.h"

namespace filter {

namespace {

// Tallies verdicts by rule and turns the tally into report lines. Add fills three maps, and
// WhatDecided and TopEntries read them without changing them, so either can be called at any time
// and appends to the lines already in `out`. Both sort stably from ordered maps, so equal counts
// stay in alphabetical order.
constexpr std::size_t kTopEntries = 10;

// A text wider than the column is kept whole and pushes the rest of the row along.
std::string Padded(const std::string& s, std::size_t width) {
  std::string out = s;
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::string DecidingEntry(std::string reason) {
  for (const char* where : {" in line ", " in the title"}) {
    const std::size_t at = reason.rfind(where);
    if (at != std::string::npos) reason.resize(at);
  }
  return reason;
}

void DecisionTally::Add(const std::string& rule, const std::string& exit_code,
                        const std::string& reason) {
  ++rules_[rule];
  // Filled together with rules_, because WhatDecided looks up each rule here with at(), which
  // throws for a missing key.
  codes_[rule].insert(exit_code);
  // The entries and lines of the rules that reject; a pass has none.
  if (!reason.empty() && rule != kRulePass && rule != kRuleReleased &&
      rule != kRuleOwnReport) {
    ++entries_[{rule, DecidingEntry(reason)}];
  }
}

void DecisionTally::WhatDecided(const std::string& heading,
                                std::vector<std::string>& out) const {
  out.push_back(heading +
                " (log term, messages, exit codes, meaning, the report's "
                "words):");
  std::vector<std::pair<std::string, int>> by_count(rules_.begin(),
                                                    rules_.end());
  std::stable_sort(
      by_count.begin(), by_count.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  if (by_count.empty()) out.push_back("  nothing yet");
  for (const auto& [rule, n] : by_count) {
    std::string exit;
    for (const std::string& c : codes_.at(rule)) {
      // The set holds each code once, in text order, so "11" comes before "2".
      exit += (exit.empty() ? "" : ",") + c;
    }
    const VerdictRule* term = RuleOf(rule);
    std::string row =
        "  " + Padded(rule, 14) + Right(std::to_string(n), 6) + "  exit " +
        Padded(exit, 6) + " " +
        (term ? term->meaning : "(a term this version does not know)");
    if (term && *term->report) row += "; report: " + std::string(term->report);
    out.push_back(row);
  }
}

void DecisionTally::TopEntries(std::vector<std::string>& out) const {
  out.push_back("Entries and lines that decided most:");
  std::vector<std::pair<std::pair<std::string, std::string>, int>> top(
      entries_.begin(), entries_.end());
  std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) {
    return a.second > b.second;
  });
  // Cut after sorting, so the entries dropped are the least frequent.
  if (top.size() > kTopEntries) top.resize(kTopEntries);
  if (top.empty()) out.push_back("  none");
  for (const auto& [key, n] : top) {
    out.push_back("  " + Right(std::to_string(n), 5) + "  " +
                  Padded(key.first, 14) + key.second);
  }
}

}  // namespace filter
