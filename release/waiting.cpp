#include "release/waiting.h"

#include "release/finished_files.h"

namespace release {

std::optional<std::string> WaitingLine(const common::Host& host) {
  const std::size_t n = FinishedFiles(host).size();
  if (n == 0) return std::nullopt;
  return n == 1 ? std::string("1 file waits for release.")
                : std::to_string(n) + " files wait for release.";
}

}  // namespace release
