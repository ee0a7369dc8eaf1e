// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/status.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/fbb_conf.h"
#include "common/held_header.h"
#include "common/hold_area.h"
#include "common/part_file.h"
#include "common/plain_name.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/upper_case.h"
#include "hold/age_clock.h"
#include "hold/age_limit.h"
#include "hold/directories.h"
#include "hold/old_files.h"

namespace hold {

namespace {

// How many lines from the end of the decoder's result file are shown.
constexpr std::size_t kResultLines = 10;

struct Part {
  std::string name;
  int number = 0;
  std::int64_t time = 0;                  // on the age clock
  std::optional<common::PartName> start;  // its first line, a start line
};

// The parts of one file in the part store, by their common base name.
struct Assembly {
  // Never empty in the map ReadPartStore returns, since an entry is made only when a part is about
  // to be added. AddAssemblyLines relies on that when it takes front().
  std::vector<Part> parts;
  // Stays 0 while no part has shown a readable start line; the missing parts cannot be worked out
  // then.
  int total = 0;
  std::string file_name;
};

struct Held {
  std::string name;
  std::int64_t time = 0;
  common::HeldHeader header;
  std::vector<std::string> start_lines;  // as they stand in the body
  // Each start line as the first pass reads it, in the same order.
  std::vector<common::PartName> starts;
  int error = 0;               // the DOS error that kept it from being read
  std::size_t lost_bytes = 0;  // of its text, overwritten by the BBS
};

// Splits at runs of spaces only, so a tab stays inside its word.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    // Trailing spaces bring i and j to the end together; without the test they would add an empty
    // word.
    if (j > i) words.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// The part number of a part file name NAME.Pnn (two hex digits), or 0.
int PartNumber(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || name.size() != dot + 4 ||
      (name[dot + 1] != 'P' && name[dot + 1] != 'p')) {
    return 0;
  }
  int n = 0;
  for (char c : name.substr(dot + 2)) {
    const char u = dos::Upper(c);
    if (u >= '0' && u <= '9') {
      n = n * 16 + (u - '0');
    } else if (u >= 'A' && u <= 'F') {
      n = n * 16 + (u - 'A' + 10);
    } else {
      return 0;
    }
  }
  return n;
}

// The lines of a text file, up to `limit` of them (all with 0); none when
// the file cannot be opened.
std::vector<std::string> ReadLines(const std::string& path,
                                   std::size_t limit = 0) {
  return common::ReadTextLines(path, common::kShortStringMax, limit)
      .value_or(std::vector<std::string>());
}

Held ReadHeld(const HoldArea& area, const dos::FindEntry& entry) {
  Held held;
  held.name = entry.name;
  held.time = AgeClock(entry.time);
  dos::File file;
  // The whole name, however long: the view shows every held message, also
  // one the passes cannot take.
  held.error = file.Open(area.mail_dir + entry.name, dos::Access::kRead,
                         dos::Links::kRefuse);
  if (held.error != dos::kOk) return held;
  try {
    common::TextReader reader(file);
    held.header = common::ReadHeldHeader(reader, area.held);
    common::HeldBodyReader body(reader, area.held);
    std::string line;
    while (body.NextLine(&line)) {
      if (common::IsStartLine(line)) {
        held.start_lines.push_back(line);
        held.starts.push_back(common::PartFileName(line));
      }
    }
    held.lost_bytes = body.lost_bytes();
  } catch (const dos::Fatal& e) {
    held.error = e.code();
  }
  (void)file.Close();  // opened for reading only
  return held;
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A span of time as a sysop reads it, to the hour.
std::string Span(std::int64_t seconds) {
  // A file dated ahead of the clock has a negative age and is shown as 0 minutes old.
  if (seconds < 0) seconds = 0;
  // 183900 seconds are 2 days with 11100 left over, which makes 3 hours; the last 300 seconds are
  // dropped, giving "2 days 3 hours".
  const std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t hours = seconds % kSecondsPerDay / 3600;
  if (days == 0 && hours == 0) {
    return Plural(seconds / 60, "minute", "minutes");
  }
  if (days == 0) return Plural(hours, "hour", "hours");
  return Plural(days, "day", "days") +
         (hours ? " " + Plural(hours, "hour", "hours") : "");
}

// When the age pass erases a file written at `time`.
std::string Erasing(std::int64_t time, std::int64_t now,
                    std::optional<std::int16_t> limit) {
  if (!limit) return "the age limit is not known";
  // Has to come before TooOld, which would take a limit of 0 as a real one and call every file
  // older than `now` due.
  if (*limit <= 0)
    return "never erased by age (age limit " + std::to_string(*limit) + ")";
  if (TooOld(time, now, *limit)) return "due: the next tansik run erases it";
  // A file exactly at the limit is still kept, hence the + 1. Written 3 days ago under a limit of
  // 30, it has 27 days and 1 second to go, shown as "27 days".
  return "erased by the first tansik run after " +
         Span(time + *limit * kSecondsPerDay - now + 1) + " from now";
}

std::string Listed(const std::vector<int>& numbers) {
  std::string s;
  for (int n : numbers) s += (s.empty() ? "" : ", ") + std::to_string(n);
  return s;
}

std::string Shown(const std::string& s) { return s.empty() ? "(none)" : s; }

// What a start line of a held message announces, as the first pass reads
// it; a line that names no file says which part file its part goes to.
std::string Carried(const common::PartName& p) {
  if (p.text_mode) {
    return p.named.empty() ? "a text part that names no file"
                           : p.named + " (text)";
  }
  std::string s = (p.named.empty() ? "a file it does not name," : p.named) +
                  " part " + std::to_string(p.part_number) + " of " +
                  std::to_string(p.total);
  if (p.named.empty()) s += " into the part file " + p.file_name;
  return s;
}

}  // namespace

std::optional<std::int16_t> CronAgeLimit(const common::Host& host,
                                         const dos::Environment& env) {
  std::vector<std::string> places = {
      common::Cut(host.home + "system\\CRON.SYS")};
  if (host.kind == common::HostKind::kLinux) {
    if (std::optional<common::FbbConf> conf =
            common::FbbConf::Read(common::FbbConfPath(env))) {
      if (std::optional<std::string> dir = conf->Value("config")) {
        places.insert(places.begin(), *dir + "/cron.sys");
      }
    }
  }
  for (const std::string& place : places) {
    for (const std::string& line : ReadLines(place)) {
      const std::vector<std::string> words = Words(line);
      if (words.size() < 3 || dos::Upper(words[0]) != "X") continue;
      const std::string program = dos::Upper(dos::LastComponent(words[1]));
      if (!program.starts_with("TANSIK")) continue;
      return AgeLimit(words.back());
    }
  }
  return std::nullopt;
}

namespace {

using Assemblies = std::map<std::string, Assembly>;

// The part store, file by file. Like the passes, the view takes plain names
// only, so that it shows what they take.
Assemblies ReadPartStore(const HoldArea& area) {
  Assemblies assemblies;
  for (const dos::FindEntry& e : common::PlainFileEntries(
           common::Cut(area.part_dir + common::kAnyPartPattern))) {
    // The names the age pass erases, by the same rule (NAME.P00 among
    // them, which a part number of 0 or 256 gives).
    if (!common::IsSevenPlusPartName(e.name)) continue;
    const int number = PartNumber(e.name);
    Part part;
    part.name = e.name;
    part.number = number;
    part.time = AgeClock(e.time);
    const std::vector<std::string> first =
        ReadLines(common::Cut(area.part_dir + e.name), 1);
    if (!first.empty() && common::IsStartLine(first[0])) {
      part.start = common::PartFileName(first[0]);
    }
    Assembly& a = assemblies[dos::Upper(common::Before(e.name, '.'))];
    if (part.start && part.start->total > a.total) {
      a.total = part.start->total;
      a.file_name = part.start->named;
    }
    a.parts.push_back(part);
  }
  return assemblies;
}

void AddAssemblyLines(const std::string& base, const Assembly& a,
                      const std::set<std::string>& fed, std::int64_t now,
                      std::optional<std::int16_t> limit,
                      std::vector<std::string>* out) {
  // A part file that the next run's first pass appends a held message's
  // part to is new again when the age pass comes to it.
  const auto is_fed = [&](const Part& p) {
    return fed.count(dos::Upper(p.name)) != 0;
  };
  std::vector<int> present, missing;
  const Part* oldest = &a.parts.front();
  for (const Part& p : a.parts) {
    present.push_back(p.number);
    if (p.time < oldest->time) oldest = &p;
  }
  for (int n = 1; n <= a.total; ++n) {
    bool have = false;
    for (int p : present) have = have || p == n;
    if (!have) missing.push_back(n);
  }
  std::string head = "  " + (a.file_name.empty() ? base : a.file_name) + ": ";
  if (a.total > 0) {
    head += "parts " + Listed(present) + " of " + std::to_string(a.total) +
            " present; " +
            (missing.empty() ? "none missing" : "missing " + Listed(missing));
  } else {
    head += "parts " + Listed(present) +
            " present; the total is not known (no start line read)";
  }
  out->push_back(head);
  if (missing.empty() && a.total > 0) {
    out->push_back(
        "    all parts are here: the next tansik run has the "
        "decoder assemble it");
  } else if (!missing.empty() &&
             std::find(missing.begin(), missing.end(), 1) != missing.end()) {
    out->push_back("    without part 1 the decoder is not started for it");
  }
  out->push_back("    oldest part " + oldest->name + ", " +
                 Span(now - oldest->time) + " old: " +
                 (is_fed(*oldest) ? "the next tansik run first copies a held "
                                    "message's part into it, which makes it "
                                    "new"
                                  : Erasing(oldest->time, now, limit)));
  // The age pass erases every part past the limit, not the oldest alone.
  std::string also;
  for (const Part& p : a.parts) {
    if (&p == oldest || is_fed(p) || !limit || *limit <= 0 ||
        !TooOld(p.time, now, *limit)) {
      continue;
    }
    also += (also.empty() ? "" : ", ") + p.name;
  }
  if (!also.empty()) {
    out->push_back("    due as well: the next tansik run erases " + also);
  }
}

std::vector<Held> ReadHeldMessages(const HoldArea& area) {
  std::vector<Held> held;
  // This order, waiting before taken before kept, is also the order of the report's message list.
  std::vector<std::string> patterns = {common::kWaitingHeldPattern,
                                       common::kTakenHeldPattern};
  // The same condition as in EraseOldFiles, so kept messages are listed where the age pass looks
  // for them.
  if (area.keeps_released) patterns.push_back(common::kKeptHeldPattern);
  for (const std::string& pattern : patterns) {
    for (const dos::FindEntry& e :
         common::PlainFileEntries(common::Cut(area.mail_dir + pattern))) {
      held.push_back(ReadHeld(area, e));
    }
  }
  return held;
}

std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dos::Upper(dot == std::string::npos ? "" : name.substr(dot + 1));
}

// The release command's rule: a taken message carries a finished file when
// one of its start lines names the file.
bool Carries(const Held& h, const std::string& file) {
  return std::any_of(
      h.start_lines.begin(), h.start_lines.end(),
      [&](const std::string& line) { return common::LineCarries(line, file); });
}

void AddFinishedLine(const dos::FindEntry& f, const std::vector<Held>& held,
                     std::vector<std::string>* out) {
  std::string carriers;
  for (const Held& h : held) {
    // A waiting or already released message may name the file as well, but it does not count as a
    // carrier.
    if (Extension(h.name) != common::kTakenExtension || !Carries(h, f.name))
      continue;
    carriers += (carriers.empty() ? "" : ", ") + h.name;
  }
  out->push_back("  " + f.name + ", " + std::to_string(f.size) + " bytes: " +
                 (carriers.empty()
                      ? "carried by no held message: a release imports "
                        "nothing"
                      : "carried by " + carriers));
}

// Why a taken held message still waits.
std::string WhyTakenWaits(const Held& h,
                          const std::vector<dos::FindEntry>& finished,
                          const Assemblies& assemblies, bool carries_parts) {
  std::string finished_name;
  for (const dos::FindEntry& f : finished) {
    if (Carries(h, f.name)) finished_name = f.name;
  }
  // Its parts are in the part store under their part files' base name, the
  // key of the assemblies.
  bool assembling = false;
  for (const common::PartName& p : h.starts) {
    if (p.text_mode || p.file_name.empty()) continue;
    assembling = assembling ||
                 assemblies.count(dos::Upper(common::Before(p.file_name, '.')));
  }
  if (!finished_name.empty()) {
    return "waits for PG KIVO: carries the finished " + finished_name;
  }
  if (assembling) return "waits for the missing parts of its file";
  if (!carries_parts) return "nothing to release: waits only for the age pass";
  return "its file is neither finished nor being assembled";
}

void AddHeldLines(const Held& h, const std::vector<dos::FindEntry>& finished,
                  const Assemblies& assemblies, std::int64_t now,
                  std::optional<std::int16_t> limit,
                  std::vector<std::string>* out) {
  if (h.error != dos::kOk) {
    out->push_back("  " + h.name + ": cannot be read (error " +
                   std::to_string(h.error) +
                   "; a link, a FIFO or an unreadable file is never taken)");
    return;
  }
  const common::HeldHeader& hd = h.header;
  out->push_back("  " + h.name + ": " + std::string(1, hd.type) + " from " +
                 Shown(hd.sender) + " to " + Shown(hd.recipient) + ", BID " +
                 Shown(hd.bid) + ", \"" + hd.title + "\"");
  std::vector<std::string> carried;
  for (const common::PartName& p : h.starts) carried.push_back(Carried(p));
  std::string what = carried.empty() ? "no 7plus part" : "";
  for (const std::string& c : carried) what += (what.empty() ? "" : ", ") + c;
  const std::string ext = Extension(h.name);
  std::string why;
  if (ext == common::kWaitingExtension) {
    // The first pass copies the part of the first start line.
    if (carried.empty()) {
      why = "held for the sysop: tansik leaves it in the BBS's hold list";
    } else if (h.starts.front().file_name.empty()) {
      why =
          "not yet taken: the next tansik run takes it without a part, as "
          "its start line names no file";
    } else {
      why = "not yet taken: the next tansik run copies its part";
    }
  } else if (ext == common::kKeptExtension) {
    why =
        "released, kept until the age pass (the BBS on Linux may drop "
        "the re-import as a duplicate)";
  } else {
    why = WhyTakenWaits(h, finished, assemblies, !carried.empty());
  }
  out->push_back("    " + what + "; " + why);
  if (h.lost_bytes > 0) {
    out->push_back("    the BBS wrote zero bytes over the first " +
                   std::to_string(h.lost_bytes) +
                   " bytes of its text: they are lost, in a release too");
  }
  if (ext != common::kWaitingExtension) {
    out->push_back("    " + Erasing(h.time, now, limit));
  } else if (!carried.empty() && limit && *limit > 0 &&
             TooOld(h.time, now, *limit)) {
    // Taken keeps the message's time: the same run's age pass finds it old.
    out->push_back(
        "    due: the same tansik run erases it once taken, as older than "
        "the age limit");
  }
}

void AddResultLines(const HoldArea& area, std::vector<std::string>* out) {
  std::vector<std::string> result = ReadLines(area.result_file);
  out->push_back("What the decoder wrote last, in " + area.result_file_shown +
                 ":");
  if (result.empty()) out->push_back("  nothing (no such file, or empty)");
  const std::size_t from =
      result.size() > kResultLines ? result.size() - kResultLines : 0;
  for (std::size_t i = from; i < result.size(); ++i) {
    out->push_back("  | " + result[i]);
  }
}

}  // namespace

