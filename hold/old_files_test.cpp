#include "hold/old_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <string>

#include "dos/error.h"
#include "gtest/gtest.h"
#include "hold/age_clock.h"
#include "tests/fixture/bbs_tree.h"

namespace hold {
namespace {

// Sets a file's last-write time to a local date and time.
void SetFileTime(const std::string& host_path, const dos::DateTime& t) {
  struct tm tm = {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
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
    TestAge("\\FBB\\mail\\", "M1.H7P", AgeClock(now), c.limit_days);
    EXPECT_EQ(tree.Exists("FBB/mail/M1.H7P"), c.kept) << c.what;
  }
}

TEST(AgeTestTest, FileErrorsStopTheRun) {
  struct Case {
    const char* what;
    bool create, read_only;
    int want;
  };
  const Case cases[] = {
      {"read-only and old: cannot be erased", true, true, dos::kAccessDenied},
      {"gone before the test", false, false, dos::kFileNotFound},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    if (c.create) {
      tree.Message("M1.H7P", "held");
      SetFileTime(tree.Host("FBB/mail/M1.H7P"), {2000, 1, 1, 0, 0, 0});
    }
    if (c.read_only) chmod(tree.Host("FBB/mail/M1.H7P").c_str(), 0444);
    int code = 0;
    try {
      TestAge("\\FBB\\mail\\", "M1.H7P", AgeClock({2024, 1, 1, 0, 0, 0}), 1);
    } catch (const dos::Fatal& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.want) << c.what;
    EXPECT_EQ(tree.Exists("FBB/mail/M1.H7P"), c.create) << c.what;
  }
}

}  // namespace
}  // namespace hold
