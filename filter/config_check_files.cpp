// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration check's files and lists.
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

namespace filter::config_check {

namespace {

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
  r.Line(std::string(kWordFile) + ": found as " + r.Path(*path) + ", " +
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
    r.Line(std::string(kRealbadFile) + ": not found as " + r.Path(path));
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
  r.Line(std::string(kRealbadFile) + ": found as " + r.Path(path) + ", " +
         Num(loaded.realbad.size()) + " squeezed words (at most " +
         Num(kRealbadEntries) + ")" +
         (s.use_realbad ? "" : "; not used, since line 24 is off"));
  Warnings(notes, r);
}

void CheckStripList(const std::string& home, const Settings& s, Report& r) {
  const std::string path = common::Cut(home + kStripFile);
  if (!Opens(path)) {
    r.Line(std::string(kStripFile) + ": not found as " + r.Path(path) +
           ": no line is left out");
    return;
  }
  WordLists loaded;
  ListNotes notes;
  LoadStripList(home, loaded, &notes);
  r.Line(std::string(kStripFile) + ": found as " + r.Path(path) + ", " +
         Num(loaded.strip.size()) + " line beginnings (at most " +
         Num(kStripEntries) + ")" +
         (s.rewrite_message ? "" : "; used only when line 29 is on"));
  Warnings(notes, r);
}

void CheckWpKill(const std::string& home, Report& r) {
  const std::string path = common::Cut(home + kWpKillFile);
  std::optional<std::vector<std::string>> lines = ReadLines(path);
  if (!lines) {
    r.Line(std::string(kWpKillFile) + ": not found as " + r.Path(path) +
           ": no white-pages update is redirected");
    return;
  }
  r.Line(std::string(kWpKillFile) + ": found as " + r.Path(path) + ", " +
         Num(lines->size()) + " areas");
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    if (line.empty()) {
      r.Warn("line " + Num(i + 1) +
             " is empty: like \"*\", it redirects every white-pages update");
    } else if (line.size() > kListLineWidth) {
      r.Warn("line " + Num(i + 1) + " is longer than " + Num(kListLineWidth) +
             " characters: the rest is not read");
    } else if (line.starts_with('#')) {
      r.Warn("line " + Num(i + 1) + ", " + Quoted(line) +
             ", begins with \"#\": the list has no comments, so it is read "
             "as an area");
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
    r.Line(std::string(name) + ": not found as " + r.Path(path) + ": " +
           when_missing);
    return false;
  }
  r.Line(std::string(name) + ": found as " + r.Path(path) + ", " +
         Num(lines->size()) + " " + entries);
  for (std::size_t i = 0; i < lines->size(); ++i) {
    if ((*lines)[i].starts_with('#')) {
      r.Warn("line " + Num(i + 1) + ", " + Quoted((*lines)[i]) +
             ", begins with \"#\": the list has no comments, so it is read "
             "as an entry");
    }
  }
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

// The banner file, looked for as the reports look for it.
void CheckBanner(const std::string& config_dir, Report& r) {
  dos::File probe;
  if (const std::optional<std::string> at = OpenBanner(config_dir, &probe)) {
    r.Line(std::string(kBannerFile) + ": found as " + r.Path(*at));
    return;
  }
  std::string places;
  for (const std::string& place : BannerPlaces(config_dir)) {
    places += (places.empty() ? "" : " nor as ") + r.Path(place);
  }
  r.Line(std::string(kBannerFile) + ": not found as " + places +
         ": reports show the boxed banner");
}

// A file that is only looked for.
void CheckPresent(const std::string& label, const std::string& path,
                  const std::string& when_missing, Report& r) {
  dos::File probe;
  if (probe.Open(path, dos::Access::kRead) == dos::kOk) {
    r.Line(label + ": found as " + r.Path(path));
  } else {
    r.Line(label + ": not found as " + r.Path(path) + ": " + when_missing);
  }
}

void CheckCounters(const std::string& home, const Settings& s, Report& r) {
  for (const CounterFile& counter : kCounterFiles) {
    if (!(s.*counter.on)) continue;
    CheckPresent(counter.name, common::Cut(home + counter.name),
                 "made with the first message counted", r);
  }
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

}  // namespace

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

// Which layout of the BBS the programs take, from which fbb.conf, and why.
void ShowLayout(const common::HostChoice& choice, Report& r) {
  r.Line(common::LayoutLine(choice));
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
  CheckBanner(host.config_dir, r);
  if (!s.import_file.empty()) {
    CheckPresent("Import file (line 11)", s.import_file,
                 "made by the first report", r);
  }
  CheckPresent("Message directory", host.dirmes,
               "no title, BID or @ field is read for any message", r);
  CheckRecordSize(host, r);
  CheckCounters(host.home, s, r);
}

}  // namespace filter::config_check
