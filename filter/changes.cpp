// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/changes.h"

#include <utility>

#include "filter/run_state.h"
#include "filter/trace.h"

namespace filter {

// Passes a finished change to the trace and to the run's outcome, and later turns such a change
// into words for the log.
void Wrote(const RunState& state, Change change) {
  // The trace comes first because the next line moves the strings out of `change`.
  state.trace->Changed(change);
  state.outcome.changes.push_back(std::move(change));
}

std::string ChangeWords(const Change& change) {
  // Error 0 means the change completed and adds nothing; error 5 adds " failed and was taken back
  // (error 5)".
  const std::string failed = change.error == 0
                                 ? ""
                                 : " failed and was taken back (error " +
                                       std::to_string(change.error) + ")";
  switch (change.kind) {
    case ChangeKind::kRewrite:
      return "rewrite";
    case ChangeKind::kReport:
      return "report to " + change.to + " in " + change.file + failed;
    case ChangeKind::kPartCopy:
      return "part copy to " + change.file + failed;
    case ChangeKind::kWhitePages:
      return "white pages: @ field " + change.area + " of " +
             (change.record >= 0 ? "record " + std::to_string(change.record)
                                 : std::string("the message's record")) +
             " now " + change.call;
    case ChangeKind::kAlarm:
      return "alarm in " + change.file +
             (change.error == 0 ? ""
                                : " not written (error " +
                                      std::to_string(change.error) + ")");
  }
  return "";
}

}  // namespace filter
