// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/config_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/upper_case.h"
#include "filter/config.h"
#include "filter/counters.h"
#include "filter/effects.h"
#include "filter/part_copy.h"
#include "filter/recording_effects.h"
#include "filter/report.h"
#include "filter/settings.h"
#include "filter/swapcheck.h"
#include "filter/verdict_log.h"
#include "filter/whitepages.h"
#include "filter/word_search.h"
#include "filter/wordlists.h"

namespace filter {

namespace {

// Long enough to show what the filter's own, shorter reads leave out.
constexpr std::size_t kReadLimit = 4096;

// The check's console output and the count of its warnings.
class Report {
 public:
  void Line(const std::string& text) { dos::ConsoleLine(text); }
  void Note(const std::string& text) { dos::ConsoleLine("    note: " + text); }
  void Warn(const std::string& text) {
    ++warnings_;
    dos::ConsoleLine("    warning: " + text);
  }
  // A setting that does harm as it stands.
  void Error(const std::string& text) {
    ++errors_;
    dos::ConsoleLine("    error: " + text);
  }
  int warnings() const { return warnings_; }
  int errors() const { return errors_; }

 private:
  int warnings_ = 0;
  int errors_ = 0;
};

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Num(std::int64_t n) { return std::to_string(n); }

// Every line of a text file, each up to kReadLimit characters; nothing when
// the file does not open. A read error is thrown as dos::Fatal.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  return common::ReadTextLines(path, kReadLimit);
}

// ---- Exit codes ------------------------------------------------------------

struct RuntimeError {
  int code;
  const char* meaning;
};

// The DOS errors that can end a filter run as "Runtime error NNN".
constexpr RuntimeError kRuntimeErrors[] = {
    {dos::kFileNotFound, "file not found"},
    {dos::kPathNotFound, "path not found"},
    {dos::kTooManyOpenFiles, "too many open files"},
    {dos::kAccessDenied, "access denied"},
    {dos::kReadError, "read error"},
    {dos::kWriteError, "write error or disk full"},
    {dos::kWriteProtected, "write-protected disk"},
    {dos::kDriveNotReady, "drive not ready"},
};

// What the BBS makes of a rejection's exit code.
void CheckExitCode(int code, Report& r) {
  int seen = code & 0xFF;  // a process hands back the low byte only
  if (seen != code) {
    r.Warn("an exit code is one byte: the BBS sees " + Num(seen));
  }
  if (seen == 0) {
    r.Warn("exit code 0 lets the message pass: this rejection has no effect");
  } else if (seen > 3) {
    r.Warn(
        "the BBS on Linux (xfbbd) acts only on 1 (kill), 2 (archive) and "
        "3 (hold): exit code " +
        Num(seen) + " lets the message pass");
  }
  for (const RuntimeError& e : kRuntimeErrors) {
    if (e.code != seen) continue;
    r.Warn(Num(seen) + " is also the exit code of \"" +
           dos::RuntimeErrorLine(seen) + "\" (" + e.meaning + ")" +
           (seen == 3 ? " and of a missing configuration" : "") +
           ": the BBS cannot tell them apart");
  }
}

// ---- The 34 lines ----------------------------------------------------------

// Further warnings about what a line's value means.
using MeaningCheck = void (*)(const Settings&, Report&);

void CheckByteLimit(const Settings& s, Report& r) {
  if (s.seven_plus_max_bytes < 0) {
    r.Warn("a negative byte limit turns the 7plus limits off, as 0 does");
  }
}

void CheckPartLimit(const Settings& s, Report& r) {
  if (s.seven_plus_max_bytes > 0 && s.seven_plus_max_parts <= 0) {
    r.Warn(
        "with the byte limit of line 7 on, every 7plus message of more "
        "than " +
        Num(s.seven_plus_max_parts) + " parts is over the limit");
  }
}

void CheckRecipients(const Settings& s, Report& r) {
  if (s.report_to.empty()) return;
  std::string_view rest = s.report_to;
  while (true) {
    std::string_view item = common::Before(rest, ',');
    if (item.empty()) {
      r.Warn("an empty recipient: a report is addressed to nobody");
    } else if (item.find(' ') != std::string_view::npos) {
      r.Warn("recipient " + Quoted(item) +
             " holds a space, which is kept as part of the callsign");
    }
    if (item.size() == rest.size()) break;
    rest.remove_prefix(item.size() + 1);
  }
}

void CheckOwnCall(const Settings& s, Report& r) {
  if (s.own_call.find(' ') != std::string::npos) {
    r.Warn(
        "holds a space: the whole line is the callsign, so no sender "
        "ever equals it");
  }
}

// Where a filter run's reports would go, asked of the report's own opening
// with the writes recorded.
void CheckImportFile(const Settings& s, Report& r) {
  if (s.import_file.empty()) {
    r.Warn(
        "empty: reports go to standard output, which the BBS does not "
        "read");
    return;
  }
  if (s.import_file.find(' ') != std::string::npos) {
    r.Warn("holds a space: the whole line is the file name");
  }
  RecordingEffects probe;
  std::unique_ptr<Output> out;
  std::string file = s.import_file;
  const int rc = OpenReportFile(s, probe, &file, &out);
  if (rc == dos::kPathNotFound) {
    r.Warn("its directory does not exist: no report can be written");
  } else if (rc != dos::kOk) {
    r.Warn(file + " cannot be opened (DOS error " + Num(rc) +
           "): no report can be written");
  } else if (file != s.import_file) {
    r.Note("the import file waits for the BBS now: a report would go to " +
           file);
  }
}

void CheckMinLines(const Settings& s, Report& r) {
  if (s.min_text_lines < 0) {
    r.Warn("negative: no message ever has too few lines");
  }
}

void CheckReportLevel(const Settings& s, Report& r) {
  if (s.report_level < 0 || s.report_level > 31) {
    r.Warn("outside 0 to 31, the sums of 1, 2, 4, 8 and 16");
  }
  if (s.report_level != 0 && s.report_to.empty()) {
    r.Warn("reports are chosen, but line 9 names no recipient: none is sent");
  }
}

// What the first 7plus part of a message would meet, asked of the part
// copy's own opening with the writes recorded.
// A file the BBS imports is the error of CheckPartCopyLoop.
void CheckDestination(const Settings& s, const common::Host& host, Report& r) {
  if (!s.PartCopyOn()) return;
  RecordingEffects probe;
  const PartTarget target = OpenPartTarget(s, host, probe, "TELVANIX.P01");
  if (target.out || target.own_import) return;
  if (target.fatal) {
    r.Warn("cannot be made (DOS error " + Num(target.error) +
           "): a 7plus message ends the filter with \"" +
           dos::RuntimeErrorLine(target.error) + "\"");
  } else if (target.error == dos::kPathNotFound) {
    r.Warn(s.PartCopyToDirectory()
               ? "the directory does not exist: no part is copied"
               : "its directory does not exist: no part is copied, and the "
                 "message is judged all the same");
  } else {
    r.Warn("cannot be opened (DOS error " + Num(target.error) +
           "): no part is copied, and the message is judged all the same");
  }
}

// The meaning checks, by line number.
MeaningCheck Meaning(int number) {
  switch (number) {
    case 7:
      return CheckByteLimit;
    case 8:
      return CheckPartLimit;
    case 9:
      return CheckRecipients;
    case 10:
      return CheckOwnCall;
    case 11:
      return CheckImportFile;
    case 25:
      return CheckMinLines;
    case 27:
      return CheckReportLevel;
    default:
      return nullptr;
  }
}

std::string DesignatorValue(const Settings& s) {
  if (!s.designator_check) return "off";
  if (s.full_designator_table) return "check, full table";
  if (s.short_designator_table) return "check, short table";
  return "check";
}

std::string ReportLevelValue(const Settings& s) {
  std::string kinds;
  auto add = [&kinds](bool on, const char* kind) {
    if (!on) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += kind;
  };
  add(s.report_seven_plus, "7plus limits");
  add(s.report_swap, "swapped @ fields");
  add(s.report_duplicate, "duplicates");
  add(s.report_few_lines, "too few lines");
  add(s.report_words, "words");
  return Num(s.report_level) + " (" + (kinds.empty() ? "none" : kinds) + ")";
}

std::string ValueUsed(const ConfigLine& line, const Settings& s) {
  switch (line.form) {
    case LineForm::kExitCode:
    case LineForm::kNumber:
      return Num(s.*line.number16);
    case LineForm::kByteLimit:
      return Num(s.*line.number32);
    case LineForm::kText:
      return Quoted(s.*line.text);
    case LineForm::kFlag:
      return s.*line.flag ? "on" : "off";
    case LineForm::kUnused:
      return "not used";
    case LineForm::kDesignator:
      return DesignatorValue(s);
    case LineForm::kReportLevel:
      return ReportLevelValue(s);
    case LineForm::kSevenPlusDest: {
      if (!s.PartCopyOn()) return "off";
      return Quoted(s.*line.text) +
             (s.PartCopyToDirectory() ? " (directory)" : " (file)");
    }
    case LineForm::kSevenPlusCode:
      return s.*line.number16 == 0 ? "off" : Num(s.*line.number16);
  }
  return "";
}

// A number line: the text before its first space must be a number in range.
void CheckNumber(std::string_view seen, std::int64_t min, std::int64_t max,
                 const std::string& used, Report& r) {
  std::optional<std::int64_t> value =
      common::ParseInteger(common::Before(seen, ' '));
  if (!value) {
    r.Warn("no number before the first space: " + used + " is used");
  } else if (*value < min || *value > max) {
    r.Warn(Num(*value) + " lies outside " + Num(min) + " to " + Num(max) +
           ": " + used + " is used");
  }
}

// A line that its first character decides: the text before its first space
// should be one of `choices`, named in `names`.
void CheckChoice(std::string_view seen,
                 std::initializer_list<std::string_view> choices,
                 const char* names, const std::string& used, Report& r) {
  std::string_view word = common::Before(seen, ' ');
  for (std::string_view choice : choices) {
    if (word == choice) return;
  }
  std::string what = seen.empty()   ? std::string("empty")
                     : word.empty() ? std::string("begins with a space")
                                    : Quoted(word) + " is not " + names;
  r.Warn(what + ": read as " + used);
}

void CheckForm(const ConfigLine& line, const std::string& read,
               const Settings& s, const std::string& used, Report& r) {
  const std::string seen = common::Cut(read);  // what the filter's reader keeps
  switch (line.form) {
    case LineForm::kExitCode:
      CheckNumber(seen, FormMin(line.form), FormMax(line.form), used, r);
      CheckExitCode(s.*line.number16, r);
      break;
    case LineForm::kNumber:
    case LineForm::kReportLevel:
    case LineForm::kByteLimit:
      CheckNumber(seen, FormMin(line.form), FormMax(line.form), used, r);
      break;
    case LineForm::kText:
    case LineForm::kSevenPlusDest:
      if (read.size() > line.width) {
        r.Warn("longer than " + Num(line.width) +
               " characters: only the first " + Num(line.width) + " are used");
      }
      break;
    case LineForm::kFlag:
      CheckChoice(seen, {"0", "1"}, "0 or 1", used, r);
      break;
    case LineForm::kUnused:
      break;
    case LineForm::kDesignator:
      CheckChoice(seen, {"0", "1", "2", "4"}, "0, 1, 2 or 4", used, r);
      break;
    case LineForm::kSevenPlusCode:
      CheckChoice(seen, {"0", "1", "2", "3"}, "0, 1, 2 or 3", used, r);
      if (s.*line.number16 != 0) CheckExitCode(s.*line.number16, r);
      break;
  }
}

// One line of the table: number, name, value used (padded to a column),
// then the text read.
std::string TableRow(int number, const char* name, const std::string& used,
                     const std::string& read) {
  char head[40];
  std::snprintf(head, sizeof head, "%2d %-22s ", number, name);
  std::string value = used;
  value.resize(std::max<std::size_t>(value.size() + 2, 14), ' ');
  return head + value + read;
}

void CheckLine(int number, const std::vector<std::string>& lines,
               const Settings& s, const common::Host& host, Report& r) {
  const ConfigLine& line = kConfigTable[number - 1];
  const std::string used = ValueUsed(line, s);
  if (static_cast<std::size_t>(number) > lines.size()) {
    r.Line(TableRow(number, line.name, used, "(no line)"));
    r.Warn("missing: the file has only " + Num(lines.size()) +
           " lines, so this one reads as empty");
    return;
  }
  const std::string& read = lines[number - 1];
  r.Line(TableRow(number, line.name, used, Quoted(read)));
  CheckForm(line, read, s, used, r);
  if (MeaningCheck meaning = Meaning(number)) meaning(s, r);
  if (line.form == LineForm::kSevenPlusDest) CheckDestination(s, host, r);
}

// Line 35, the verdict log, which a configuration of 34 lines goes without.
void CheckVerdictLog(const std::string& config_path, Report& r) {
  const LogSettings log = ReadLogSettings(config_path);
  const LogLineCheck check = CheckLogLine(log);
  r.Line(TableRow(kLogConfigLine, "VerdictLog", check.value,
                  log.line_given ? Quoted(log.line) : "(no line: no log)"));
  for (const std::string& w : check.warnings) r.Warn(w);
  for (const std::string& n : check.notes) r.Note(n);
}

// Finds and shows the configuration, line by line. Nothing when it is found
// nowhere.
std::optional<Settings> CheckConfiguration(const common::Host& host,
                                           const std::string& name, Report& r) {
  const std::string& home = host.home;
  std::optional<std::string> path = FindFile(home, name);
  std::optional<std::vector<std::string>> lines;
  if (path) lines = ReadLines(*path);
  if (!lines) {
    r.Line(name + ": not found");
    r.Warn("looked for as " + name + ", " + home + name + ", \\TPK\\" + name +
           " and \\" + name +
           ": every filter run alarms the sysop and ends with exit code 3");
    return std::nullopt;
  }
  r.Line(name + ": found as " + *path);
  Settings s = ReadSettings(*path);
  s.own_call = dos::Upper(s.own_call);  // as the filter compares it
  if (lines->size() > kLogConfigLine) {
    r.Note("the file has " + Num(lines->size()) + " lines; those after line " +
           Num(kLogConfigLine) + " are not read");
  }
  r.Line("");
  r.Line("Ln Name                   Value used    Text read");
  for (int n = 1; n <= kConfigLines; ++n) CheckLine(n, *lines, s, host, r);
  CheckVerdictLog(*path, r);
  return s;
}

// Beside the BBS on Linux, when `name` is found nowhere from here but the
// BBS's filter (m_filter in its filter directory) has its configuration:
// that configuration's name, with the filter directory made current, as the
// BBS makes it for its filter. Empty otherwise, nothing changed.
std::string FilterConfigurationFor(const common::Host& host,
                                   const std::string& name) {
  if (host.kind != common::HostKind::kLinux || host.filter_dir.empty()) {
    return "";
  }
  const std::string filter_name = ConfigurationName("m_filter");
  if (dos::EqualFold(name, filter_name) || FindFile(host.home, name)) return "";
  const std::string dir = host.filter_dir.substr(0, host.filter_dir.size() - 1);
  std::string saved;
  if (dos::GetCurrentDirectory(&saved) != dos::kOk ||
      dos::ChangeDirectory(dir) != dos::kOk) {
    return "";
  }
  if (FindFile(host.home, filter_name)) return filter_name;
  (void)dos::ChangeDirectory(saved);  // back where the check started
  return "";
}

// ---- Files and lists -------------------------------------------------------

// The counts and the warnings are those of the filter's own loaders.
void Warnings(const ListNotes& notes, Report& r) {
  for (const std::string& note : notes) r.Warn(note);
}

void CheckWordFile(const std::string& home, Report& r) {
  std::optional<std::string> path = FindFile(home, kWordFile);
  if (!path) {
    r.Line(std::string(kWordFile) + ": not found: no listed word is tested");
    return;
  }
  ListNotes notes;
  const std::vector<std::string> words = ReadWordFile(*path, &notes);
  r.Line(std::string(kWordFile) + ": found as " + *path + ", " +
         Num(words.size()) + " words (at most " + Num(kWordEntries) + ")");
  Warnings(notes, r);
}

bool Opens(const std::string& path) {
  dos::File probe;
  return probe.Open(path, dos::Access::kRead) == dos::kOk;
}

void CheckRealbad(const std::string& home, const Settings& s, Report& r) {
  const std::string path = common::Cut(home + kRealbadFile);
  if (!Opens(path)) {
    r.Line(std::string(kRealbadFile) + ": not found as " + path);
    if (s.use_realbad) {
      r.Warn("line 24 is on, but without " + std::string(kRealbadFile) +
             " no squeezed word is tested");
    }
    return;
  }
  Settings load;
  load.use_realbad = true;
  WordLists loaded;
  ListNotes notes;
  LoadRealbad(home, load, loaded, &notes);
  r.Line(std::string(kRealbadFile) + ": found as " + path + ", " +
         Num(loaded.realbad.size()) + " squeezed words (at most " +
         Num(kRealbadEntries) + ")" +
         (s.use_realbad ? "" : "; not used, since line 24 is off"));
  Warnings(notes, r);
}

void CheckStripList(const std::string& home, const Settings& s, Report& r) {
  const std::string path = common::Cut(home + kStripFile);
  if (!Opens(path)) {
    r.Line(std::string(kStripFile) + ": not found as " + path +
           ": no line is left out");
    return;
  }
  WordLists loaded;
  ListNotes notes;
  LoadStripList(home, loaded, &notes);
  r.Line(std::string(kStripFile) + ": found as " + path + ", " +
         Num(loaded.strip.size()) + " line beginnings (at most " +
         Num(kStripEntries) + ")" +
         (s.rewrite_message ? "" : "; used only when line 29 is on"));
  Warnings(notes, r);
}

void CheckWpKill(const std::string& home, Report& r) {
  const std::string path = common::Cut(home + kWpKillFile);
  std::optional<std::vector<std::string>> lines = ReadLines(path);
  if (!lines) {
    r.Line(std::string(kWpKillFile) + ": not found as " + path +
           ": no white-pages update is redirected");
    return;
  }
  r.Line(std::string(kWpKillFile) + ": found as " + path + ", " +
         Num(lines->size()) + " areas");
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    if (line.empty()) {
      r.Warn("line " + Num(i + 1) +
             " is empty: like \"*\", it redirects every white-pages update");
    } else if (line.size() > kListLineWidth) {
      r.Warn("line " + Num(i + 1) + " is longer than " + Num(kListLineWidth) +
             " characters: the rest is not read");
    }
  }
}

