// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop's view of the verdict log, "telvanix --log [DAYS]": messages per
// verdict per day for the last days, and the rules and the listed entries
// that decided most, in the log's terms beside the report's.
#ifndef FILTER_LOG_SUMMARY_H_
#define FILTER_LOG_SUMMARY_H_

#include <string>
#include <vector>

#include "dos/process.h"
#include "dos/time.h"

namespace filter {

inline constexpr int kDefaultSummaryDays = 7;
inline constexpr int kMaxSummaryDays = 366;

// The summary of the log lines `lines` (oldest first) for the `days` days
// that end with `today`, as console lines.
std::vector<std::string> SummariseLog(const std::vector<std::string>& lines,
                                      const dos::DateTime& today, int days);

// args[0] is the program's path, args[1] "--log", args[2] the number of days
// (kDefaultSummaryDays when missing). Finds the configuration as a filter
// run does, reads the log its line 35 names and the older file, and writes
// the summary to the console. Returns 0, or 1 when there is no log to read
// (no configuration, no line 35, no file) or the days are not a number from
// 1 to kMaxSummaryDays.
int RunLogSummary(const std::vector<std::string>& args,
                  const dos::Environment& env);

}  // namespace filter

#endif  // FILTER_LOG_SUMMARY_H_
