#include "filter/telvanix.h"

#include <optional>

#include "common/arguments.h"
#include "common/host.h"
#include "common/short_string.h"
#include "dos/error.h"
#include "dos/multitasker.h"
#include "filter/alarm.h"
#include "filter/banner.h"
#include "filter/config.h"
#include "filter/config_check.h"
#include "filter/dir_record.h"
#include "filter/exit_codes.h"
#include "filter/explain.h"
#include "filter/reader.h"
#include "filter/report.h"
#include "filter/run_state.h"
#include "filter/scan.h"
#include "filter/verdict.h"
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

int Filter(RunState& state, const common::Host& host) {
  std::optional<std::string> config =
      FindFile(state.bbs_home, state.config_name);
  if (!config) {
    state.trace->Rule(state.config_name +
                          " found nowhere (the current directory, " +
                          state.bbs_home + ", \\TPK\\, \\)",
                      kNoConfiguration);
    ConfigurationAlarm(host.import_file, state.multitaskers, *state.effects);
    return kNoConfiguration;
  }
  state.trace->Found("the configuration " + *config);
  Settings settings = ReadSettings(*config);
  WordLists lists;
  if (std::optional<std::string> words = FindFile(state.bbs_home, kWordFile)) {
    lists.words = ReadWordFile(*words);
  }
  LoadRealbad(state.bbs_home, settings, lists);
  LoadStripList(state.bbs_home, lists);
  settings.own_call = common::Upper(settings.own_call);
  state.from_call = common::Upper(state.from_call);
  if (!settings.check_own_messages && state.from_call == settings.own_call) {
    lists.words.clear();
    lists.realbad.clear();
    settings.check_r_lines = false;
    settings.use_realbad = false;
  }
  state.verdict = settings.word_exit_code;

  DirRecord record(host);
  ReaderOptions options;
  options.rewrite = settings.rewrite_message;
  options.effects = state.effects;
  options.remove_bells = settings.remove_bells;
  options.white_pages = state.ToWhitePages();
  MessageReader reader(state.message_file, options);
  Scan scan(settings, lists, state, record, reader);
  ScanResults results = scan.Run();
  if (results.release_marker) return kPass;
  return Verdict(settings, state, results, record);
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
                const dos::Environment& env, Trace* trace, Effects* effects) {
  dos::EnvironmentScope environment(env);
  RunState state;
  state.multitaskers = dos::DetectMultitaskers();
  if (Argument(args, 1).empty()) {
    PrintBanner(state.multitaskers);
    return kBannerShown;
  }
  // The sysop's configuration check; the BBS never names such a message.
  if (Argument(args, 1) == "--check") return RunConfigCheck(args[0], env);
  if (Argument(args, 1) == "--explain") return RunExplain(args, env);
  if (trace != nullptr) state.trace = trace;
  if (effects != nullptr) state.effects = effects;
  CriticalRegion region(state.multitaskers.in_desqview);

  state.message_file = Argument(args, 1);
  std::string type = Argument(args, 2);
  state.message_type = type.empty() ? '\0' : type[0];
  state.from_call = Argument(args, 3);
  state.to_call = Argument(args, 4);
  std::string record_argument = Argument(args, 5, common::kShortStringMax);
  state.record_number_given = !record_argument.empty();
  state.dir_record_number = RecordNumber(record_argument);
  // The name comes from the whole program path; only the name is cut.
  state.config_name = ConfigurationName(common::Argument(args, 0));

  // The filter's own reports pass untouched.
  if (state.from_call == kReportSender) {
    state.trace->Rule("the sender is " + std::string(kReportSender) +
                          ": the filter's own report passes untouched",
                      kPass);
    return kPass;
  }

  try {
    const common::Host host = common::ResolveHost(env);
    state.bbs_home = host.home;
    return Filter(state, host);
  } catch (const dos::Fatal& error) {
    state.trace->Rule(
        "a file error ends the run: " + dos::RuntimeErrorLine(error.code()),
        error.code());
    return dos::RuntimeErrorExit(error.code());
  }
}

}  // namespace filter
