// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/plain_name.h"

#include <algorithm>

#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace common {

// Narrows a directory search to plain files whose names stay in the searched directory.
// ForEachPlainEntry runs the search, and the public functions wrap it with a callback that passes
// on a name, collects names or collects whole entries. The name test comes before the look at the
// entry's own state, so a name that could lead elsewhere is dropped without a console line.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         dos::DriveLength(name) == 0 &&
         std::none_of(name.begin(), name.end(), dos::IsSeparator);
}

namespace {

// The directory part of a search pattern, to name a passed-over entry.
std::string_view PatternDirectory(std::string_view pattern) {
  // Keeps the separator so that a name can follow directly: "\mail\*.H7P" gives "\mail\", while a
  // pattern without a separator gives nothing.
  const std::size_t split = pattern.find_last_of("\\/");
  return split == std::string_view::npos ? std::string_view()
                                         : pattern.substr(0, split + 1);
}

void ForEachPlainEntry(const std::string& pattern,
                       const std::function<void(const dos::FindEntry&)>& visit,
                       int* error) {
  dos::Finder finder;
  for (int rc = finder.First(pattern, dos::kAttrFiles); rc == dos::kOk;
       rc = finder.Next()) {
    const dos::FindEntry& entry = finder.entry();
    if (!IsPlainName(entry.name)) continue;
    if (entry.error != dos::kOk || !entry.regular) {
      const std::string path =
          std::string(PatternDirectory(pattern)) + entry.name;
      dos::ConsoleLine(entry.error != dos::kOk
                           ? "Passed over " + path + ": error " +
                                 std::to_string(entry.error)
                           : "Passed over " + path + ": not a plain file");
      // The first failure wins, and the search still goes on. An entry that is merely not a
      // regular file is named on the console but sets no error.
      if (error != nullptr && *error == dos::kOk && entry.error != dos::kOk) {
        *error = entry.error;
      }
      continue;
    }
    visit(entry);
  }
}

}  // namespace

void ForEachPlainFile(const std::string& pattern,
                      const std::function<void(const std::string&)>& visit) {
  ForEachPlainEntry(
      pattern, [&](const dos::FindEntry& entry) { visit(entry.name); },
      nullptr);
}

std::vector<std::string> PlainFiles(const std::string& pattern, int* error) {
  // Must be reset before the search, which records an error only over kOk; an old code left here
  // would hide a new one.
  if (error != nullptr) *error = dos::kOk;
  std::vector<std::string> names;
  ForEachPlainEntry(
      pattern,
      [&](const dos::FindEntry& entry) { names.push_back(entry.name); }, error);
  return names;
}

std::vector<dos::FindEntry> PlainFileEntries(const std::string& pattern) {
  std::vector<dos::FindEntry> entries;
  ForEachPlainEntry(
      pattern, [&](const dos::FindEntry& entry) { entries.push_back(entry); },
      nullptr);
  return entries;
}

}  // namespace common
