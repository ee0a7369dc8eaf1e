// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/telvanix.h"

#include <optional>

#include "common/arguments.h"
#include "common/host.h"
#include "common/short_string.h"
#include "common/usage.h"
#include "dos/error.h"
#include "dos/multitasker.h"
#include "dos/path.h"
#include "dos/time.h"
#include "filter/alarm.h"
#include "filter/banner.h"
#include "filter/config.h"
#include "filter/config_check.h"
#include "filter/dir_record.h"
#include "filter/exit_codes.h"
#include "filter/explain.h"
#include "filter/held_explain.h"
#include "filter/judge.h"
#include "filter/log_summary.h"
#include "filter/reader.h"
#include "filter/replay.h"
#include "filter/report.h"
#include "filter/run_state.h"
#include "filter/scan.h"
#include "filter/verdict.h"
#include "filter/verdict_log.h"
#include "filter/wordlists.h"

namespace filter {

namespace {

constexpr std::size_t kArgumentWidth = 80;

// Ends the DESQview critical region at every end of the run once begun.
class CriticalRegion {
 public:
  explicit CriticalRegion(bool active) : active_(active) {
    if (active_) dos::BeginCriticalRegion();
  }
  ~CriticalRegion() {
    if (active_) dos::EndCriticalRegion();
  }

 private:
  bool active_;
};

std::string Argument(const std::vector<std::string>& args, std::size_t i,
                     std::size_t width = kArgumentWidth) {
  return common::Cut(common::Argument(args, i), width);
}

int Judge(RunState& state, const dos::Environment& env);

int Filter(RunState& state, const common::Host& host) {
  std::optional<FilterSetup> setup = ReadFilterSetup(state, host);
  if (!setup) {
    state.outcome.reason = state.config_name + " found nowhere";
    state.trace->Rule(
        [&] {
          std::string places;
          for (const std::string& place :
               Places(state.bbs_home, state.config_name, host.config_dir)) {
            places += (places.empty() ? "" : ", ") + place;
          }
          return state.outcome.reason + " (looked for as " + places + ")";
        },
        kNoConfiguration);
    const int alarm = ConfigurationAlarm(host.import_file, host.sysop,
                                         state.multitaskers, *state.effects);
    Wrote(
        state,
        {.kind = ChangeKind::kAlarm, .file = host.import_file, .error = alarm});
    return kNoConfiguration;
  }
  return JudgeMessage(state, host, *setup);
}

// The run's line in the verdict log, when the configuration names one. The
// filter's own reports are logged too, though their run reads no
// configuration: the log's line is looked up for them alone.
void LogVerdict(RunState& state, const dos::Environment& env, int code) {
  try {
    if (state.outcome.config_path.empty()) {
      dos::File file;
      const common::Host host = common::ResolveHost(env);
      state.lf_line_ends = host.kind == common::HostKind::kLinux;
      std::optional<std::string> config =
          OpenFound(host.home, state.config_name, &file, host.config_dir);
      if (!config) return;
      state.outcome.config_path = *config;
      state.outcome.log = LogSettingsFromLines(ReadConfigText(file));
    }
    const LogSettings& log = state.outcome.log;
    if (log.path.empty()) return;
    VerdictEntry entry;
    entry.when = dos::Now();
    entry.message_file = state.message_file;
    entry.record = state.record_argument;
    entry.type = state.message_type;
    entry.sender = state.sender;
    entry.recipient = state.recipient;
    entry.bid = state.outcome.bid;
    entry.title = state.outcome.title;
    entry.exit_code = code;
    entry.rule = state.outcome.rule ? state.outcome.rule : kRulePass;
    entry.reason = state.outcome.reason;
    for (const Change& change : state.outcome.changes) {
      entry.wrote.push_back(ChangeWords(change));
    }
    // A log that cannot be written is no verdict.
    (void)AppendToLog(log, entry, state.lf_line_ends ? "\n" : "\r\n",
                      *state.effects);
  } catch (const dos::Fatal&) {
    // The same: the verdict stands.
  }
}

}  // namespace

std::int16_t RecordNumber(std::string_view argument) {
  std::string_view s = argument;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  // Leading zeros may make the text as long as they like; the value stops
  // growing once it is beyond 16 bits.
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    if (value <= -INT16_MIN) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) return 0;
  return static_cast<std::int16_t>(value);
}

