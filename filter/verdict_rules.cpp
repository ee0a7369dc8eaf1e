// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/verdict_rules.h"

#include <utility>

#include "filter/run_state.h"
#include "filter/trace.h"

namespace filter {

// Holds the table of rules that can decide a verdict and records a run's decision against it.
// Decide looks its term up with RuleOf, gives the trace a text made of the row's meaning and the
// reason, then stores term and reason in state.outcome. Rows are found by term, and the size 13
// stands here and in the header, so a new row changes both.
const VerdictRule kVerdictRules[13] = {
    {kRulePass, "no rule rejects the message", ""},
    {kRuleOwnReport, "the filter's own report passes untouched", ""},
    {kRuleReleased, "released by the sysop (PG KIVO): the release marker", ""},
    {kRuleWord, "a TELVANIX.WRD word (exit code of configuration line 1)",
     "\"Line picked up by the Inspector:\" and the line, marked"},
    {kRuleExtrapolatedWord,
     "a realbad.wrd word in the squeezed text (exit code of configuration "
     "line 2)",
     "\"Extrapolated violation from:\""},
    {kRuleFewLines, "too few text lines (exit code of configuration line 3)",
     "\"Only N lines of text found.\""},
    {kRuleDuplicate, "a possible duplicate (exit code of configuration line 4)",
     "\"Message may be a duplicate.\""},
    {kRuleWhitePages, "a listed white-pages update, redirected (exit code 1)",
     ""},
    {kRuleSwap, "a swapped @ field (exit code of configuration line 5)",
     "\"@ field may have been swapped maliciously.\""},
    {kRuleSevenPlusLimit,
     "7plus over its limits (exit code of configuration line 6)",
     "\"7+ message of N bytes detected\" / \"... parts detected\""},
    {kRuleSevenPlus,
     "7plus or binary content in a bulletin (exit code of configuration line "
     "34)",
     ""},
    {kRuleBidCheck, "a BID check request (exit code 2)", ""},
    {kRuleRuntimeError, "a file error ended the run", "\"Runtime error NNN\""},
};

const VerdictRule* RuleOf(std::string_view term) {
  for (const VerdictRule& rule : kVerdictRules) {
    if (term == rule.term) return &rule;
  }
  return nullptr;
}

void Decide(RunState& state, const char* term, std::string reason, int code) {
  // Has to come before the move of `reason` below: the callback holds it by reference and would
  // otherwise read a moved-from string. state.trace must point to a trace.
  state.trace->Rule(
      [&] {
        const VerdictRule* rule = RuleOf(term);
        // A term without a row is told as it stands.
        std::string told = rule != nullptr ? rule->meaning : term;
        // The reason where it says more than the rule's own words.
        if (!reason.empty() && told.find(reason) == std::string::npos) {
          told += "; " + reason;
        }
        return told;
      },
      code);
  state.outcome.rule = term;
  // `code` is not stored here; it goes to the trace alone.
  state.outcome.reason = std::move(reason);
}

}  // namespace filter
