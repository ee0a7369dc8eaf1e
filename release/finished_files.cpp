/*
 * Searches the directory again on each call, so a position is only good for the list as it stands
 * at that moment.
 */
#include "release/finished_files.h"

#include "common/hold_area.h"
#include "common/plain_name.h"
#include "common/short_string.h"

namespace release {

std::optional<std::string> FinishedFileAt(const common::Host& host,
                                          int position) {
  if (position < 0) return std::nullopt;
  std::vector<std::string> names =
      common::PlainFiles(common::Cut(host.finished_dir + "*.*"));
  // With two names, positions 0 and 1 give a name and 2 gives nothing.
  if (static_cast<std::size_t>(position) >= names.size()) return std::nullopt;
  return names[position];
}

std::vector<std::string> TakenHeldMessages(const common::Host& host) {
  return common::PlainFiles(
      common::Cut(host.mail_dir + common::kTakenHeldPattern));
}

}  // namespace release
