// SPDX-License-Identifier: GPL-3.0-or-later
// Passes 3 and 4: processed held messages and collected parts older than the
// age limit are erased.
#ifndef HOLD_OLD_FILES_H_
#define HOLD_OLD_FILES_H_

#include <cstdint>
#include <string>

namespace hold {

// True when a file of time `file_time` is older than `limit_days` at `now`,
// all on the age clock. A file exactly the limit old is not older.
bool TooOld(std::int64_t file_time, std::int64_t now, std::int64_t limit_days);

// The age test of a run: the clock read once, and the limit (above 0).
struct AgeRule {
  std::int64_t now = 0;
  std::int64_t limit_days = 0;
};

// True when the file `path` was last written longer ago than the rule's
// limit; false when its time cannot be read.
bool OlderThanLimit(const std::string& path, const AgeRule& age);

// Opens the file `dir` + `name` for reading (never through a link), takes
// its last-write time and erases it when it is too old. A file that is gone
// is passed over in silence; one that cannot be opened or erased (a
// read-only file) is passed over with one console line. Returns the DOS
// error (kOk when the file was tested).
int TestAge(const std::string& dir, const std::string& name,
            const AgeRule& age);

}  // namespace hold

#endif  // HOLD_OLD_FILES_H_