int RunTelvanix(const std::vector<std::string>& args,
                const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  if (Argument(args, 1).empty()) {
    PrintBanner(dos::DetectMultitaskers());
    return kBannerShown;
  }
  // --help, --version, an option it does not know: answered before anything
  // of the BBS is looked at. The BBS never names a message beginning "-".
  if (const common::Asked asked = common::AskedOf(
          Argument(args, 1), {"--check", "--explain", "--log", "--replay"});
      asked != common::Asked::kNothing) {
    const std::string name(dos::LastComponent(common::Argument(args, 0)));
    const std::string config = ConfigurationName(common::Argument(args, 0));
    return common::AnswerAsked(
        asked,
        {"usage: " + name +
             " MESSAGE TYPE FROM TO [RECORD]   judge a message, "
             "as the BBS starts it",
         "       " + name + " --check   show how the configuration is read",
         "       " + name +
             " --explain MESSAGE TYPE FROM TO [RECORD] | HELD-FILE   tell "
             "why, changing nothing",
         "       " + name + " --log [DAYS]   sum up the verdict log",
         "       " + name +
             " --replay [--config DIR] [PATH ...]   try a configuration on "
             "the mail the BBS keeps, changing nothing",
         "       " + name + " --help | --version",
         // Told without a path: which layout holds is known only from the
         // BBS's files, which the usage does not read.
         "The configuration " + config +
             " is looked for in the current directory, the BBS home, the "
             "directory TPK at the root, the root, and the BBS's "
             "configuration directory (of fbb.conf). See telvanix(1)."},
        name, kVersion);
  }
  // The sysop's configuration check; the BBS never names such a message.
  if (Argument(args, 1) == "--check") return RunConfigCheck(args, env);
  if (Argument(args, 1) == "--explain") return RunExplain(args, env);
  if (Argument(args, 1) == "--log") return RunLogSummary(args, env);
  if (Argument(args, 1) == "--replay") return RunReplay(args, env);
  return RunFilter(args, env);
}

void TakeArguments(const std::vector<std::string>& args, RunState& state) {
  state.message_file = Argument(args, 1);
  std::string type = Argument(args, 2);
  state.message_type = type.empty() ? '\0' : type[0];
  state.sender = Argument(args, 3);
  state.recipient = Argument(args, 4);
  std::string record_argument = Argument(args, 5, common::kShortStringMax);
  state.record_number_given = !record_argument.empty();
  state.record_argument = record_argument;
  state.dir_record_number = RecordNumber(record_argument);
  // The name comes from the whole program path; only the name is cut.
  state.config_name = ConfigurationName(common::Argument(args, 0));
}

int RunFilter(const std::vector<std::string>& args, const dos::Environment& env,
              Trace* trace, Effects* effects, const HeldInput* held) {
  dos::EnvironmentScope environment(env);
  RunState state;
  state.multitaskers = dos::DetectMultitaskers();
  if (trace != nullptr) state.trace = trace;
  if (effects != nullptr) state.effects = effects;
  state.held = held;
  CriticalRegion region(state.multitaskers.in_desqview);

  TakeArguments(args, state);
  const int code = Judge(state, env);
  LogVerdict(state, env, code);
  return code;
}

namespace {

int Judge(RunState& state, const dos::Environment& env) {
  // The filter's own reports pass untouched.
  if (PassesAsOwnReport(state)) return kPass;
  try {
    const common::Host host = common::ResolveHost(env);
    state.bbs_home = host.home;
    state.config_dir = host.config_dir;
    state.lf_line_ends = host.kind == common::HostKind::kLinux;
    return Filter(state, host);
  } catch (const dos::Fatal& error) {
    Decide(state, kRuleRuntimeError, dos::RuntimeErrorLine(error.code()),
           error.code());
    return dos::RuntimeErrorExit(error.code());
  }
}

}  // namespace

}  // namespace filter
