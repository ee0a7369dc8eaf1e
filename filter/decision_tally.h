// SPDX-License-Identifier: GPL-3.0-or-later
// What decided a number of verdicts, counted: each rule with its messages
// and exit codes, and the listed entries and kinds of line that decided
// most. The log summary counts the log's lines with it, a replay the
// verdicts it gives.
#ifndef FILTER_DECISION_TALLY_H_
#define FILTER_DECISION_TALLY_H_

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace filter {

class DecisionTally {
 public:
  // One verdict: the log's term for the rule, the exit code as the log
  // writes it, the entry or line that decided.
  void Add(const std::string& rule, const std::string& exit_code,
           const std::string& reason);

  // Each rule, most messages first, under `heading`: "  TERM  N  exit CODES
  // MEANING; report: WORDS".
  void WhatDecided(const std::string& heading,
                   std::vector<std::string>& out) const;
  // The entries and lines that decided most, at most ten.
  void TopEntries(std::vector<std::string>& out) const;

 private:
  std::map<std::string, int> rules_;
  std::map<std::string, std::set<std::string>> codes_;
  std::map<std::pair<std::string, std::string>, int> entries_;
};

// The entry or the kind of line that decided, without where it stood.
std::string DecidingEntry(std::string reason);

}  // namespace filter

#endif  // FILTER_DECISION_TALLY_H_
