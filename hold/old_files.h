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

// Opens the file `dir` + `name` for reading, takes its last-write time and
// erases it when it is too old. A failure to open, close or erase it is
// thrown as dos::Fatal.
void TestAge(const std::string& dir, const std::string& name, std::int64_t now,
             std::int64_t limit_days);

}  // namespace hold

#endif  // HOLD_OLD_FILES_H_