// A list that is only counted: noswapp.lst, permit.to. Tells whether it was
// found.
bool CheckPlainList(const std::string& home, const char* name,
                    const char* entries, const char* when_missing, Report& r) {
  const std::string path = common::Cut(home + name);
  std::optional<std::vector<std::string>> lines = ReadLines(path);
  if (!lines) {
    r.Line(std::string(name) + ": not found as " + path + ": " + when_missing);
    return false;
  }
  r.Line(std::string(name) + ": found as " + path + ", " + Num(lines->size()) +
         " " + entries);
  return true;
}

void CheckSwapLists(const std::string& home, const Settings& s, Report& r) {
  bool found = CheckPlainList(home, kNoSwapFile, "protected areas",
                              "no area is protected", r);
  if (s.swap_check && !found) {
    r.Warn("line 32 is on, but without " + std::string(kNoSwapFile) +
           " every bulletin passes the swap check");
  }
  CheckPlainList(home, kPermitFile, "addressees",
                 "no addressee is exempt from the swap check", r);
}

// A file that is only looked for.
void CheckPresent(const std::string& label, const std::string& path,
                  const std::string& when_missing, Report& r) {
  dos::File probe;
  if (probe.Open(path, dos::Access::kRead) == dos::kOk) {
    r.Line(label + ": found as " + path);
  } else {
    r.Line(label + ": not found as " + path + ": " + when_missing);
  }
}

