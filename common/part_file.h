// SPDX-License-Identifier: GPL-3.0-or-later
// 7plus part files: the name a start line gives its part file, and opening
// that file for appending.
#ifndef COMMON_PART_FILE_H_
#define COMMON_PART_FILE_H_

#include <string>
#include <string_view>

#include "dos/file.h"

namespace common {

// The marks that open a 7plus part's and a text part's start line.
constexpr std::string_view kSevenPlusStartMark = "go_7+.";
constexpr std::string_view kTextStartMark = "go_text.";

// True when the line holds either mark (exact case, anywhere).
bool IsStartLine(std::string_view line);

// True when the line is a start line that also holds `file`, anywhere and in
// the same letter case: the rule by which a held message carries a finished
// file, for the release command and the hold processor's status alike.
bool LineCarries(std::string_view line, std::string_view file);

// What a start line announces, read by the one rule that every program
// uses: the filter's part copy, the hold processor's passes and its status.
struct PartName {
  std::string file_name;  // the part file, within the destination directory
  int part_number = 0;    // the part's own number (7plus mode), else 0
  int total = 0;          // 7plus: the number after "of" (0: none); text: 1
  // The file the parts make up, as the line names it (reduced like the part
  // file's name); empty when the line names none.
  std::string named;
  bool text_mode = false;
};

// The part file name of a start line: for a 7plus part the encoded file's
// base name up to and including its first dot followed by "P" and two hex
// digits of the part number ("NAME.P01"); for a text part the name the line
// gives. The name never leads outside the destination directory: a drive, a
// separator of either kind or a ".." component is reduced to the last plain
// component.
PartName PartFileName(std::string_view start_line);

// True when `name` is one that PartFileName makes of a 7plus start line: a
// name with one dot, followed by "P" and two hex digits (any letter case).
// The age pass erases no other name in the part store.
bool IsSevenPlusPartName(std::string_view name);

// Opens `path` for appending (the Ctrl-Z rule of OpenForAppend), creating it
// when it does not exist. Returns kOk when the part file is open. A part
// file that is a symbolic link is refused (error 5): the name comes from a
// remote station's start line, and the part must not reach a file outside
// the part directory. A part goes in with AppendWhole. `*created` (when
// given) tells whether the file was created. With `part_at`, the file is
// left locked and `*part_at` is where the part begins, for a PieceWriter
// given it (OpenForAppend's `text_at`).
[[nodiscard]] int OpenPartFile(const std::string& path, dos::File* file,
                               bool* created = nullptr,
                               std::int64_t* part_at = nullptr);

}  // namespace common

#endif  // COMMON_PART_FILE_H_
