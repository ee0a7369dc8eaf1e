// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the filter's configuration file and its first word list.
#ifndef FILTER_CONFIG_H_
#define FILTER_CONFIG_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file.h"
#include "filter/config_lines.h"
#include "filter/settings.h"

namespace filter {

// The configuration name that a program file name gives: its last component
// (after the last separator of either kind), cut at its first dot, with
// ".CFG" appended. C:\FBB\TELVANIX.EXE gives TELVANIX.CFG, ./m_filter gives
// m_filter.CFG.
std::string ConfigurationName(std::string_view program_path);

// The places a file of the filter is looked for, in their order: the
// current directory, the BBS home, \TPK\ and \, then the BBS's
// configuration directory (`config_dir`, common::Host::config_dir) when
// there is one.
std::vector<std::string> Places(const std::string& bbs_home,
                                const std::string& name,
                                const std::string& config_dir = "");
// Opens `name` in the first of the Places that opens for reading. Returns
// the path that opened, or nothing.
std::optional<std::string> FindFile(const std::string& bbs_home,
                                    const std::string& name,
                                    const std::string& config_dir = "");
// FindFile that leaves the file it found open in `*file`, so that reading
// it needs no second look for it.
std::optional<std::string> OpenFound(const std::string& bbs_home,
                                     const std::string& name, dos::File* file,
                                     const std::string& config_dir = "");

// The directory a list `name` is read from: `candidate_dir` (a replay's
// candidate configuration, ending in a separator) when the list is there,
// else the BBS home.
std::string ListHome(const std::string& candidate_dir,
                     const std::string& bbs_home, std::string_view name);

// The configuration's lines as the filter reads them: the 34 lines of its
// settings and the verdict log's line after them, each up to 255
// characters; fewer when the file is shorter. Read once for both.
constexpr int kConfigTextLines = kConfigLines + 1;
std::vector<std::string> ReadConfigText(dos::File& file);

// A number line: cut at its first space, then an optional sign and decimal
// digits, or hexadecimal digits after "$". Nothing when that fails or the
// value lies outside [min, max], so the line's fallback applies.
std::optional<std::int32_t> ParseNumber(std::string_view line, std::int32_t min,
                                        std::int32_t max);

// Fills the settings from the 34 lines of the configuration file found at
// `path`. A file shorter than 34 lines reads as if the rest were empty.
Settings ReadSettings(const std::string& path);
// The same from lines read by ReadConfigText.
Settings SettingsFromLines(const std::vector<std::string>& lines);

}  // namespace filter

#endif  // FILTER_CONFIG_H_