void CheckCounters(const std::string& home, const Settings& s, Report& r) {
  for (const CounterFile& counter : kCounterFiles) {
    if (!(s.*counter.on)) continue;
    CheckPresent(counter.name, common::Cut(home + counter.name),
                 "made with the first message counted", r);
  }
}

// The import file in the BBS home, where the alarm of a missing
// configuration goes, and whom it is addressed to.
void CheckAlarmFile(const common::Host& host, Report& r) {
  CheckPresent("Import file for the alarm", host.import_file,
               "made by the alarm", r);
  r.Note("the alarm of a missing configuration is addressed to " + host.sysop +
         (host.kind == common::HostKind::kLinux
              ? " (the sysop that fbb.conf names)"
              : ""));
  if (!dos::Resolve(host.import_file).parent_exists) {
    r.Warn(
        "its directory does not exist: a missing configuration could not "
        "alarm the sysop (FBB names the BBS home)");
  }
}

// Beside the BBS on Linux "SYSOP" is nobody's callsign: a report to it
// shows only in the BBS's list of all messages, never among the sysop's new
// ones.
void CheckSysopRecipient(const common::Host& host, const Settings& s,
                         Report& r) {
  if (host.kind != common::HostKind::kLinux || host.sysop == "SYSOP") return;
  std::string_view rest = s.report_to;
  while (!rest.empty()) {
    const std::string_view item = common::Before(rest, ',');
    if (dos::Upper(item) == "SYSOP") {
      r.Note(
          "line 9 sends reports to SYSOP, which is nobody's callsign on "
          "this BBS: they show only in its list of all messages. fbb.conf "
          "names the sysop " +
          host.sysop +
          "; name that callsign in line 9 for the reports to arrive "
          "among the sysop's new messages");
      return;
    }
    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
  }
}

