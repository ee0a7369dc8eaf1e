// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's judgement of one message, in two steps: what a run reads
// before the message (the configuration, its log line, the settings, the
// lists and the matchers made from them), and the scan and the verdict of
// the message with it. A run for the BBS takes both steps for its one
// message; a replay reads the first once per configuration and judges every
// message with it.
#ifndef FILTER_JUDGE_H_
#define FILTER_JUDGE_H_

#include <optional>
#include <string>

#include "common/host.h"
#include "filter/run_state.h"
#include "filter/settings.h"
#include "filter/verdict_log.h"
#include "filter/word_search.h"

namespace filter {

struct FilterSetup {
  std::string config_path;  // where the configuration was found
  LogSettings log;          // its line 35
  Settings settings;
  WordLists lists;
  // Made from `lists` once and used for every message judged with them: a
  // matcher's answers never depend on the texts it searched before.
  WordMatcher words;
  WordMatcher realbad;
};

// Finds the configuration `state.config_name` where a run finds it and
// reads it and the lists. With `state.candidate_dir`, the configuration and
// each list found there are taken from there, the others from their places.
// Nothing when there is no configuration; a file error is fatal
// (dos::Fatal).
std::optional<FilterSetup> ReadFilterSetup(const RunState& state,
                                           const common::Host& host);

// Whether a setup judges one message or more: the run changes its settings
// and lists (the own call's messages, a released message), so a setup used
// again gives each message copies.
enum class SetupUse { kOnce, kAgain };

// Scans and judges the message of `state` with `setup` and returns the exit
// code. The run's decisions are in `state.outcome`; a file error is fatal
// (dos::Fatal).
int JudgeMessage(RunState& state, const common::Host& host, FilterSetup& setup,
                 SetupUse use = SetupUse::kOnce);

// The filter's own reports pass untouched: true, decided, when `state`'s
// sender is the report's.
bool PassesAsOwnReport(RunState& state);

}  // namespace filter

#endif  // FILTER_JUDGE_H_
