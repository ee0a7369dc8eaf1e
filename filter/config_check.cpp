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

#include "common/arguments.h"
#include "common/host.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "common/usage.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/upper_case.h"
#include "filter/config.h"
#include "filter/config_check_parts.h"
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

namespace config_check {

// Checks the filter's configuration as a run would use it, prints the findings and returns an exit
// code that tells errors from warnings. RunConfigCheck works out the host, picks the configuration
// and has CheckConfiguration go through its lines, then hands the resulting settings to the file
// checks. The raw lines and the parsed Settings travel side by side, so that a row can show the
// text read next to the value used. Findings go into one Report, whose counts decide the closing
// line and the result.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  return common::ReadTextLines(path, kReadLimit);
}

namespace {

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
  // Tested on the low byte: 256 becomes 0 here and gets both this warning and the one above.
  if (seen == 0) {
    r.Warn("exit code 0 lets the message pass: this rejection has no effect");
  } else if (seen > 3) {
    r.Warn(
        "the BBS on Linux (xfbbd) acts only on 1 (kill), 2 (archive) and "
        "3 (hold): exit code " +
        Num(seen) + " lets the message pass");
  }
  // A fact of the BBS, not of the configuration: beside the BBS on Linux
  // only 2 and 3 keep a message, and both are run-time errors' codes too.
  for (const RuntimeError& e : kRuntimeErrors) {
    if (e.code != seen) continue;
    // Several configuration lines can lead here with the same code, and the remark depends on the
    // code alone, hence NoteOnce.
    r.NoteOnce(Num(seen) + " is also the exit code of \"" +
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
  // No recipient at all is no fault of this line; CheckReportLevel warns about it when reports are
  // chosen.
  if (s.report_to.empty()) return;
  std::string_view rest = s.report_to;
  while (true) {
    // Takes the text up to the next comma, or the whole rest when there is none. "A,,B" gives "A",
    // an empty item and "B".
    std::string_view item = common::Before(rest, ',');
    if (item.empty()) {
      r.Warn("an empty recipient: a report is addressed to nobody");
    } else if (item.find(' ') != std::string_view::npos) {
      r.Warn("recipient " + Quoted(item) +
             " holds a space, which is kept as part of the callsign");
    }
    // Equal sizes mean that no comma was left, so this was the last item. For "A," the sizes are 1
    // and 2, so the loop goes round once more and reports the empty item behind the comma.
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
  // A copy, because OpenReportFile may put another name in it; comparing it with the configured
  // name afterwards shows whether the report would go elsewhere.
  std::string file = s.import_file;
  const int rc = OpenReportFile(s, probe, &file, &out);
  if (rc == dos::kPathNotFound) {
    r.Warn("its directory does not exist: no report can be written");
  } else if (rc != dos::kOk) {
    // Names `file` and not the configured name, since the open that failed may have been for the
    // replacement.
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
  // Independent of the range test above, so a level outside 0 to 31 can bring both warnings.
  if (s.report_level != 0 && s.report_to.empty()) {
    r.Warn("reports are chosen, but line 9 names no recipient: none is sent");
  }
}

// What the first 7plus part of a message would meet, asked of the part
// copy's own opening with the writes recorded.
// A file the BBS imports is the error of CheckPartCopyLoop.
void CheckDestination(const Settings& s, const common::Host& host, Report& r) {
  // With the part copy off there is no destination to open, whatever the line holds.
  if (!s.PartCopyOn()) return;
  RecordingEffects probe;
  // The name passed in is a sample of a part's file name, there so that the opening has something
  // to work with.
  const PartTarget target = OpenPartTarget(s, host, probe, "TELVANIX.P01");
  if (target.out || target.own_import) return;
  // Comes before the other errors because this one ends the filter run, while those lose just the
  // copy and leave the message to be judged.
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
  // Lines without a further check give nullptr, which CheckLine tests before calling. The numbers
  // are line numbers of the configuration, so they must move with kConfigTable. The 7plus
  // destination is not here because its check also needs the host.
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
  // The order matters: with the check off the table flags are not looked at, and the full table is
  // named ahead of the short one when both flags are set.
  if (!s.designator_check) return "off";
  if (s.full_designator_table) return "check, full table";
  if (s.short_designator_table) return "check, short table";
  return "check";
}

std::string ReportLevelValue(const Settings& s) {
  std::string kinds;
  auto add = [&kinds](bool on, const char* kind) {
    if (!on) return;
    // The comma goes in front of a kind only when another stands before it: swap and words alone
    // give "swapped @ fields, words".
    if (!kinds.empty()) kinds += ", ";
    kinds += kind;
  };
  // Goes by the separate report flags and not by the bits of the level, so the row names the kinds
  // that the settings really have switched on.
  add(s.report_seven_plus, "7plus limits");
  add(s.report_swap, "swapped @ fields");
  add(s.report_duplicate, "duplicates");
  add(s.report_few_lines, "too few lines");
  add(s.report_words, "words");
  return Num(s.report_level) + " (" + (kinds.empty() ? "none" : kinds) + ")";
}

std::string ValueUsed(const ConfigLine& line, const Settings& s) {
  // The form tells which member pointer of the table entry is used: number16, number32, text or
  // flag. A form paired with the wrong pointer here would show another setting or read through one
  // that is not set.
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
  // The same cut and parse as ParseNumber, done again because ParseNumber gives nothing for both
  // kinds of failure, while the sysop should learn which one it was. With a range of 0 to 255,
  // "abc" gets the first warning and "300" the second.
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
    // The whole word must match, although the filter goes by the first character. A flag line "10"
    // therefore gets a warning that shows how it is read, while "1 comment" passes.
    if (word == choice) return;
  }
  // Both an empty line and one that begins with a space give an empty word, so `seen` is tested
  // first to tell them apart.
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
      // Gets the value in the settings and not the text, so a fallback that replaced a bad number
      // is checked too.
      CheckExitCode(s.*line.number16, r);
      break;
    case LineForm::kNumber:
    case LineForm::kReportLevel:
    case LineForm::kByteLimit:
      CheckNumber(seen, FormMin(line.form), FormMax(line.form), used, r);
      break;
    case LineForm::kText:
    case LineForm::kSevenPlusDest:
      // Measures `read`, not `seen`: the cut above may already have shortened `seen`, which would
      // hide the excess.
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
      // Code 0 means "off" on this line, so CheckExitCode, which would warn that a rejection has
      // no effect, is left out for it.
      if (s.*line.number16 != 0) CheckExitCode(s.*line.number16, r);
      break;
  }
}

// One line of the table: number, name, value used (padded to a column),
// then the text read.
std::string TableRow(int number, const char* name, const std::string& used,
                     const std::string& read) {
  // A row head takes 26 characters (2 + 1 + 22 + 1) and the terminator; snprintf cuts a name too
  // long for the buffer.
  char head[40];
  std::snprintf(head, sizeof head, "%2d %-22s ", number, name);
  std::string value = used;
  // Pads to 14 columns but keeps at least two spaces: "off" is filled up to 14, while a value of
  // 20 characters becomes 22 and pushes the text read to the right.
  value.resize(std::max<std::size_t>(value.size() + 2, 14), ' ');
  return head + value + read;
}

void CheckLine(int number, const std::vector<std::string>& lines,
               const Settings& s, const common::Host& host, Report& r) {
  // The table counts from 0 and the configuration from 1, so `number` must lie between 1 and
  // kConfigLines.
  const ConfigLine& line = kConfigTable[number - 1];
  const std::string used = ValueUsed(line, s);
  // A missing line still shows the value used, which comes from reading it as empty. It gets this
  // one warning and skips the checks of form and meaning, which would only complain about the same
  // gap again.
  if (static_cast<std::size_t>(number) > lines.size()) {
    r.Line(TableRow(number, line.name, used, "(no line)"));
    r.Warn("missing: the file has only " + Num(lines.size()) +
           " lines, so this one reads as empty");
    return;
  }
  const std::string& read = lines[number - 1];
  // The row is written before the checks run, so that their warnings stand below the line they
  // belong to.
  r.Line(TableRow(number, line.name, used, Quoted(read)));
  CheckForm(line, read, s, used, r);
  if (MeaningCheck meaning = Meaning(number)) meaning(s, r);
  if (line.form == LineForm::kSevenPlusDest) CheckDestination(s, host, r);
}

// Line 35, the verdict log, which a configuration of 34 lines goes without.
void CheckVerdictLog(const std::string& config_path, Report& r) {
  // The log's line is not part of Settings, so it is read from the file separately, by its path.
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
  std::optional<std::string> path = FindFile(home, name, host.config_dir);
  std::optional<std::vector<std::string>> lines;
  if (path) lines = ReadLines(*path);
  // Also true when the file was found but its lines could not be read; that case is reported as
  // not found too.
  if (!lines) {
    r.Line(name + ": not found");
    std::string places;
    const std::vector<std::string> all = Places(home, name, host.config_dir);
    for (std::size_t i = 0; i < all.size(); ++i) {
      // The first name gets no separator, the last one " and ", the others a comma: four places
      // read "a, b, c and d".
      places += (i == 0 ? "" : i + 1 == all.size() ? " and " : ", ") + all[i];
    }
    r.Error("looked for as " + places +
            ": every filter run alarms the sysop and ends with exit code 3");
    return std::nullopt;
  }
  r.Line(name + ": found as " + r.Path(*path));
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
  // Nothing is switched when the name already is the filter's own or when its file can be found
  // from here: the configuration asked for goes first.
  if (dos::EqualFold(name, filter_name) ||
      FindFile(host.home, name, host.config_dir)) {
    return "";
  }
  // filter_dir ends in a separator, which is dropped here: "x/filter/" becomes "x/filter". The
  // test for an empty name above keeps size() - 1 from wrapping round.
  const std::string dir = host.filter_dir.substr(0, host.filter_dir.size() - 1);
  std::string saved;
  // The old directory is saved before the change, and if saving fails the change is not tried, so
  // there is always a way back.
  if (dos::GetCurrentDirectory(&saved) != dos::kOk ||
      dos::ChangeDirectory(dir) != dos::kOk) {
    return "";
  }
  // On success the filter directory stays current on purpose: the checks that follow then resolve
  // relative names as the BBS's filter would.
  if (FindFile(host.home, filter_name)) return filter_name;
  (void)dos::ChangeDirectory(saved);  // back where the check started
  return "";
}

}  // namespace

}  // namespace config_check

