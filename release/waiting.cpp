// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/waiting.h"

namespace release {

// An empty list yields no line rather than "0 files"; one file takes the singular, two give "2
// files wait for release."
std::optional<std::string> WaitingLine(
    const std::vector<std::string>& finished) {
  const std::size_t n = finished.size();
  if (n == 0) return std::nullopt;
  return n == 1 ? std::string("1 file waits for release.")
                : std::to_string(n) + " files wait for release.";
}

}  // namespace release
