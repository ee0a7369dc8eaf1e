// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/part_file.h"

#include <cstdint>
#include <limits>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/path.h"

namespace common {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Removes everything up to and including the first `c` (nothing when there
// is none).
void DropThrough(std::string* w, char c) {
  std::size_t pos = w->find(c);
  if (pos != std::string::npos) w->erase(0, pos + 1);
}

void DropLeadingSpaces(std::string* w) {
  w->erase(0, w->find_first_not_of(' '));
}

// The part number: 0 when the token is no number or lies beyond 32 bits.
int NumberOrZero(std::string_view token) {
  std::optional<std::int64_t> value = ParseInteger(token);
  if (!value || *value > std::numeric_limits<std::int32_t>::max() ||
      *value < std::numeric_limits<std::int32_t>::min()) {
    return 0;
  }
  return static_cast<int>(*value);
}

// The name reduced so that it stays inside the destination directory: a
// remote station writes the start line, and a drive, a separator or a ".."
// in it would otherwise place the part file anywhere the program may write.
// What follows the last separator (and a leading drive) is kept when it is a
// plain name; otherwise nothing is left.
std::string Contained(std::string_view name) {
  while (dos::DriveLength(name) > 0) name.remove_prefix(dos::DriveLength(name));
  name = dos::LastComponent(name);
  if (name == "." || name == "..") return "";
  return std::string(name);
}

}  // namespace

bool IsStartLine(std::string_view line) {
  return line.find(kSevenPlusStartMark) != std::string_view::npos ||
         line.find(kTextStartMark) != std::string_view::npos;
}

bool LineCarries(std::string_view line, std::string_view file) {
  return IsStartLine(line) && line.find(file) != std::string_view::npos;
}

PartName PartFileName(std::string_view start_line) {
  PartName result;
  std::string w = Cut(start_line);
  result.text_mode = w.find(kTextStartMark) != std::string::npos;
  DropThrough(&w, '_');
  DropThrough(&w, ' ');
  DropLeadingSpaces(&w);
  if (result.text_mode) {
    result.file_name = Contained(Before(w, ' '));
    result.named = result.file_name;
    result.total = 1;
    return result;
  }

  result.part_number = NumberOrZero(Before(w, ' '));
  const auto bits = static_cast<std::uint16_t>(result.part_number);
  std::string part_name = "P";
  part_name += kHexDigits[(bits >> 4) & 0xF];
  part_name += kHexDigits[bits & 0xF];
  // Passes over the part number, "of" and the total.
  bool names_a_file = false;
  for (int i = 0; i < 3; ++i) {
    if (i == 2) names_a_file = w.find(' ') != std::string::npos;
    DropThrough(&w, ' ');
    DropLeadingSpaces(&w);
    if (i == 1) result.total = NumberOrZero(Before(w, ' '));
  }
  if (names_a_file) result.named = Contained(Before(w, ' '));
  std::size_t dot = w.find('.');
  std::string base = dot == std::string::npos ? "" : w.substr(0, dot + 1);
  result.file_name = Cut(Contained(base) + part_name);
  return result;
}

bool IsSevenPlusPartName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || name.size() - dot != 4 ||
      name.find('.', dot + 1) != std::string_view::npos) {
    return false;
  }
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ||
           (c >= 'a' && c <= 'f');
  };
  return (name[dot + 1] == 'P' || name[dot + 1] == 'p') && hex(name[dot + 2]) &&
         hex(name[dot + 3]);
}

int OpenPartFile(const std::string& path, dos::File* file, bool* created,
                 std::int64_t* part_at) {
  return OpenForAppend(path, file, /*create_missing=*/true, created,
                       dos::Links::kRefuse, part_at);
}

}  // namespace common
