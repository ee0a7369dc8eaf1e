// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/old_files.h"

#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "hold/age_clock.h"
#include "hold/skipped.h"

namespace hold {

// Decides by last-write time whether a file has outlived the age limit, and erases it if so.
// TestAge opens the file, reads its time, closes it and only then erases; it shares the strict
// comparison in TooOld with OlderThanLimit. The limit is multiplied out in 64 bits, so even 32767
// days do not overflow.
bool TooOld(std::int64_t file_time, std::int64_t now, std::int64_t limit_days) {
  return now - limit_days * kSecondsPerDay > file_time;
}

bool OlderThanLimit(const std::string& path, const AgeRule& age) {
  dos::DateTime written;
  return dos::GetFileTime(path, &written) == dos::kOk &&
         TooOld(AgeClock(written), age.now, age.limit_days);
}

int TestAge(const std::string& dir, const std::string& name,
            const AgeRule& age) {
  const std::string path = common::Cut(dir + name);
  dos::File file;
  int rc = file.Open(path, dos::Access::kRead, dos::Links::kRefuse);
  dos::DateTime written;
  if (rc == dos::kOk) rc = dos::GetFileTime(path, &written);
  if (rc == dos::kOk) rc = file.Close();
  if (rc == dos::kOk && TooOld(AgeClock(written), age.now, age.limit_days)) {
    rc = dos::Erase(path);
    // The error is returned in both cases; a vanished file just gets no line.
    if (rc != dos::kOk && !IsGone(rc)) ReportSkipped("erase", path, rc);
    return rc;
  }
  if (rc != dos::kOk && !IsGone(rc)) ReportSkipped("read", path, rc);
  return rc;
}

}  // namespace hold
