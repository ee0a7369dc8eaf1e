// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/judge.h"

#include <cstdint>
#include <vector>

#include "common/record_bytes.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/config.h"
#include "filter/dir_record.h"
#include "filter/exit_codes.h"
#include "filter/held_explain.h"
#include "filter/reader.h"
#include "filter/report.h"
#include "filter/scan.h"
#include "filter/verdict.h"
#include "filter/verdict_rules.h"
#include "filter/wordlists.h"

namespace filter {

namespace {

// Opens `name` from the run's candidate directory when it is there, else
// from the first of the places a run looks in.
std::optional<std::string> OpenFirst(const RunState& state,
                                     const std::string& name, dos::File* file,
                                     const std::string& config_dir) {
  if (!state.candidate_dir.empty()) {
    const std::string path = state.candidate_dir + name;
    if (file->Open(path, dos::Access::kRead) == dos::kOk) return path;
  }
  return OpenFound(state.bbs_home, name, file, config_dir);
}

// The record's BID and title for the verdict log, read for it when no rule
// needed them; a record that cannot be read leaves them empty.
void NoteRecord(RunState& state, DirRecord& record) {
  if (!record.read_once() && state.record_number_given &&
      !state.outcome.log.path.empty()) {
    try {
      record.Read(state.dir_record_number);
    } catch (const dos::Fatal&) {
      return;
    }
  }
  state.outcome.bid = record.bid();
  state.outcome.title = record.title();
}

}  // namespace

std::optional<FilterSetup> ReadFilterSetup(const RunState& state,
                                           const common::Host& host) {
  dos::File config_file;
  std::optional<std::string> config =
      OpenFirst(state, state.config_name, &config_file, host.config_dir);
  if (!config) return std::nullopt;
  state.trace->Found([&] {
    return "the configuration " + common::ShownPath(host.kind, *config);
  });
  FilterSetup setup;
  setup.config_path = *config;
  // Read once for the verdict log's line and the settings.
  const std::vector<std::string> config_text = ReadConfigText(config_file);
  setup.log = LogSettingsFromLines(config_text);
  setup.settings = SettingsFromLines(config_text);
  dos::File word_file;
  if (OpenFirst(state, kWordFile, &word_file, "")) {
    setup.lists.words = ReadWordFile(word_file);
  }
  LoadRealbad(ListHome(state.candidate_dir, state.bbs_home, kRealbadFile),
              setup.settings, setup.lists);
  LoadStripList(ListHome(state.candidate_dir, state.bbs_home, kStripFile),
                setup.lists);
  setup.words = WordMatcher(setup.lists.words);
  setup.realbad = WordMatcher(setup.lists.realbad);
  return setup;
}

int JudgeMessage(RunState& state, const common::Host& host, FilterSetup& setup,
                 SetupUse use) {
  state.outcome.config_path = setup.config_path;
  state.outcome.log = setup.log;
  // The verdict and the scan change the settings and lists: a setup used
  // again keeps its own.
  std::optional<Settings> settings_copy;
  std::optional<WordLists> lists_copy;
  if (use == SetupUse::kAgain) {
    settings_copy = setup.settings;
    lists_copy = setup.lists;
  }
  Settings& settings = settings_copy ? *settings_copy : setup.settings;
  WordLists& lists = lists_copy ? *lists_copy : setup.lists;
  StartVerdict(settings, state, lists);

  DirRecord record(host);
  ReaderOptions options;
  // A held message: its text and its record come from the held copy.
  if (const HeldInput* held = state.held) {
    const std::string bytes = common::RecordBytes(held->fields, host.layout);
    record.Give(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    options.text = &held->text;
  }
  options.rewrite = settings.rewrite_message;
  options.effects = state.effects;
  options.remove_bells = settings.remove_bells;
  options.white_pages = state.ToWhitePages();
  MessageReader reader(state.message_file, options);
  Scan scan(settings, lists, state, record, reader);
  scan.ShareMatchers(&setup.words, &setup.realbad);
  // The rewrite is told once the message is in its place, also when the
  // run ends with a file error after that (the title's record cut short).
  ScanResults results;
  try {
    results = scan.Run();
  } catch (const dos::Fatal&) {
    if (reader.rewritten()) Wrote(state, {.kind = ChangeKind::kRewrite});
    throw;
  }
  if (reader.rewritten()) Wrote(state, {.kind = ChangeKind::kRewrite});
  const int code = Verdict(settings, state, results, record);
  NoteRecord(state, record);
  return code;
}

bool PassesAsOwnReport(RunState& state) {
  if (state.sender != kReportSender) return false;
  Decide(state, kRuleOwnReport, "the sender " + std::string(kReportSender),
         kPass);
  return true;
}

}  // namespace filter
