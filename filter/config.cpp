// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/config.h"

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/upper_case.h"

namespace filter {

namespace {

// Line n of the configuration, numbered from 1; a missing line reads as
// empty.
const std::string& Line(const std::vector<std::string>& lines, int n) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kEmpty;
  // n must be at least 1. With 20 lines, n = 20 gives lines[19] and n = 21 gives the empty string.
  return static_cast<std::size_t>(n) <= lines.size() ? lines[n - 1] : kEmpty;
}

}  // namespace

std::string ConfigurationName(std::string_view program_path) {
  return common::Cut(
      common::WithExtension(dos::LastComponent(program_path), "CFG"), 80);
}

std::vector<std::string> Places(const std::string& bbs_home,
                                const std::string& name,
                                const std::string& config_dir) {
  // `bbs_home` and `config_dir` are joined to the name as they are, so they must already end in a
  // separator.
  std::vector<std::string> places = {name, common::Cut(bbs_home + name),
                                     "\\TPK\\" + name, "\\" + name};
  if (!config_dir.empty()) places.push_back(common::Cut(config_dir + name));
  return places;
}

std::optional<std::string> OpenFound(const std::string& bbs_home,
                                     const std::string& name, dos::File* file,
                                     const std::string& config_dir) {
  // Each place named only when the ones before it have failed.
  for (const std::string& at : Places(bbs_home, name, config_dir)) {
    // Any failure to open moves the search on, not just a missing file, so an unreadable copy in
    // one place does not hide a readable one further down.
    if (file->Open(at, dos::Access::kRead) == dos::kOk) return at;
  }
  return std::nullopt;
}

std::string ListHome(const std::string& candidate_dir,
                     const std::string& bbs_home, std::string_view name) {
  if (!candidate_dir.empty()) {
    std::uint8_t attributes = 0;
    if (dos::GetAttributes(candidate_dir + std::string(name), &attributes) ==
        dos::kOk) {
      return candidate_dir;
    }
  }
  return bbs_home;
}

std::optional<std::string> FindFile(const std::string& bbs_home,
                                    const std::string& name,
                                    const std::string& config_dir) {
  dos::File probe;
  return OpenFound(bbs_home, name, &probe, config_dir);
}

// Takes a file that is already open and closes it before returning, so the caller must not read
// from it afterwards.
std::vector<std::string> ReadConfigText(dos::File& file) {
  common::TextReader reader(file);
  std::vector<std::string> lines;
  const std::size_t most = kConfigTextLines;
  lines.reserve(most);
  std::string scratch;
  std::string_view line;
  // The count is tested first, so once 35 lines are held no further line is read.
  while (lines.size() < most &&
         reader.ReadLine(&line, &scratch, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    lines.emplace_back(line);
  }
  dos::Check(file.Close());
  return lines;
}

std::optional<std::int32_t> ParseNumber(std::string_view line, std::int32_t min,
                                        std::int32_t max) {
  // The value is parsed in 64 bits and narrowed after the range test, so a large number is refused
  // instead of wrapping. With a range of 0 to 255, "12 abc" gives 12 and "300" gives nothing.
  std::optional<std::int64_t> value =
      common::ParseInteger(common::Before(line, ' '));
  if (!value || *value < min || *value > max) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

Settings SettingsFromLines(const std::vector<std::string>& lines) {
  Settings s;
  for (const ConfigLine& entry : kConfigTable) {
    ApplyLine(entry, Line(lines, entry.number), s);
  }
  // Runs after the loop because it works on the settings as a whole, with the table's lines
  // already applied.
  SetReportKinds(s);
  return s;
}

Settings ReadSettings(const std::string& path) {
  dos::File file;
  dos::Check(file.Open(path, dos::Access::kRead));
  return SettingsFromLines(ReadConfigText(file));
}

}  // namespace filter
