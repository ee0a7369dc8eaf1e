// 7plus part files: the name a start line gives its part file, and opening
// that file for appending.
#ifndef COMMON_PART_FILE_H_
#define COMMON_PART_FILE_H_

#include <string>
#include <string_view>

#include "dos/file.h"

namespace common {

// True when the line holds "go_7+." or "go_text." (exact case, anywhere).
bool IsStartLine(std::string_view line);

struct PartName {
  std::string file_name;  // name within the destination directory
  int part_number = 0;    // the part's own number (7plus mode), else 0
  bool text_mode = false;
};

// The part file name of a start line: for a 7plus part the encoded file's
// base name up to and including its first dot followed by "P" and two hex
// digits of the part number ("NAME.P01"); for a text part the name the line
// gives. The name never leads outside the destination directory: a drive, a
// separator of either kind or a ".." component is reduced to the last plain
// component.
PartName PartFileName(std::string_view start_line);

// Opens `path` for appending (the Ctrl-Z rule of OpenForAppend), creating it
// when it does not exist. Returns kOk when the part file is open. A part
// file that is a symbolic link is refused (error 5): the name comes from a
// remote station's start line, and the part must not reach a file outside
// the part directory. A part goes in with AppendWhole. `*created` (when
// given) tells whether the file was created.
int OpenPartFile(const std::string& path, dos::File* file,
                 bool* created = nullptr);

}  // namespace common

#endif  // COMMON_PART_FILE_H_