// The size of a record of the message directory, and what it belongs to:
// the layout the programs read, which must be the one the BBS writes.
std::string RecordSizeLine(const common::Host& host) {
  const std::size_t size = host.layout.record_size;
  std::string whose = "the DOS layout";
  if (host.kind == common::HostKind::kLinux) {
    whose = size == common::WideRecordLayout().record_size
                ? "the BBS on Linux, built for a 64-bit machine"
                : "the BBS on Linux, built for a 32-bit machine";
  }
  return "Message directory records: " + Num(size) + " bytes (" + whose + ")";
}

// A message directory that is no whole number of the records read here was
// written by a BBS with another layout (a 32-bit BBS beside 64-bit programs,
// say): every field would be read at the wrong place.
void CheckRecordSize(const common::Host& host, Report& r) {
  dos::File file;
  if (file.Open(host.dirmes, dos::Access::kRead) != dos::kOk) return;
  std::int64_t bytes = 0;
  const int got = file.Size(&bytes);
  (void)file.Close();  // opened for reading only: nothing can be lost
  if (got != dos::kOk) return;
  const auto size = static_cast<std::int64_t>(host.layout.record_size);
  if (bytes % size == 0) {
    const std::int64_t n = bytes / size;
    r.Line("    " + Num(n) + (n == 1 ? " record of " : " records of ") +
           Num(size) + " bytes");
    return;
  }
  std::string warning = "its size, " + Num(bytes) +
                        " bytes, is no whole number of " + Num(size) +
                        "-byte records: the BBS writes another layout than " +
                        "the programs read";
  for (const common::RecordLayout& other :
       {common::DosRecordLayout(), common::WideRecordLayout()}) {
    const auto o = static_cast<std::int64_t>(other.record_size);
    if (o == size || bytes % o != 0) continue;
    warning += " (" + Num(bytes / o) + " records of " + Num(o) + " bytes";
    // Only the BBS on Linux can be told its layout; DOS's is 194 bytes.
    if (host.kind == common::HostKind::kLinux) {
      warning += ": FBBRECORDS=" + Num(o) + " reads them";
    }
    warning += ")";
  }
  r.Warn(warning);
}

