#include "release/finished_files.h"

#include "common/hold_area.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace release {

namespace {

// True when the name, put after a directory, names a file in that directory.
// A host file may be called "..\..\system\dirmes.sys" (the decoder takes
// names from the messages it assembles); no DOS name holds a separator, and
// in a path such a name would lead the deletion elsewhere.
bool IsPlainName(const std::string& name) {
  const dos::ParsedPath parsed = dos::ParsePath(name);
  return parsed.components.size() == 1 && parsed.components[0] == name &&
         name != "." && name != "..";
}

}  // namespace

std::vector<std::string> SearchFiles(const std::string& pattern) {
  std::vector<std::string> names;
  dos::Finder finder;
  for (int rc = finder.First(pattern, dos::kAttrFiles); rc == dos::kOk;
       rc = finder.Next()) {
    if (IsPlainName(finder.entry().name)) {
      names.push_back(finder.entry().name);
    }
  }
  return names;
}

std::optional<std::string> FinishedFileAt(const common::Host& host,
                                          int position) {
  if (position < 0) return std::nullopt;
  std::vector<std::string> names =
      SearchFiles(common::Cut(host.finished_dir + "*.*"));
  if (static_cast<std::size_t>(position) >= names.size()) return std::nullopt;
  return names[position];
}

std::vector<std::string> TakenHeldMessages(const common::Host& host) {
  return SearchFiles(common::Cut(host.mail_dir + common::kTakenHeldPattern));
}

}  // namespace release
