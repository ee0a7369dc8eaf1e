#include "filter/config.h"

#include <array>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"

namespace filter {

namespace {

bool Flag(const std::string& line) { return !line.empty() && line[0] == '1'; }

std::int16_t Number16(const std::string& line, std::int16_t fallback) {
  return static_cast<std::int16_t>(
      ParseNumber(line, -32768, 32767).value_or(fallback));
}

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

// The report level is a sum of kinds, taken apart from the largest down.
void SetReportKinds(Settings& s) {
  struct Kind {
    int value;
    bool Settings::*on;
  };
  constexpr Kind kKinds[] = {{16, &Settings::report_seven_plus},
                             {8, &Settings::report_swap},
                             {4, &Settings::report_duplicate},
                             {2, &Settings::report_few_lines}};
  int level = s.report_level;
  for (const Kind& kind : kKinds) {
    if (level >= kind.value) {
      s.*kind.on = true;
      level -= kind.value;
    }
  }
  s.report_words = level == 1;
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
  s.word_exit_code = Number16(line[1], 3);
  s.extrapolated_exit_code = Number16(line[2], 3);
  s.few_lines_exit_code = Number16(line[3], 3);
  s.duplicate_exit_code = Number16(line[4], 3);
  s.swap_exit_code = Number16(line[5], 3);
  s.seven_plus_limit_exit_code = Number16(line[6], 3);
  s.seven_plus_max_bytes =
      ParseNumber(line[7], INT32_MIN, INT32_MAX).value_or(0);
  s.seven_plus_max_parts = Number16(line[8], 0);
  s.report_to = common::Cut(line[9], 255);
  s.own_call = common::Cut(line[10], 80);
  s.import_file = common::Cut(line[11], 80);
  // Line 12 is read and not used.
  s.check_own_messages = Flag(line[13]);
  s.count_arrl_bulletins = Flag(line[14]);
  s.count_personal = Flag(line[15]);
  s.count_traffic = Flag(line[16]);
  s.count_bulletins = Flag(line[17]);
  s.count_acks = Flag(line[18]);
  char mode = line[19].empty() ? '\0' : line[19][0];
  s.designator_check = mode == '1' || mode == '2' || mode == '4';
  s.full_designator_table = mode == '2';
  s.short_designator_table = mode == '4';
  s.check_r_lines = Flag(line[20]);
  s.remove_bells = Flag(line[21]);
  s.check_title = Flag(line[22]);
  s.report_alt_file = Flag(line[23]);
  s.use_realbad = Flag(line[24]);
  s.min_text_lines = Number16(line[25], 0);
  s.duplicate_check = Flag(line[26]);
  s.report_level = Number16(line[27], 0);
  SetReportKinds(s);
  s.drop_leading_line = Flag(line[28]);
  s.rewrite_message = Flag(line[29]);
  s.bulletins_only = Flag(line[30]);
  s.seven_plus_dest = common::Cut(common::Before(line[31], ' '), 255);
  s.swap_check = Flag(line[32]);
  s.bidchk_check = Flag(line[33]);
  char seven = line[34].empty() ? '\0' : line[34][0];
  s.seven_plus_exit_code = (seven >= '1' && seven <= '3')
                               ? static_cast<std::int16_t>(seven - '0')
                               : 0;
  return s;
}

std::string WordEntry(std::string line) {
  if (!line.empty() && line.front() == '"' && line.back() == '"') {
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
  }
  return common::Upper(line);
}

std::vector<std::string> ReadWordFile(const std::string& path) {
  std::vector<std::string> words;
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) return words;
  common::TextReader reader(file);
  std::string line;
  while (reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    std::string entry = common::Cut(WordEntry(line), kWordWidth);
    // An empty line is given up; it never takes the place of a word.
    if (entry.empty()) continue;
    if (words.size() < kWordEntries) {
      words.push_back(std::move(entry));
    } else {
      words.back() = std::move(entry);
    }
  }
  dos::Check(file.Close());
  return words;
}

}  // namespace filter