// Line 31 naming the BBS's import file: every copy would come back as a new
// bulletin, be filtered, held and copied again, without end.
void CheckPartCopyLoop(const common::Host& host, const Settings& s, Report& r) {
  if (!s.PartCopyOn() || s.PartCopyToDirectory() ||
      !IsBbsImportFile(host, s, s.seven_plus_dest)) {
    return;
  }
  r.Error("line 31 names the BBS's import file " + s.seven_plus_dest +
          ": each part copied there would come back as a new bulletin, be "
          "filtered, held and copied again without end, so the filter copies "
          "nothing there. Name a file of its own instead, such as " +
          common::Cut(host.home + "7plus.in"));
}

// Line 34 acts on 7plus content, which the filter finds by its start lines
// only while line 31 copies the parts.
void CheckSevenPlusSeen(const Settings& s, Report& r) {
  if (s.seven_plus_exit_code == 0 || s.PartCopyOn()) return;
  r.Warn("line 34 gives exit code " + Num(s.seven_plus_exit_code) +
         " for 7plus content, but line 31 is off: the filter looks for no "
         "7plus start line and such bulletins pass (only a binary marker is "
         "seen); name a file or a directory in line 31");
}

// Which layout of the BBS the programs take, from which fbb.conf, and why.
void ShowLayout(const common::HostChoice& choice, Report& r) {
  if (choice.host.kind == common::HostKind::kLinux) {
    r.Line("BBS layout: Linux, from " + choice.fbb_conf + " (" + choice.reason +
           ")");
  } else {
    r.Line("BBS layout: DOS, below " + choice.host.home + " (" + choice.reason +
           ")");
  }
}