std::vector<std::string> HoldStatus(const common::Host& host, std::int64_t now,
                                    std::optional<std::int16_t> limit,
                                    const std::string& limit_source,
                                    bool* missing) {
  const HoldArea area = MakeHoldArea(host);
  // A directory that is not there is told as such, not as one that holds
  // nothing.
  const auto absent = [&](const std::string& dir) {
    const bool gone = !dos::IsDirectory(dir);
    if (gone && missing != nullptr) *missing = true;
    return gone;
  };
  std::vector<std::string> out;
  out.push_back(limit ? "Age limit: " + Plural(*limit, "day", "days") + " (" +
                            limit_source + ")"
                      : "Age limit: not known (no tansik line in CRON.SYS); "
                        "give it as tansik --status DAYS");

  const Assemblies assemblies = ReadPartStore(area);
  const std::vector<Held> held = ReadHeldMessages(area);
  // The part files that the next run's first pass appends to: the part of
  // the first start line of each held message it takes.
  std::set<std::string> fed;
  for (const Held& h : held) {
    if (Extension(h.name) != common::kWaitingExtension || h.starts.empty()) {
      continue;
    }
    const common::PartName& p = h.starts.front();
    if (!p.file_name.empty()) fed.insert(dos::Upper(p.file_name));
  }
  out.push_back("");
  out.push_back("Files being assembled, in " + area.part_dir_shown + ":");
  if (absent(area.part_dir)) {
    out.push_back(
        "  the directory does not exist (the first tansik run "
        "makes it)");
  } else if (assemblies.empty()) {
    out.push_back("  none");
  }
  for (const auto& [base, a] : assemblies) {
    AddAssemblyLines(base, a, fed, now, limit, &out);
  }

  // The held messages, and the finished files they carry.
  const std::vector<dos::FindEntry> finished = common::PlainFileEntries(
      common::Cut(area.finished_dir + common::kFinishedPattern));
  out.push_back("");
  out.push_back("Finished files waiting for release (PG KIVO), in " +
                area.finished_dir_shown + ":");
  if (absent(area.finished_dir)) {
    out.push_back(
        "  the directory does not exist (the first tansik run "
        "makes it)");
  } else if (finished.empty()) {
    out.push_back("  none");
  }
  for (const dos::FindEntry& f : finished) AddFinishedLine(f, held, &out);

  out.push_back("");
  out.push_back("Held messages, in " + area.mail_dir_shown + ":");
  if (absent(area.mail_dir)) {
    out.push_back("  the directory does not exist: is this the BBS's home?");
  } else if (held.empty()) {
    out.push_back("  none");
  }
  for (const Held& h : held) {
    AddHeldLines(h, finished, assemblies, now, limit, &out);
  }

  out.push_back("");
  AddResultLines(area, &out);
  return out;
}

int RunStatus(const std::vector<std::string>& args,
              const dos::Environment& env) {
  try {
    const common::HostChoice choice = common::ChooseHost(env);
    const common::Host& host = choice.host;
    std::optional<std::int16_t> limit;
    std::string source;
    if (args.size() > 1 && !args[1].empty()) {
      limit = AgeLimit(args[1]);
      source = "as given";
    } else if ((limit = CronAgeLimit(host, env))) {
      source = "the tansik line of CRON.SYS";
    }
    WriteBanner();
    dos::ConsoleLine("The hold area at a glance; nothing is changed.");
    // Which BBS it looked at: a wrong home shows here, not as empty lists.
    dos::ConsoleLine("BBS home: " + MakeHoldArea(host).home_shown);
    dos::ConsoleLine(common::LayoutLine(choice));
    bool missing = false;
    for (const std::string& line :
         HoldStatus(host, CurrentAgeClock(), limit, source, &missing)) {
      dos::ConsoleLine(line);
    }
    return missing ? kStatusDirectoryMissing : 0;
  } catch (const dos::Fatal& e) {
    return dos::RuntimeErrorExit(e.code());
  }
}

}  // namespace hold
