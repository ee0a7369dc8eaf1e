// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/swapcheck.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/upper_case.h"
#include "filter/config.h"

namespace filter {

namespace {

std::string WithoutSpaces(std::string_view s) {
  std::string out(s);
  out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
  return out;
}

// Reads the list `name` in the BBS home, each line upper-cased and without
// spaces, up to its end or the first line for which `stop` holds, and
// returns that line. Nothing when no line stops the reading or the list
// cannot be opened: a missing list holds no entry.
template <typename Stop>
std::optional<std::string> FindInList(const std::string& bbs_home,
                                      const char* name, Stop stop) {
  dos::File file;
  if (file.Open(common::Cut(bbs_home + name), dos::Access::kRead) != dos::kOk) {
    return std::nullopt;
  }
  common::TextReader reader(file);
  std::string line;
  std::optional<std::string> found;
  while (!found && reader.ReadLine(&line, common::kShortStringMax,
                                   common::LongLine::kDrop)) {
    line = dos::Upper(WithoutSpaces(line));
    if (stop(line)) found = line;
  }
  dos::Check(file.Close());
  return found;
}

}  // namespace

void CaptureAtTarget(const Settings& settings, const RunState& state,
                     const std::string& line, ScanResults& results) {
  if (!settings.swap_check || state.message_type != 'B' ||
      !results.swap_at_field.empty() || !line.starts_with("To:")) {
    return;
  }
  std::size_t at = line.find('@');
  if (at == std::string::npos) return;
  std::string_view after = std::string_view(line).substr(at + 1);
  results.swap_at_field = common::Cut(common::Before(after, '.'));
}

void SwapCheck(const Settings&, RunState& state, ScanResults& results,
               DirRecord& record) {
  state.swap_ok = true;
  if (!record.read_once()) record.Read(state.dir_record_number);
  // The record keeps its letter case: an area stored in lower case never
  // equals the upper-case area of the text.
  const std::string area = WithoutSpaces(record.route());
  results.swap_at_field = dos::Upper(WithoutSpaces(results.swap_at_field));
  const std::string& text_area = results.swap_at_field;
  if (text_area == area) return;

  std::optional<std::string> protect =
      FindInList(ListHome(state.candidate_dir, state.bbs_home, kNoSwapFile),
                 kNoSwapFile, [&](const std::string& line) {
                   return line == text_area || line == area;
                 });
  // An empty line protects nothing.
  if (!protect || protect->empty()) return;
  state.swap_ok = false;
  state.trace->Found([&] {
    return "the \"To:\" line names @ " + text_area + ", the record @ " + area +
           "; noswapp.lst protects " + *protect;
  });

  const std::string addressee = record.recipient();
  if (FindInList(ListHome(state.candidate_dir, state.bbs_home, kPermitFile),
                 kPermitFile,
                 [&](const std::string& line) { return line == addressee; })) {
    state.swap_ok = true;
    state.trace->Found([&] {
      return "permit.to lists the addressee " + addressee +
             ": the change of @ field is allowed";
    });
  }
}

}  // namespace filter