void CheckFiles(const common::Host& host, const Settings& s, Report& r) {
  CheckPartCopyLoop(host, s, r);
  CheckSevenPlusSeen(s, r);
  r.Line("");
  r.Line("Files and lists");
  CheckWordFile(host.home, r);
  CheckRealbad(host.home, s, r);
  CheckStripList(host.home, s, r);
  CheckWpKill(host.home, r);
  CheckSwapLists(host.home, s, r);
  CheckPresent(kBannerFile, kBannerFile, "reports show the boxed banner", r);
  if (!s.import_file.empty()) {
    CheckPresent("Import file (line 11)", s.import_file,
                 "made by the first report", r);
  }
  CheckPresent("Message directory", host.dirmes,
               "no title, BID or @ field is read for any message", r);
  CheckRecordSize(host, r);
  CheckCounters(host.home, s, r);
}

}  // namespace

int RunConfigCheck(const std::string& program_path,
                   const dos::Environment& env) {
  Report r;
  const common::HostChoice choice = common::ChooseHost(env);
  const common::Host& host = choice.host;
  std::string current;
  if (dos::GetCurrentDirectory(&current) != dos::kOk) current = "(unknown)";
  r.Line("TELVANIX configuration check");
  r.Line("BBS home (FBB): " + host.home);
  ShowLayout(choice, r);
  std::string name = ConfigurationName(common::Cut(program_path, 80));
  const std::string filter_name = FilterConfigurationFor(host, name);
  if (!filter_name.empty()) {
    // Run under another name (telvanix) from elsewhere: the run the BBS
    // makes reads the BBS's filter's configuration, from its directory.
    // Named as the host names them: the directory is a host path.
    const std::string dir =
        host.filter_dir.substr(0, host.filter_dir.size() - 1);
    r.Note(name + " is found nowhere, but the BBS's filter " + dir +
           "/m_filter reads " + dir + "/" + filter_name +
           ": that one is checked, from " + dir +
           ", as the BBS runs its filter");
    name = filter_name;
    (void)dos::GetCurrentDirectory(&current);
  }
  r.Line("Current directory: " + current);
  r.Line(RecordSizeLine(host));
  try {
    std::optional<Settings> settings = CheckConfiguration(host, name, r);
    if (settings) {
      CheckFiles(host, *settings, r);
      CheckSysopRecipient(host, *settings, r);
    }
    CheckAlarmFile(host, r);
  } catch (const dos::Fatal& error) {
    r.Warn("a file could not be read: DOS error " + Num(error.code()));
  }
  r.Line("");
  if (r.errors() != 0) {
    r.Line(Num(r.errors()) + (r.errors() == 1 ? " error" : " errors") +
           " and " + Num(r.warnings()) +
           (r.warnings() == 1 ? " warning" : " warnings") + ", shown above.");
  } else if (r.warnings() == 0) {
    r.Line("No warnings.");
  } else {
    r.Line(Num(r.warnings()) + (r.warnings() == 1 ? " warning" : " warnings") +
           ", shown above.");
  }
  return r.warnings() == 0 && r.errors() == 0 ? 0 : 1;
}

}  // namespace filter
