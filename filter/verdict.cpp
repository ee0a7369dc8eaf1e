// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/verdict.h"

#include <string>

#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/exit_codes.h"
#include "filter/report.h"
#include "filter/swapcheck.h"
#include "filter/verdict_log.h"
#include "filter/verdict_rules.h"
#include "filter/whitepages.h"

namespace filter {

namespace {

// Shared by the duplicate rung and the few-lines rung, so the sysop reads the same sentence from
// either.
constexpr char kDuplicateText[] = "Message may be a duplicate.";

// The rungs in their fixed order; each reads what the rungs before it left.
class Ladder {
 public:
  // Built after StartVerdict has upper-cased both calls; `own_` compares them here once, as they
  // stand, so a mixed-case call would not match. The duplicate finding is looked up here too,
  // since two rungs use it.
  Ladder(const Settings& settings, RunState& state, ScanResults& results,
         DirRecord& record)
      : settings_(settings),
        state_(state),
        results_(results),
        record_(record),
        report_(settings, state),
        own_(state.sender == settings.own_call),
        duplicate_(state.outcome.First(FindingKind::kDuplicate)) {}

  int Run() {
    // Goes first because it may replace the starting verdict, and it sets `word_`, which the word
    // report reads.
    ExtrapolatedCode();
    WordReport();
    // The two rungs exclude each other: a message that is too short never reaches the duplicate
    // rung, even where FewLines() lets it pass.
    if (TooFewLines()) {
      FewLines();
    } else {
      Duplicate();
    }
    WhitePages();
    Swap();
    SevenPlusLimit();
    SevenPlusContent();
    BidCheck();
    // The white-pages kill outranks whatever the other rungs left, a word verdict included.
    if (state_.wp_kill) return kWhitePagesKill;
    // `verdict` counts only once `clean` is false. StartVerdict loads it with the word exit code,
    // so returning it unconditionally would reject clean messages.
    return state_.clean ? kPass : state_.verdict;
  }

 private:
  // A realbad.wrd word gives its own exit code; a listed word keeps the one
  // the verdict started with, whatever the line it marked holds. The scan
  // stops looking for words at the first of either.
  void ExtrapolatedCode() {
    if (state_.clean) return;
    word_ = state_.outcome.First(FindingKind::kWord);
    if (word_ == nullptr) {
      word_ = state_.outcome.First(FindingKind::kExtrapolatedWord);
      state_.verdict = settings_.extrapolated_exit_code;
      Decide(kRuleExtrapolatedWord, ReasonWords(*word_));
    } else {
      Decide(kRuleWord, ReasonWords(*word_));
    }
  }

  // The report quotes the line, or the title, that the word was found in.
  void WordReport() {
    // `word_` is still null when the scan left the message clean. The report goes out before the
    // duplicate rung, so a word is reported even if a duplicate then takes over the exit code.
    if (word_ == nullptr || !settings_.report_words) return;
    state_.report_text = ReportWords(*word_);
    report_.Post();
  }

  bool TooFewLines() const {
    // The minimum itself is enough: with a minimum of 3, two text lines fall short and three pass.
    // Asking for `clean` keeps a word verdict from being replaced by this one.
    return settings_.min_text_lines > results_.text_lines && state_.clean &&
           AppliesToType();
  }

  void FewLines() {
    // The BBS's own white-pages messages are short by nature.
    if (own_ && state_.ToWhitePages()) return;
    // Set before Decide(), which records the exit code it finds in `state_.verdict`.
    state_.verdict = settings_.few_lines_exit_code;
    Decide(kRuleFewLines, std::to_string(results_.text_lines) +
                              " text lines, fewer than " +
                              std::to_string(settings_.min_text_lines));
    // The BBS's own short message still gets the verdict; just the report is held back unless own
    // messages are checked.
    if (settings_.report_few_lines && (settings_.check_own_messages || !own_)) {
      state_.few_lines_report = true;
      std::string text = "Only " + std::to_string(results_.text_lines) +
                         " lines of text found.";
      // Duplicate() does not run for a short message, so its sentence is added to this report
      // instead.
      if (duplicate_ != nullptr && settings_.report_duplicate) {
        text += "\r\n";
        text += kDuplicateText;
      }
      Report(text);
    }
    state_.clean = false;
  }

  // Not asked only of clean messages: a duplicate replaces a word verdict.
  void Duplicate() {
    // An early header stops this rung unless the BIDs also mismatch: early with no mismatch
    // returns here, early with a mismatch goes on.
    if (duplicate_ == nullptr || !settings_.duplicate_check ||
        (results_.early_header && !results_.bid_mismatch) || !AppliesToType()) {
      return;
    }
    state_.verdict = settings_.duplicate_exit_code;
    Decide(kRuleDuplicate, ReasonWords(*duplicate_));
    if (settings_.report_duplicate) {
      // Set before Report(), so that the state already says which report this is when it is
      // posted.
      state_.duplicate_report = true;
      Report(kDuplicateText);
    }
    state_.clean = false;
  }

  void WhitePages() {
    if (state_.ToWhitePages() && !own_) {
      WhitePagesStep(settings_, state_, record_);
      // Neither `verdict` nor `clean` is touched, so the code is handed to Decide() explicitly.
      // Later rungs may still run and report, but Run() returns the white-pages code whatever they
      // decide.
      if (state_.wp_kill) {
        Decide(kRuleWhitePages,
               "a white-pages update for an area wpkill.lst lists",
               kWhitePagesKill);
      }
    }
  }

