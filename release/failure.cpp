// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/failure.h"

#include "dos/error.h"

namespace release {

namespace {

// Builds the whole line before the base class is constructed, since std::runtime_error takes its
// text only then. Action "read", name "M1.H7P" and code 2 give "*** Cannot read M1.H7P: error 2".
std::string FailureLine(std::string_view action, std::string_view name,
                        int code) {
  return "*** Cannot " + std::string(action) + " " + std::string(name) +
         ": error " + std::to_string(code);
}

}  // namespace

Failure::Failure(std::string_view action, std::string_view name, int code)
    : std::runtime_error(FailureLine(action, name, code)) {}

void CheckStep(int code, std::string_view action, std::string_view name) {
  if (code != dos::kOk) throw Failure(action, name, code);
}

}  // namespace release
