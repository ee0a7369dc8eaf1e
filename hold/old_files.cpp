#include "hold/old_files.h"

#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "hold/age_clock.h"

namespace hold {

bool TooOld(std::int64_t file_time, std::int64_t now, std::int64_t limit_days) {
  return now - limit_days * kSecondsPerDay > file_time;
}

void TestAge(const std::string& dir, const std::string& name, std::int64_t now,
             std::int64_t limit_days) {
  const std::string path = common::Cut(dir + name);
  dos::File file;
  dos::Check(file.Open(path, dos::Access::kRead));
  dos::DateTime written;
  dos::Check(dos::GetFileTime(path, &written));
  dos::Check(file.Close());
  if (TooOld(AgeClock(written), now, limit_days)) {
    dos::Check(dos::Erase(path));
  }
}

}  // namespace hold