  void Swap() {
    // Bulletins only, whatever `bulletins_only` says. An empty `swap_at_field` means there is no
    // earlier @ field to hold the record against.
    if (!state_.clean || !settings_.swap_check || state_.message_type != 'B' ||
        results_.swap_at_field.empty()) {
      return;
    }
    SwapCheck(settings_, state_, results_, record_);
    if (state_.swap_ok) return;
    state_.verdict = settings_.swap_exit_code;
    Decide(kRuleSwap, "@ field was: " + results_.swap_at_field +
                          " @ field is now: " + record_.route());
    if (settings_.report_swap) {
      Report("@ field may have been swapped maliciously.\r\n@ field was: " +
             results_.swap_at_field + " @ field is now: " + record_.route());
    }
    state_.clean = false;
  }

  // Only a message with 7plus content is held to the limits, so that no
  // part limit below zero can reject a plain message.
  void SevenPlusLimit() {
    // A limit is the highest value allowed: with a limit of 10000 bytes, 10000 passes and 10001 is
    // over.
    const bool over_bytes =
        results_.seven_plus_bytes > settings_.seven_plus_max_bytes;
    const bool over_parts =
        results_.seven_plus_parts > settings_.seven_plus_max_parts;
    // A byte limit of zero or less turns off the whole rung, the part limit with it. Otherwise
    // going over either limit is enough.
    if (!state_.clean || settings_.seven_plus_max_bytes <= 0 ||
        !results_.seven_plus_seen || !(over_bytes || over_parts)) {
      return;
    }
    state_.verdict = settings_.seven_plus_limit_exit_code;
    Decide(kRuleSevenPlusLimit,
           std::to_string(results_.seven_plus_bytes) + " bytes, " +
               std::to_string(results_.seven_plus_parts) + " parts (limits " +
               std::to_string(settings_.seven_plus_max_bytes) + " bytes, " +
               std::to_string(settings_.seven_plus_max_parts) + " parts)");
    if (settings_.report_seven_plus) {
      std::string text;
      // Both sentences appear when both limits are exceeded; the exit code is the same for either.
      if (over_bytes) {
        text += "7+ message of " + std::to_string(results_.seven_plus_bytes) +
                " bytes detected (limit is: " +
                std::to_string(settings_.seven_plus_max_bytes) + ").";
      }
      text += "\r\n";
      if (over_parts) {
        text += "7+ message of " + std::to_string(results_.seven_plus_parts) +
                " parts detected (limit is: " +
                std::to_string(settings_.seven_plus_max_parts) + " parts).";
      }
      Report(text);
    }
    state_.clean = false;
  }

  void SevenPlusContent() {
    // An exit code of 0 switches this rung off. It comes after the limit rung, so content over a
    // limit gets the limit's code and this one judges what was within the limits.
    if (state_.clean && results_.seven_plus_seen &&
        settings_.seven_plus_exit_code != 0 && state_.message_type == 'B') {
      state_.verdict = settings_.seven_plus_exit_code;
      Decide(kRuleSevenPlus, "7plus or binary content in a bulletin");
      state_.clean = false;
    }
  }

  // Last, so the request is answered with kBidCheck only when no earlier rung has rejected the
  // message. The code is fixed rather than read from the configuration.
  void BidCheck() {
    const Finding* request =
        state_.outcome.First(FindingKind::kBidCheckRequest);
    if (state_.clean && settings_.bidchk_check && request != nullptr) {
      state_.verdict = kBidCheck;
      Decide(kRuleBidCheck, ReasonWords(*request));
      state_.clean = false;
    }
  }

  bool AppliesToType() const {
    // With `bulletins_only` off every type qualifies; with it on, type 'B' alone does.
    return !settings_.bulletins_only || state_.message_type == 'B';
  }

  // The rung that decided, with the exit code it set (filter::Decide).
  void Decide(const char* rule, std::string reason) {
    // A rung must assign `state_.verdict` before it calls this form, or the previous code is
    // recorded. The `filter::` is needed because the member name hides the function of the
    // namespace.
    filter::Decide(state_, rule, std::move(reason), state_.verdict);
  }
  void Decide(const char* rule, std::string reason, int code) {
    filter::Decide(state_, rule, std::move(reason), code);
  }

  // Replaces the text of any earlier report, which has been posted by then, so a run can post more
  // than one.
  void Report(const std::string& text) {
    state_.report_text = common::Cut(text);
    report_.Post();
  }

  const Settings& settings_;
  RunState& state_;
  ScanResults& results_;
  DirRecord& record_;
  SysopReport report_;
  const bool own_;
  // The scan's findings the rungs decide on.
  const Finding* duplicate_;
  const Finding* word_ = nullptr;
};

}  // namespace

void StartVerdict(Settings& settings, RunState& state, WordLists& lists) {
  settings.own_call = dos::Upper(settings.own_call);
  state.sender = dos::Upper(state.sender);
  // Emptying the lists and flags here, before the scan, is what spares own messages the word
  // tests; the other rungs still judge them.
  if (!settings.check_own_messages && state.sender == settings.own_call) {
    lists.words.clear();
    lists.realbad.clear();
    settings.check_r_lines = false;
    settings.use_realbad = false;
  }
  state.verdict = settings.word_exit_code;
}

int Verdict(const Settings& settings, RunState& state, ScanResults& results,
            DirRecord& record) {
  // Returns before a Ladder exists, so a released message gets no report, no white-pages step and
  // no swap check, even if the scan found a listed word.
  if (results.release_marker) {
    Decide(state, kRuleReleased, "the release marker \"KIVO \"", kPass);
    return kPass;
  }
  return Ladder(settings, state, results, record).Run();
}

}  // namespace filter
