// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the configuration check share: its console output with
// the count of warnings and errors, and the checks of the files and lists
// beside the configuration (config_check_files.cpp).
#ifndef FILTER_CONFIG_CHECK_PARTS_H_
#define FILTER_CONFIG_CHECK_PARTS_H_

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"
#include "filter/settings.h"

namespace filter::config_check {

// Long enough to show what the filter's own, shorter reads leave out.
constexpr std::size_t kReadLimit = 4096;

// The check's console output and the count of its warnings and errors.
// Quiet (--check --quiet), it shows only the warnings and errors, each after
// the line it belongs to, and the closing count.
class Report {
 public:
  explicit Report(bool quiet = false) : quiet_(quiet) {}

  // Beside the BBS on Linux paths are shown in host form.
  void SetLayout(common::HostKind kind) { kind_ = kind; }
  // A path as the sysop reads it (common::ShownPath).
  std::string Path(std::string_view path) const {
    return common::ShownPath(kind_, path);
  }

  void Line(const std::string& text) {
    if (quiet_) {
      context_ = text;
      return;
    }
    dos::ConsoleLine(text);
  }
  // A line that only tells: neither a warning nor an error.
  void Note(const std::string& text) {
    if (!quiet_) dos::ConsoleLine("    note: " + text);
  }
  // A note told once however many lines it concerns: a fact of the BBS
  // that no configuration can change, such as an exit code that a run-time
  // error shares.
  void NoteOnce(const std::string& text) {
    if (noted_.insert(text).second) Note(text);
  }
  void Warn(const std::string& text) {
    ++warnings_;
    Flagged("    warning: " + text);
  }
  // A setting that does harm as it stands.
  void Error(const std::string& text) {
    ++errors_;
    Flagged("    error: " + text);
  }
  // The closing count, shown also when quiet.
  void End(const std::string& text) { dos::ConsoleLine(text); }
  int warnings() const { return warnings_; }
  int errors() const { return errors_; }

 private:
  void Flagged(const std::string& text) {
    if (quiet_ && !context_.empty()) {
      dos::ConsoleLine(context_);
      context_.clear();
    }
    dos::ConsoleLine(text);
  }

  bool quiet_;
  common::HostKind kind_ = common::HostKind::kDos;
  std::string context_;  // quiet: the line the next warning belongs to
  std::set<std::string> noted_;
  int warnings_ = 0;
  int errors_ = 0;
};

inline std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

inline std::string Num(std::int64_t n) { return std::to_string(n); }

// Every line of a text file, each up to kReadLimit characters; nothing when
// the file does not open. A read error is thrown as dos::Fatal.
std::optional<std::vector<std::string>> ReadLines(const std::string& path);

// The files and lists beside the configuration: the 7plus destination's
// loop and sightings, every list, the banner, the import file, the message
// directory, its record size and the counters.
void CheckFiles(const common::Host& host, const Settings& s, Report& r);
// Beside the BBS on Linux, a report to "SYSOP" reaches nobody's new mail.
void CheckSysopRecipient(const common::Host& host, const Settings& s,
                         Report& r);
// The import file in the BBS home, where the alarm of a missing
// configuration goes, and whom it is addressed to.
void CheckAlarmFile(const common::Host& host, Report& r);
// The size of a record of the message directory, and what it belongs to.
std::string RecordSizeLine(const common::Host& host);
// Which layout of the BBS the programs take, from which fbb.conf, and why.
void ShowLayout(const common::HostChoice& choice, Report& r);

}  // namespace filter::config_check

#endif  // FILTER_CONFIG_CHECK_PARTS_H_
