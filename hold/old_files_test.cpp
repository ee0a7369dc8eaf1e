// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/old_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "dos/console.h"
#include "dos/error.h"
#include "gtest/gtest.h"
#include "hold/age_clock.h"
#include "tests/fixture/bbs_tree.h"

namespace hold {
namespace {

// Sets a file's last-write time to a local date and time.
void SetFileTime(const std::string& host_path, const dos::DateTime& t) {
  struct tm tm = {};
  // struct tm counts years from 1900 and months from 0: May 2024 becomes 124 and 4.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // Lets mktime work out whether summer time applies; a fixed 0 would put May dates an hour off in
  // many zones.
  tm.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(utimensat(AT_FDCWD, host_path.c_str(), times, 0), 0);
}

TEST(AgeTestTest, ErasesOnlyWhatIsOlderThanTheLimit) {
  const dos::DateTime now = {2024, 5, 20, 12, 0, 0};
  struct Case {
    const char* what;
    dos::DateTime written;
    int limit_days;
    bool kept;
  };
  // The limit must be exceeded, so exactly 24 hours stays. From 20 May 2023 to 20 May 2024 is 366
  // days, still below 400. 32767 days are 32767 * 86400 = 2,831,068,800 seconds, above the 32-bit
  // maximum of 2,147,483,647: a wrapped product would be negative and have the 1980 file erased.
  const Case cases[] = {
      {"24 hours and 2 seconds old, limit 1",
       {2024, 5, 19, 11, 59, 58},
       1,
       false},
      {"exactly 24 hours old, limit 1", {2024, 5, 19, 12, 0, 0}, 1, true},
      {"two days ahead of the clock, limit 2",
       {2024, 5, 22, 12, 0, 0},
       2,
       true},
      {"a year old, limit 400", {2023, 5, 20, 12, 0, 0}, 400, true},
      {"limit beyond 32-bit seconds keeps a file from 1980",
       {1980, 1, 2, 0, 0, 0},
       32767,
       true},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Message("M1.H7P", "held");
    SetFileTime(tree.Host("FBB/mail/M1.H7P"), c.written);
    (void)TestAge("\\FBB\\mail\\", "M1.H7P", {AgeClock(now), c.limit_days});
    EXPECT_EQ(tree.Exists("FBB/mail/M1.H7P"), c.kept) << c.what;
  }
}

// A file that cannot be tested or erased is passed over with one console
// line, one that is gone in silence; the pass goes on with the next file.
TEST(AgeTestTest, FileErrorsArePassedOver) {
  struct Case {
    const char* what;
    bool create, read_only;
    int want;
    const char* console;
  };
  const Case cases[] = {
      {"read-only and old: cannot be erased", true, true, dos::kAccessDenied,
       "Cannot erase \\FBB\\mail\\M1.H7P: error 5\n"},
      {"gone before the test", false, false, dos::kFileNotFound, ""},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    if (c.create) {
      tree.Message("M1.H7P", "held");
      SetFileTime(tree.Host("FBB/mail/M1.H7P"), {2000, 1, 1, 0, 0, 0});
    }
    // The mode still lets the file be opened for reading, so the age test gets as far as the
    // erase, and that is what is refused.
    if (c.read_only) chmod(tree.Host("FBB/mail/M1.H7P").c_str(), 0444);
    std::string console;
    dos::SetConsoleForTesting(&console);
    EXPECT_EQ(TestAge("\\FBB\\mail\\", "M1.H7P",
                      {AgeClock({2024, 1, 1, 0, 0, 0}), 1}),
              c.want)
        << c.what;
    dos::SetConsoleForTesting(nullptr);
    EXPECT_EQ(console, c.console) << c.what;
    // A file that was created must survive; the one never created must not appear.
    EXPECT_EQ(tree.Exists("FBB/mail/M1.H7P"), c.create) << c.what;
  }
}

}  // namespace
}  // namespace hold
