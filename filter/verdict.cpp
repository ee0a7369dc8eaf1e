#include "filter/verdict.h"

#include <string>

#include "common/short_string.h"
#include "filter/seams.h"

namespace filter {

namespace {

constexpr char kDuplicateText[] = "Message may be a duplicate.";

void Report(const Settings& settings, RunState& state,
            const std::string& text) {
  state.report_text = common::Cut(text);
  PostReport(settings, state);
}

bool AppliesToType(const Settings& settings, const RunState& state) {
  return !settings.bulletins_only || state.message_type == 'B';
}

}  // namespace

int Verdict(const Settings& settings, RunState& state, ScanResults& results,
            DirRecord& record) {
  const bool own = state.from_call == settings.own_call;

  if (!state.clean && state.report_text.find("Extrapolated violation from:") !=
                          std::string::npos) {
    state.verdict = settings.extrapolated_exit_code;
  }
  if (!state.clean && settings.report_words) PostReport(settings, state);

  if (settings.min_text_lines > results.text_lines && state.clean &&
      AppliesToType(settings, state)) {
    if (!(own && state.to_call == "WP")) {
      state.verdict = settings.few_lines_exit_code;
      if (settings.report_few_lines && (settings.check_own_messages || !own)) {
        state.few_lines_report = true;
        std::string text = "Only " + std::to_string(results.text_lines) +
                           " lines of text found.";
        if (results.duplicate_flag && settings.report_duplicate) {
          text += "\r\n";
          text += kDuplicateText;
        }
        Report(settings, state, text);
      }
      state.clean = false;
    }
  } else if (results.duplicate_flag && settings.duplicate_check &&
             (!results.early_header || results.bid_mismatch) &&
             AppliesToType(settings, state)) {
    // A duplicate replaces an earlier word verdict.
    state.verdict = settings.duplicate_exit_code;
    if (settings.report_duplicate) {
      state.duplicate_report = true;
      Report(settings, state, kDuplicateText);
    }
    state.clean = false;
  }

  if (state.to_call == "WP" && !own) {
    WhitePagesStep(settings, state, record);
  }

  if (state.clean && settings.swap_check && state.message_type == 'B' &&
      !results.swap_at_field.empty()) {
    SwapCheck(settings, state, results, record);
    if (!state.swap_ok) {
      state.verdict = settings.swap_exit_code;
      if (settings.report_swap) {
        Report(settings, state,
               "@ field may have been swapped maliciously.\r\n@ field was: " +
                   results.swap_at_field +
                   " @ field is now: " + record.route());
      }
      state.clean = false;
    }
  }

  if (state.clean && settings.seven_plus_max_bytes > 0 &&
      (results.seven_plus_bytes > settings.seven_plus_max_bytes ||
       results.seven_plus_parts > settings.seven_plus_max_parts)) {
    state.verdict = settings.seven_plus_limit_exit_code;
    if (settings.report_seven_plus) {
      std::string text;
      if (results.seven_plus_bytes > settings.seven_plus_max_bytes) {
        text += "7+ message of " + std::to_string(results.seven_plus_bytes) +
                " bytes detected (limit is: " +
                std::to_string(settings.seven_plus_max_bytes) + ").";
      }
      text += "\r\n";
      if (results.seven_plus_parts > settings.seven_plus_max_parts) {
        text += "7+ message of " + std::to_string(results.seven_plus_parts) +
                " parts detected (limit is: " +
                std::to_string(settings.seven_plus_max_parts) + " parts).";
      }
      Report(settings, state, text);
    }
    state.clean = false;
  }

  if (state.clean && results.seven_plus_seen &&
      settings.seven_plus_exit_code != 0 && state.message_type == 'B') {
    state.verdict = settings.seven_plus_exit_code;
    state.clean = false;
  }

  if (state.clean && settings.bidchk_check && results.bidchk_seen) {
    state.verdict = 2;
    state.clean = false;
  }

  if (state.wp_kill) return 1;
  return state.clean ? 0 : state.verdict;
}

}  // namespace filter
