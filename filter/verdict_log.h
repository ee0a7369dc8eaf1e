// SPDX-License-Identifier: GPL-3.0-or-later
// The verdict log: one line per message the filter judges, appended to a
// file the sysop names on line 35 of the configuration. A configuration of
// 34 lines has no log. The log is bounded: the line that takes it to its
// size limit makes it the one older file (extension ".OLD"), and the next
// run starts a new one. Nothing about the log changes a verdict.
#ifndef FILTER_VERDICT_LOG_H_
#define FILTER_VERDICT_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/time.h"
#include "filter/effects.h"
#include "filter/verdict_rules.h"

namespace filter {

// The configuration line that names the log.
inline constexpr int kLogConfigLine = 35;
inline constexpr std::int64_t kDefaultLogKilobytes = 1024;
inline constexpr std::int64_t kMaxLogKilobytes = 1024 * 1024;

// Line 35 as the filter takes it: "PATH" or "PATH KILOBYTES".
struct LogSettings {
  bool line_given = false;  // the configuration has a line 35
  std::string line;         // its text
  std::string path;         // empty: no log
  std::int64_t max_bytes = kDefaultLogKilobytes * 1024;
  // Why the line is not taken as it stands, for the configuration check.
  std::string problem;
};

// Reads line 35 of `line`: empty is no log; a path alone is a log of the
// default size; a path, one blank and a number of kilobytes (1 to
// kMaxLogKilobytes) a log of that size. Anything else (more words, a
// comment after the 34 lines) is no log, so that notes a sysop keeps below
// the lines the filter reads never turn it on.
LogSettings ParseLogLine(std::string_view line, bool given);

// Line 35 of the configuration file at `config_path`; no log when the file
// has no such line or cannot be read.
LogSettings ReadLogSettings(const std::string& config_path);
// The same from the configuration's lines as ReadConfigText reads them.
LogSettings LogSettingsFromLines(const std::vector<std::string>& lines);

// What the configuration check shows of line 35: the value used, and
// warnings for a log that would not be written as the sysop meant.
struct LogLineCheck {
  std::string value;
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
};
LogLineCheck CheckLogLine(const LogSettings& settings);

// The name of the one older file: the log's name with the extension "OLD"
// (".OL$" for a log that is itself called *.OLD).
std::string OlderLogName(std::string_view log_path);

// What one run decided, as the log keeps it.
struct VerdictEntry {
  dos::DateTime when;
  std::string message_file;
  std::string record;  // the record number argument as given
  char type = '\0';
  std::string sender;
  std::string recipient;
  std::string bid;
  std::string title;
  int exit_code = 0;
  std::string rule;    // the log's term for what decided (kRule* below)
  std::string reason;  // the listed entry or the line that decided it
  std::vector<std::string> wrote;
};

// The columns of a log line, in their order, separated by one tab.
inline constexpr const char* kLogColumns[] = {
    "date and time", "message file", "record", "type", "from",   "to",
    "BID",           "title",        "exit",   "rule", "reason", "wrote"};
inline constexpr std::size_t kLogColumnCount = std::size(kLogColumns);

// The line without its line end: the columns above, a tab between two;
// control characters inside a value become blanks, so that a value never
// splits the line or a column; what was written is joined by "; ".
std::string FormatLogLine(const VerdictEntry& entry);

// The longest line the log's readers take; a longer one is no log line.
inline constexpr std::size_t kLogReadLimit = 4096;

// The columns of a line of the log; fewer than kLogColumnCount for a line
// that is not one.
std::vector<std::string> SplitLogLine(std::string_view line);

// Appends the line and `line_end` (CR LF under the DOS layout, LF alone
// beside the BBS on Linux; the summary reads both) to the log whole or not at
// all, under the append
// rule of the other shared files (common::OpenForAppend, AppendWhole: the
// file's lock, a write that falls short taken back), so that runs at the same
// time never mix or glue their lines; a log that is a link is not written
// through. When
// this line takes the log across a multiple of its size limit, the log
// becomes the older file. Returns false, and changes nothing else, when the
// log cannot be opened or written. The changes go through `effects`.
bool AppendToLog(const LogSettings& settings, const VerdictEntry& entry,
                 std::string_view line_end = "\r\n",
                 Effects& effects = RealEffects());

}  // namespace filter

#endif  // FILTER_VERDICT_LOG_H_