int RunConfigCheck(const std::vector<std::string>& args,
                   const dos::Environment& env) {
  using namespace config_check;
  const std::string program_path(common::Argument(args, 0));
  const std::string_view option = common::Argument(args, 2);
  // A wrong option ends the check here, before a Report exists or the directory can change.
  if (!option.empty() && option != "--quiet") {
    dos::ConsoleLine("usage: " + std::string(dos::LastComponent(program_path)) +
                     " --check [--quiet]");
    return common::kUsageError;
  }
  Report r(option == "--quiet");
  const common::HostChoice choice = common::ChooseHost(env);
  const common::Host& host = choice.host;
  std::string current;
  // Not knowing the current directory does not stop the check; it is merely shown as unknown.
  if (dos::GetCurrentDirectory(&current) != dos::kOk) current = "(unknown)";
  r.Line("TELVANIX configuration check");
  r.SetLayout(host.kind);
  r.Line("BBS home (FBB): " + r.Path(host.home));
  ShowLayout(choice, r);
  std::string name = ConfigurationName(common::Cut(program_path, 80));
  // Must come before the current directory is printed, because this call may change it.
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
    // From here on the check is about the filter's configuration, and the directory is asked for
    // again because it has changed.
    name = filter_name;
    (void)dos::GetCurrentDirectory(&current);
  }
  r.Line("Current directory: " + r.Path(current));
  r.Line(RecordSizeLine(host));
  // A DOS error thrown by one of the checks skips the rest of this block but not the summary
  // below, so the rows already shown still get their closing line and an exit code.
  try {
    std::optional<Settings> settings = CheckConfiguration(host, name, r);
    // Without a configuration there are no settings to check files against. The alarm file is
    // checked either way, since a run without a configuration is the one that alarms the sysop.
    if (settings) {
      CheckFiles(host, *settings, r);
      CheckSysopRecipient(host, *settings, r);
    }
    CheckAlarmFile(host, r);
  } catch (const dos::Fatal& error) {
    r.Warn("a file could not be read: DOS error " + Num(error.code()));
  }
  r.Line("");
  // Errors take precedence: one error and two warnings print "1 error and 2 warnings, shown
  // above." and return kCheckErrors. kCheckWarnings is returned only when there are no errors.
  if (r.errors() != 0) {
    r.End(Num(r.errors()) + (r.errors() == 1 ? " error" : " errors") + " and " +
          Num(r.warnings()) + (r.warnings() == 1 ? " warning" : " warnings") +
          ", shown above.");
  } else if (r.warnings() == 0) {
    r.End("No warnings.");
  } else {
    r.End(Num(r.warnings()) + (r.warnings() == 1 ? " warning" : " warnings") +
          ", shown above.");
  }
  if (r.errors() != 0) return kCheckErrors;
  return r.warnings() != 0 ? kCheckWarnings : 0;
}

}  // namespace filter
