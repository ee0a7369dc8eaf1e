/*
 * Narrows a directory search to names that stay inside the searched directory, handing each to a
 * callback or gathering them into a list through that same callback.
 */
#include "common/plain_name.h"

#include <algorithm>

#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace common {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         dos::DriveLength(name) == 0 &&
         std::none_of(name.begin(), name.end(), dos::IsSeparator);
}

void ForEachPlainFile(const std::string& pattern,
                      const std::function<void(const std::string&)>& visit) {
  dos::Finder finder;
  // Any result but kOk ends the loop, so a failed search looks the same as one without matches.
  for (int rc = finder.First(pattern, dos::kAttrFiles); rc == dos::kOk;
       rc = finder.Next()) {
    if (IsPlainName(finder.entry().name)) visit(finder.entry().name);
  }
}

std::vector<std::string> PlainFiles(const std::string& pattern) {
  std::vector<std::string> names;
  ForEachPlainFile(pattern,
                   [&](const std::string& name) { names.push_back(name); });
  return names;
}

}  // namespace common
