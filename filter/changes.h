// SPDX-License-Identifier: GPL-3.0-or-later
// The changes of a run that the verdict log names: each written once into
// the run's outcome (Wrote) when the effect that makes it has ended, with
// whether it completed, and told in words only where the log line is made
// (ChangeWords).
#ifndef FILTER_CHANGES_H_
#define FILTER_CHANGES_H_

#include <cstdint>
#include <string>

namespace filter {

struct RunState;

enum class ChangeKind : std::uint8_t {
  kRewrite,     // the message file, rewritten through its working copy
  kReport,      // one report, to one recipient, in the import file
  kPartCopy,    // a 7plus or text part copied into its part file
  kWhitePages,  // the @ field of the message's record
  kAlarm,       // the alarm of a run that found no configuration
};

struct Change {
  ChangeKind kind;
  std::string file{};  // the file written, as the program names it
  std::string to{};    // a report's recipient
  // The white-pages change: the area, the call written in its place and the
  // record (none for a held message, whose record is not known).
  std::string area{};
  std::string call{};
  int record = -1;
  int error = 0;  // the DOS error that stopped it and had it taken back
};

// Writes `change` into the run's outcome, which the writers note in though
// they only read the rest of the run state.
void Wrote(const RunState& state, Change change);

// The verdict log's words for `change`: "report to SYSOP in \FBB\MAIL.IN",
// with " failed and was taken back (error N)" behind what failed.
std::string ChangeWords(const Change& change);

}  // namespace filter

#endif  // FILTER_CHANGES_H_
