// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that decide a verdict, one row each: the verdict log's term, what
// the rule means in the sysop's words, and what the report for it says. A
// run's decision is made once (Decide) and told from it: the log line, the
// explanation and the log summary all read this table.
#ifndef FILTER_VERDICT_RULES_H_
#define FILTER_VERDICT_RULES_H_

#include <string>
#include <string_view>

// RunState (filter/run_state.h), which reads the terms from here.
namespace filter {
struct RunState;
}

namespace filter {

// The log's terms for what decided a verdict.
inline constexpr char kRulePass[] = "pass";
inline constexpr char kRuleOwnReport[] = "own-report";
inline constexpr char kRuleReleased[] = "released";
inline constexpr char kRuleWord[] = "word";
inline constexpr char kRuleExtrapolatedWord[] = "squeezed-word";
inline constexpr char kRuleFewLines[] = "few-lines";
inline constexpr char kRuleDuplicate[] = "duplicate";
inline constexpr char kRuleWhitePages[] = "white-pages";
inline constexpr char kRuleSwap[] = "swap";
inline constexpr char kRuleSevenPlusLimit[] = "7plus-limit";
inline constexpr char kRuleSevenPlus[] = "7plus";
inline constexpr char kRuleBidCheck[] = "bid-check";
inline constexpr char kRuleRuntimeError[] = "runtime-error";

struct VerdictRule {
  const char* term;
  const char* meaning;
  const char* report;  // the words of the report the filter sends, or ""
};

// Every rule, in the order the verdict asks them.
extern const VerdictRule kVerdictRules[13];

// The row of `term`; null for a term this version does not know.
const VerdictRule* RuleOf(std::string_view term);

// The rule `term` decides the run with exit code `code`, for `reason` (the
// entry, the line or the numbers that decided): written once into the
// run's outcome, which the verdict log reads, and told to the trace in the
// rule's own words. A later decision replaces an earlier one.
void Decide(RunState& state, const char* term, std::string reason, int code);

}  // namespace filter

#endif  // FILTER_VERDICT_RULES_H_
