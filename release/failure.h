// SPDX-License-Identifier: GPL-3.0-or-later
// A file operation of a release or kill that failed. The run ends at once with
// one line that says what failed and exit code 0, so that the dialogue ends
// instead of offering the same step again; whatever the run imported or
// deleted before stays so.
#ifndef RELEASE_FAILURE_H_
#define RELEASE_FAILURE_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace release {

class Failure : public std::runtime_error {
 public:
  // The line "*** Cannot <action> <name>: error <code>".
  Failure(std::string_view action, std::string_view name, int code);
};

// Throws Failure when `code` is not kOk.
void CheckStep(int code, std::string_view action, std::string_view name);

}  // namespace release

#endif  // RELEASE_FAILURE_H_
