// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/config.h"

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"

namespace feeder {

std::string FirstWord(std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return "";
  line.remove_prefix(start);
  return std::string(line.substr(0, line.find_first_of(kBlanks)));
}

Config ReadConfig(const std::string& path) {
  Config config;
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) {
    config.status = ConfigStatus::kCannotOpen;
    return config;
  }
  common::TextReader reader(file);
  std::string line;
  bool found = false;
  // A long line arrives in pieces, and each piece is judged as a line of its
  // own: the rest of a long comment can be the setting line.
  while (reader.ReadLine(&line, kLineMax, common::LongLine::kSplit)) {
    if (line.empty() || line[0] != '#') {
      found = true;
      break;
    }
  }
  (void)file.Close();  // opened for reading only: nothing to lose
  config.watched_name = common::Cut(FirstWord(line), kLineMax);
  if (!found || config.watched_name.empty()) {
    config.status = ConfigStatus::kNoName;
  }
  return config;
}

}  // namespace feeder
