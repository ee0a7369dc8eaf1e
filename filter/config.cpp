#include "filter/config.h"

#include <array>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"

namespace filter {

namespace {

using ConfigLines = std::array<std::string, kConfigLines + 1>;

// The configuration's lines, numbered from 1; a missing line reads as empty.
ConfigLines ReadConfigLines(const std::string& path) {
  dos::File file;
  dos::Check(file.Open(path, dos::Access::kRead));
  common::TextReader reader(file);
  ConfigLines line;
  for (int n = 1; n <= kConfigLines; ++n) {
    if (!reader.ReadLine(&line[n], common::kShortStringMax,
                         common::LongLine::kDrop)) {
      line[n].clear();
    }
  }
  dos::Check(file.Close());
  return line;
}

}  // namespace

std::string ConfigurationName(std::string_view program_path) {
  return common::Cut(
      common::WithExtension(dos::LastComponent(program_path), "CFG"), 80);
}

std::optional<std::string> FindFile(const std::string& bbs_home,
                                    const std::string& name) {
  const std::array<std::string, 4> places = {name, common::Cut(bbs_home + name),
                                             "\\TPK\\" + name, "\\" + name};
  for (const std::string& place : places) {
    dos::File probe;
    if (probe.Open(place, dos::Access::kRead) == dos::kOk) return place;
  }
  return std::nullopt;
}

std::optional<std::int32_t> ParseNumber(std::string_view line, std::int32_t min,
                                        std::int32_t max) {
  std::optional<std::int64_t> value =
      common::ParseInteger(common::Before(line, ' '));
  if (!value || *value < min || *value > max) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

Settings ReadSettings(const std::string& path) {
  const ConfigLines line = ReadConfigLines(path);
  Settings s;
  for (const ConfigLine& entry : kConfigTable) {
    ApplyLine(entry, line[entry.number], s);
  }
  SetReportKinds(s);
  return s;
}

std::string WordEntry(std::string line) {
  if (!line.empty() && line.front() == '"' && line.back() == '"') {
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
  }
  return common::Upper(line);
}

std::vector<std::string> ReadWordFile(const std::string& path,
                                      ListNotes* notes) {
  std::vector<std::string> words;
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) return words;
  common::TextReader reader(file);
  std::string line;
  std::size_t entries = 0;
  while (reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    const std::string whole = WordEntry(line);
    // An empty line is given up; it never takes the place of a word.
    if (whole.empty()) continue;
    ++entries;
    std::string entry = common::Cut(whole, kWordWidth);
    if (notes != nullptr && entry.size() < whole.size()) {
      notes->push_back("\"" + whole + "\" is longer than " +
                       std::to_string(kWordWidth) + " characters: only \"" +
                       entry + "\" is looked for");
    }
    if (words.size() < kWordEntries) {
      words.push_back(std::move(entry));
    } else {
      words.back() = std::move(entry);
    }
  }
  dos::Check(file.Close());
  if (notes != nullptr && entries > kWordEntries) {
    notes->push_back(std::to_string(entries) + " words: only " +
                     std::to_string(kWordEntries) + " are kept, and word " +
                     std::to_string(kWordEntries) +
                     " is the last of the file, \"" + words.back() + "\"");
  }
  return words;
}

}  // namespace filter
