#include "release/waiting.h"

#include "common/plain_name.h"
#include "common/short_string.h"

namespace release {

std::optional<std::string> WaitingLine(const common::Host& host) {
  const std::size_t n =
      common::PlainFiles(common::Cut(host.finished_dir + "*.*")).size();
  if (n == 0) return std::nullopt;
  return n == 1 ? std::string("1 file waits for release.")
                : std::to_string(n) + " files wait for release.";
}

}  // namespace release
