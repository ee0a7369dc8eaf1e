// SPDX-License-Identifier: GPL-3.0-or-later
// GESTOLA.CFG: the name of the file that the feeder keeps supplied.
#ifndef FEEDER_CONFIG_H_
#define FEEDER_CONFIG_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace feeder {

constexpr char kConfigFile[] = "GESTOLA.CFG";
// Configuration lines are read in pieces of this many characters, and the
// watched name is at most this long.
constexpr std::size_t kLineMax = 79;

enum class ConfigStatus {
  kOk,
  kCannotOpen,  // the file is missing or cannot be opened
  kNoName,      // no setting line, or a setting line without a word
};

struct Config {
  ConfigStatus status = ConfigStatus::kOk;
  std::string watched_name;  // set when status is kOk
};

// Reads the first line that does not begin with "#" and takes its first word.
// A read error is thrown as dos::Fatal.
Config ReadConfig(const std::string& path);

// The first word of a setting line: blanks and tabs before it are skipped,
// it ends at a blank, a tab or the end of the line.
std::string FirstWord(std::string_view line);

}  // namespace feeder

#endif  // FEEDER_CONFIG_H_
