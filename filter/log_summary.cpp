// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/log_summary.h"

#include "filter/decision_tally.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "common/host.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/config.h"
#include "filter/verdict_log.h"

namespace filter {

namespace {

// Turns verdict log lines into a console table and rankings. RunLogSummary checks the day count,
// finds the log through the configuration, and loads the older file and then the current one into
// a single list of lines. SummariseLog makes one pass over that list with TallyLog, and the text
// is then built from the resulting Tally alone. Dates are compared as day numbers, so the window
// of days is a plain integer range, while the rankings cover the whole log.
constexpr char kUsage[] = "usage: telvanix --log [DAYS]";

// Column indexes of a log line.
enum Column { kWhen = 0, kExit = 8, kRule = 9, kReason = 10 };

// Days since 1 March of year 0 of the proleptic calendar: a count in which
// consecutive dates differ by one.
long DayNumber(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts a leap day at
  // the very end of the counting year, where it shifts no later month.
  if (month <= 2) {
    --year;
    month += 12;
  }
  // The term with 153 gives the days before each month, counted from March: 0 for March, 31 for
  // April, 61 for May. So 2024-02-29, taken as month 14 of 2023, gives 739251, and 2024-03-01
  // gives 739252.
  return 365L * year + year / 4 - year / 100 + year / 400 +
         (153 * (month - 3) + 2) / 5 + day;
}

// Reads just the date at the start of the text; whatever follows it, such as a time, is ignored.
// Nothing is returned unless all three numbers are there.
std::optional<long> DayOf(const std::string& when) {
  int y, m, d;
  if (std::sscanf(when.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) {
    return std::nullopt;
  }
  return DayNumber(y, m, d);
}

struct Date {
  int year, month, day;
};

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Steps back over month and year ends: 2024-03-01 becomes day 0, then month 2 with 28 + 1 = 29
// days, and 1 January becomes 31 December of the year before.
Date PreviousDay(Date d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  if (--d.day > 0) return d;
  if (--d.month == 0) {
    d.month = 12;
    --d.year;
  }
  d.day = kDays[d.month - 1] + (d.month == 2 && Leap(d.year));
  return d;
}

std::string DateText(const Date& d) {
  // Three ints of at most 11 characters, two hyphens and the terminating zero need 36 bytes, so no
  // date is cut short.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// Pads on the left; a text already as wide as `width` comes back uncut, so a large number widens
// its row rather than losing digits.
std::string Right(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The lines of a log file, oldest first; nothing when it does not open.
bool ReadLog(const std::string& path, std::vector<std::string>* lines) {
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) return false;
  common::TextReader reader(file);
  std::string line;
  while (reader.ReadLine(&line, kLogReadLimit, common::LongLine::kDrop)) {
    lines->push_back(line);
  }
  (void)file.Close();  // opened for reading only
  return true;
}

}  // namespace

namespace {

// What the summary counts, in one pass over the log's lines.
struct Tally {
  // Keyed by DayNumber, then by the rule's term; a day without messages has no entry.
  std::map<long, std::map<std::string, int>> per_day;
  DecisionTally decided;
  std::set<std::string> seen_terms;  // in the days shown
  // The times of the first and last readable lines in list order; they are not compared, so they
  // rely on the lines coming oldest first.
  std::string oldest, newest;
  int judged = 0, unreadable = 0;
};

// `first` and `last` are both inclusive and limit only the per-day counts and the terms seen; the
// other counts take in every readable line.
Tally TallyLog(const std::vector<std::string>& lines, long first, long last) {
  Tally t;
  for (const std::string& line : lines) {
    const std::vector<std::string> col = SplitLogLine(line);
    // The column count is checked before any column is indexed, so a short or foreign line is
    // counted as unreadable and never read past its end.
    const std::optional<long> day =
        col.size() == kLogColumnCount ? DayOf(col[kWhen]) : std::nullopt;
    if (!day) {
      ++t.unreadable;
      continue;
    }
    ++t.judged;
    if (t.oldest.empty()) t.oldest = col[kWhen];
    t.newest = col[kWhen];
    const std::string& rule = col[kRule];
    t.decided.Add(rule, col[kExit], col[kReason]);
    if (*day >= first && *day <= last) {
      ++t.per_day[*day][rule];
      t.seen_terms.insert(rule);
    }
  }
  return t;
}

// Messages per verdict per day, the last `days` days up to `today`.
void PerDay(const Tally& t, const dos::DateTime& today, int days,
            std::vector<std::string>& out) {
  out.push_back("Messages per verdict per day, the last " +
                std::to_string(days) + (days == 1 ? " day:" : " days:"));
  // The log's own order of terms, then any the log holds beyond them.
  std::vector<std::string> columns;
  for (const VerdictRule& term : kVerdictRules) {
    if (t.seen_terms.count(term.term)) columns.push_back(term.term);
  }
  // Terms that RuleOf does not know still get a column, in the set's sorted order, so the columns
  // of a row add up to its total.
  for (const std::string& term : t.seen_terms) {
    if (!RuleOf(term)) columns.push_back(term);
  }
  // This heading is 19 characters wide, matching each row's two spaces, ten for the date and seven
  // for the total.
  std::string head = "  Day         Total";
  for (const std::string& c : columns) head += "  " + c;
  out.push_back(head);
  std::vector<Date> dates = {{today.year, today.month, today.day}};
  // Grows backwards from today by inserting at the front, so the rows run from the oldest day to
  // today, with days that have no messages included.
  while (dates.size() < static_cast<std::size_t>(days)) {
    dates.insert(dates.begin(), PreviousDay(dates.front()));
  }
  // Gives days without an entry an empty map to refer to, so `counts` can stay a reference and
  // such a day prints zeros.
  static const std::map<std::string, int> kNone;
  for (const Date& date : dates) {
    const auto it = t.per_day.find(DayNumber(date.year, date.month, date.day));
    const auto& counts = it == t.per_day.end() ? kNone : it->second;
    int total = 0;
    for (const auto& [rule, n] : counts) total += n;
    std::string row = "  " + DateText(date) + Right(std::to_string(total), 7);
    for (const std::string& c : columns) {
      auto found = counts.find(c);
      row += "  " +
             Right(std::to_string(found == counts.end() ? 0 : found->second),
                   c.size());
    }
    out.push_back(row);
  }
}

}  // namespace

std::vector<std::string> SummariseLog(const std::vector<std::string>& lines,
                                      const dos::DateTime& today, int days) {
  const long last = DayNumber(today.year, today.month, today.day);
  // With 7 days and `last` at 100 the window is 94 to 100, the same days that PerDay lists.
  const Tally t = TallyLog(lines, last - days + 1, last);
  std::vector<std::string> out;
  out.push_back(std::to_string(t.judged) + " messages in the log" +
                (t.judged ? ", from " + t.oldest + " to " + t.newest : "") +
                ".");
  if (t.unreadable) {
    out.push_back(std::to_string(t.unreadable) +
                  " lines are not lines of the log and are left out.");
  }
  out.push_back("");
  PerDay(t, today, days, out);
  out.push_back("");
  t.decided.WhatDecided("What decided, in the whole log", out);
  out.push_back("");
  t.decided.TopEntries(out);
  return out;
}

int RunLogSummary(const std::vector<std::string>& args,
                  const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  int days = kDefaultSummaryDays;
  if (args.size() > 2) {
    std::optional<std::int64_t> n = common::ParseInteger(args[2]);
    if (!n || *n < 1 || *n > kMaxSummaryDays || args.size() > 3) {
      dos::ConsoleLine(kUsage);
      dos::ConsoleLine("DAYS: 1 to " + std::to_string(kMaxSummaryDays) + ", " +
                       std::to_string(kDefaultSummaryDays) + " when not given");
      return 1;
    }
    // The range check above has already bounded the value, so the narrowing loses nothing.
    days = static_cast<int>(*n);
  }
  try {
    const common::Host host = common::ResolveHost(env);
    const std::string name = ConfigurationName(common::Cut(args[0], 80));
    std::optional<std::string> config =
        FindFile(host.home, name, host.config_dir);
    if (!config) {
      dos::ConsoleLine(name + " found nowhere: no verdict log to read.");
      return 1;
    }
    const LogSettings log = ReadLogSettings(*config);
    if (log.path.empty()) {
      dos::ConsoleLine(*config +
                       " names no verdict log (line 35): nothing is "
                       "logged.");
      return 1;
    }
    std::vector<std::string> lines;
    const std::string older = OlderLogName(log.path);
    // ReadLog appends, so the older file must be read first to keep the list oldest first. Either
    // file alone is enough for a summary.
    const bool with_older = ReadLog(older, &lines);
    const bool with_log = ReadLog(log.path, &lines);
    std::string heading = "TELVANIX verdict log " + log.path;
    if (with_older) heading += ", with the older " + older;
    dos::ConsoleLine(heading);
    if (!with_log && !with_older) {
      dos::ConsoleLine("No verdict logged yet: " + log.path +
                       " does not exist.");
      return 1;
    }
    for (const std::string& line : SummariseLog(lines, dos::Now(), days)) {
      dos::ConsoleLine(line);
    }
    return 0;
  } catch (const dos::Fatal& error) {
    // A fatal file error from any step above ends here as one console line and exit code 1.
    dos::ConsoleLine("the log could not be read: " +
                     dos::RuntimeErrorLine(error.code()));
    return 1;
  }
}

}  // namespace filter
