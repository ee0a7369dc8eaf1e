// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/skipped.h"

#include "common/short_string.h"
#include "dos/console.h"
#include "dos/error.h"

namespace hold {

// Builds the one console line for a file that is passed over, and tells which error codes mean the
// file is already gone, so that callers can stay silent.
void ReportSkipped(std::string_view action, const std::string& what, int code,
                   std::string_view outcome) {
  std::string line = "Cannot " + std::string(action) + " " + what + ": error " +
                     std::to_string(code);
  if (!outcome.empty()) line += "; " + std::string(outcome);
  dos::ConsoleLine(common::Cut(line));
}

bool IsGone(int code) {
  return code == dos::kFileNotFound || code == dos::kPathNotFound;
}

}  // namespace hold
