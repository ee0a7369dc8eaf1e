// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/whitepages.h"

#include <string>
#include <string_view>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/upper_case.h"
#include "filter/config.h"
#include "filter/wordlists.h"

namespace filter {

namespace {

// Redirects white-pages updates by what the directory record says, not by the message text.
// WhitePagesStep reads the record, drops anything that is not a foreign update, and only then has
// Listed open and scan the list. On a hit it rewrites the route first and logs the change after,
// leaving the outcome in the run state.
constexpr std::string_view kUpdateTitle = "WP UPDATE";

// True when a line of wpkill.lst is a hit for `area`; false also when the
// list cannot be opened.
bool Listed(const std::string& bbs_home, const std::string& area) {
  dos::File file;
  if (file.Open(common::Cut(bbs_home + kWpKillFile), dos::Access::kRead) !=
      dos::kOk) {
    return false;
  }
  common::TextReader reader(file);
  std::string line;
  bool hit = false;
  while (!hit &&
         reader.ReadLine(&line, kListLineWidth, common::LongLine::kDrop)) {
    line = dos::Upper(line);
    // The entry must be the shorter side: NO hits NOAM, while NOAMX does not.
    hit = line.empty() || line[0] == '*' || area.starts_with(line);
  }
  dos::Check(file.Close());
  return hit;
}

}  // namespace

void WhitePagesStep(const Settings& settings, RunState& state,
                    DirRecord& record) {
  // Cleared before the early returns, so a message that fails a test carries no earlier hit.
  state.wp_kill = false;
  record.Read(state.dir_record_number);
  const std::string area = dos::Upper(record.route());
  const std::string title = dos::Upper(record.title());
  // Only the area is upper-cased here, so own_call has to arrive in upper case to match.
  if (!title.starts_with(kUpdateTitle) || area.empty() ||
      area == settings.own_call) {
    return;
  }
  state.wp_kill =
      Listed(ListHome(state.candidate_dir, state.bbs_home, kWpKillFile), area);
  if (!state.wp_kill) return;
  state.trace->Found([&] {
    return "a white-pages update for " + area + ", an area wpkill.lst lists";
  });
  const bool known = record.WriteRoute(state.dir_record_number,
                                       settings.own_call, *state.effects);
  Wrote(state, {.kind = ChangeKind::kWhitePages,
                .area = area,
                .call = settings.own_call,
                .record = known ? state.dir_record_number : -1});
  state.clean = false;
}

}  // namespace filter
