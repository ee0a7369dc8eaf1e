// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/verdict_log.h"

#include <cstdio>
#include <memory>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "filter/config.h"

namespace filter {

namespace {

// The longest log path kept, in characters; ParseLogLine cuts a longer one.
constexpr std::size_t kLogLineWidth = 80;

// Refuses signs and blanks as well as the empty string, so what passes can go to std::stoll
// without an invalid-argument exception.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Control characters become blanks, tab, CR and LF among them, so a title such as "A<tab>B" can
// neither add a column nor start a new log line. The length stays the same.
std::string Clean(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    // Where char is signed, bytes above 0x7F would compare as negative and be blanked; the cast
    // keeps accented letters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return out;
}

// Fields are zero-padded and run from year to second, so month 3 is written 03 and stamps sort by
// time as plain text.
std::string Stamp(const dos::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

}  // namespace

LogSettings ParseLogLine(std::string_view line, bool given) {
  LogSettings s;
  s.line_given = given;
  s.line = std::string(line);
  // An empty line turns the log off without a problem to report; a line that starts with a blank
  // does get one below.
  if (line.empty()) return s;
  const std::size_t blank = line.find(' ');
  const std::string_view path = line.substr(0, blank);
  if (path.empty() || path[0] == ';' || path[0] == '#') {
    s.problem = "not a file name: the verdict log is off";
    return s;
  }
  // The first blank ends the path and all the rest must be digits. "V.LOG 64" gives 65536 bytes,
  // while two blanks or a trailing one turn the log off.
  if (blank != std::string_view::npos) {
    const std::string_view size = line.substr(blank + 1);
    if (!AllDigits(size)) {
      s.problem = "not \"PATH\" or \"PATH KILOBYTES\": the verdict log is off";
      return s;
    }
    // More than eight digits, leading zeros counted, are taken as over the maximum without
    // conversion, so std::stoll cannot overflow.
    const std::int64_t kb =
        size.size() > 8 ? kMaxLogKilobytes + 1 : std::stoll(std::string(size));
    if (kb < 1 || kb > kMaxLogKilobytes) {
      // A size out of range is a warning, not a refusal: `max_bytes` keeps its default and the
      // path is still set below.
      s.problem = "the size must be 1 to " + std::to_string(kMaxLogKilobytes) +
                  " kilobytes: " + std::to_string(kDefaultLogKilobytes) +
                  " is used";
    } else {
      s.max_bytes = kb * 1024;
    }
  }
  // Set last, because an empty path is what marks the log as off; the early returns above rely on
  // that.
  s.path = common::Cut(path, kLogLineWidth);
  return s;
}

LogSettings LogSettingsFromLines(const std::vector<std::string>& lines) {
  // kLogConfigLine counts from 1, so the file needs at least that many lines and the index is one
  // less.
  if (lines.size() < static_cast<std::size_t>(kLogConfigLine)) {
    return LogSettings();
  }
  return ParseLogLine(lines[kLogConfigLine - 1], true);
}

LogSettings ReadLogSettings(const std::string& config_path) {
  dos::File file;
  if (file.Open(config_path, dos::Access::kRead) != dos::kOk) {
    return LogSettings();
  }
  try {
    return LogSettingsFromLines(ReadConfigText(file));
  } catch (const dos::Fatal&) {
    return LogSettings();  // the log never stops a run
  }
}

LogLineCheck CheckLogLine(const LogSettings& s) {
  LogLineCheck check;
  // A problem does not by itself mean "off": a bad size warns here and still shows as on, since
  // its path is set.
  if (!s.problem.empty()) check.warnings.push_back(s.problem);
  if (s.path.empty()) {
    check.value = "off";
    return check;
  }
  check.value = "on, " + std::to_string(s.max_bytes / 1024) + " KB";
  const dos::HostPath where = dos::Resolve(s.path);
  std::uint8_t attributes = 0;
  if (!where.parent_exists) {
    // A log file that does not exist yet draws no warning, because the append creates it; its
    // directory has to be there already.
    check.warnings.push_back("the directory of " + s.path +
                             " does not exist: no verdict is logged");
  } else if (dos::GetAttributes(s.path, &attributes) == dos::kOk) {
    if (attributes & dos::kAttrDirectory) {
      check.warnings.push_back(s.path +
                               " is a directory: no verdict is logged");
    } else if (attributes & dos::kAttrReadOnly) {
      check.warnings.push_back(s.path + " is read-only: no verdict is logged");
    }
  }
  check.notes.push_back("each verdict is appended to " + s.path +
                        "; at the size limit it becomes " +
                        OlderLogName(s.path) + ", replacing that file");
  return check;
}

std::string OlderLogName(std::string_view log_path) {
  const std::string_view name = dos::LastComponent(log_path);
  // An extension of OLD, in any case, would make the log its own older file. So V.LOG moves to
  // V.OLD, but V.OLD moves to V.OL$; the directory part is kept as written.
  const std::size_t dot = name.find('.');
  const bool is_old = dot != std::string_view::npos &&
                      dos::EqualFold(name.substr(dot + 1), "OLD");
  const std::string_view dir =
      log_path.substr(0, log_path.size() - name.size());
  return std::string(dir) + common::WithExtension(name, is_old ? "OL$" : "OLD");
}

std::string FormatLogLine(const VerdictEntry& e) {
  std::string wrote;
  for (const std::string& w : e.wrote) {
    if (!wrote.empty()) wrote += "; ";
    wrote += w;
  }
  const std::string columns[] = {Stamp(e.when),
                                 e.message_file,
                                 e.record,
                                 e.type ? std::string(1, e.type) : "",
                                 e.sender,
                                 e.recipient,
                                 e.bid,
                                 e.title,
                                 std::to_string(e.exit_code),
                                 e.rule,
                                 e.reason,
                                 wrote};
  // Catches a column added or dropped here without kLogColumnCount, but not a changed order, which
  // readers of SplitLogLine's result depend on.
  static_assert(std::size(columns) == kLogColumnCount);
  std::string line = Clean(columns[0]);
  for (std::size_t i = 1; i < kLogColumnCount; ++i) {
    line += '\t';
    line += Clean(columns[i]);
  }
  return line;
}

// Undoes the joining in FormatLogLine. Empty columns are kept: two tabs in a row yield an empty
// string between them, and an empty line yields one empty column. A line end is not removed.
std::vector<std::string> SplitLogLine(std::string_view line) {
  std::vector<std::string> columns;
  for (;;) {
    const std::size_t tab = line.find('\t');
    columns.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return columns;
    line.remove_prefix(tab + 1);
  }
}

bool AppendToLog(const LogSettings& settings, const VerdictEntry& entry,
                 std::string_view line_end, Effects& effects) {
  if (settings.path.empty()) return false;
  const std::string line = FormatLogLine(entry) + std::string(line_end);
  std::unique_ptr<Output> out;
  // Under the append rule and the lock of every shared file the suite
  // appends to, never through a link: the line holds remote text.
  if (effects.OpenForAppend(
          settings.path, /*create_missing=*/true, dos::Links::kRefuse,
          "add the verdict's line to the log " + settings.path,
          &out) != dos::kOk) {
    return false;
  }
  // Whole or not at all: a write that falls short is taken back out.
  if (out->AppendWhole(line) != dos::kOk) {
    (void)out->Close();  // the failed write is what counts
    return false;
  }
  // The position must be read before Close(). If it cannot be, the size check is skipped and the
  // line still counts as written.
  std::int64_t end = 0;
  const bool placed = out->Tell(&end) == dos::kOk;
  if (out->Close() != dos::kOk) return false;
  // Exactly one line crosses each multiple of the limit, so among runs at
  // the same time only one moves the log aside.
  const std::int64_t start = end - static_cast<std::int64_t>(line.size());
  // With a limit of 1024, a 100-byte line ending at 1060 starts at 960: 0 against 1, so the log
  // moves. If that move fails, the next line gives 1 and 1, and the next try comes at 2048. The
  // test for a positive limit also prevents division by zero.
  if (placed && settings.max_bytes > 0 &&
      start / settings.max_bytes != end / settings.max_bytes) {
    // A log that cannot be moved aside grows on; the line is written.
    const std::string older = OlderLogName(settings.path);
    (void)effects.Replace(settings.path, older,
                          "move the full log aside to " + older);
  }
  return true;
}

}  // namespace filter
