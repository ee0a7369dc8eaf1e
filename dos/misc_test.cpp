// SPDX-License-Identifier: GPL-3.0-or-later
// The error table, the console and the clock.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/testing/temp_tree.h"
#include "dos/time.h"

namespace dos {
namespace {

// Apart from the rows that take the fallback, each row passes a fallback different from the code
// it expects, so a missing table entry cannot pass by luck. EIO appears three times because its
// result depends on the fallback: a read or write error stays as it is, while access denied
// becomes a read error.
TEST(DosErrorTest, MapsHostErrorsThroughOneTable) {
  struct Case {
    const char* comment;
    int host_errno;
    int fallback;
    int code;
  };
  const Case kCases[] = {
      {"file not found", ENOENT, kAccessDenied, kFileNotFound},
      {"a file on the way", ENOTDIR, kAccessDenied, kPathNotFound},
      {"name too long", ENAMETOOLONG, kAccessDenied, kPathNotFound},
      {"process out of handles", EMFILE, kAccessDenied, kTooManyOpenFiles},
      {"system out of handles", ENFILE, kAccessDenied, kTooManyOpenFiles},
      {"permission", EACCES, kReadError, kAccessDenied},
      {"operation not permitted", EPERM, kReadError, kAccessDenied},
      {"exists", EEXIST, kReadError, kAccessDenied},
      {"is a directory", EISDIR, kReadError, kAccessDenied},
      {"directory not empty", ENOTEMPTY, kReadError, kAccessDenied},
      {"busy", EBUSY, kReadError, kAccessDenied},
      {"text busy", ETXTBSY, kReadError, kAccessDenied},
      {"bad descriptor", EBADF, kReadError, kInvalidHandle},
      {"other device", EXDEV, kAccessDenied, kNotSameDevice},
      {"disk full", ENOSPC, kReadError, kWriteError},
      {"quota", EDQUOT, kReadError, kWriteError},
      {"write-protected", EROFS, kWriteError, kWriteProtected},
      {"no such device address", ENXIO, kReadError, kDriveNotReady},
      {"no such device", ENODEV, kReadError, kDriveNotReady},
      {"no medium", ENOMEDIUM, kReadError, kDriveNotReady},
      {"I/O error reading takes the fallback", EIO, kReadError, kReadError},
      {"I/O error writing takes the fallback", EIO, kWriteError, kWriteError},
      {"I/O error opening is a read error", EIO, kAccessDenied, kReadError},
      {"unknown takes the fallback", EINVAL, kAccessDenied, kAccessDenied},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(FromErrno(c.host_errno, c.fallback), c.code);
  }
}

// Follows a code along the whole way: Check throws it inside Fatal, and RuntimeErrorExit writes
// the line and gives the code back as the exit code. The number is padded to three digits, as in
// 002.
TEST(DosErrorTest, FatalCarriesTheCodeToTheRuntimeErrorLine) {
  struct Case {
    int code;
    const char* line;
  };
  const Case kCases[] = {
      {kFileNotFound, "Runtime error 002\n"},
      {kWriteError, "Runtime error 101\n"},
      {kDriveNotReady, "Runtime error 152\n"},
  };
  std::string console;
  SetConsoleForTesting(&console);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The sink collects text across calls, so the line of the case before has to go first.
    console.clear();
    // Stays -1 if Check does not throw, which then fails the comparison below.
    int exit_code = -1;
    try {
      Check(c.code);
    } catch (const Fatal& fatal) {
      exit_code = RuntimeErrorExit(fatal.code());
    }
    EXPECT_EQ(exit_code, c.code);
    EXPECT_EQ(console, c.line);
  }
  // The sink points at a local string and must be let go before that string ends.
  SetConsoleForTesting(nullptr);
  EXPECT_NO_THROW(Check(kOk));
}

TEST(DosConsoleTest, SinkReceivesLinesAndTones) {
  std::string console;
  SetConsoleForTesting(&console);
  ConsoleWrite("Scanning ");
  ConsoleLine("MAIL.IN");
  // Pitch and length do not show in the sink; a tone arrives there as a single bell character.
  Tone(800, 200);
  SetConsoleForTesting(nullptr);
  EXPECT_EQ(console, "Scanning MAIL.IN\n\a");
}

// Runs `setup` and a console line in a child; the child's wait status.
int ConsoleInChild(const std::function<void()>& setup) {
  // A child process keeps the closed or replaced descriptors and the signal setting away from the
  // test runner.
  pid_t pid = fork();
  if (pid == 0) {
    setup();
    ConsoleLine("nobody is watching");
    Tone(440, 100);
    // The failed write must not have left a signal waiting either.
    sigset_t pending;
    // A SIGPIPE raised while blocked stays pending and would strike later, when it is unblocked.
    sigpending(&pending);
    // Leaves without running the exit handlers or flushing the buffers copied from the parent.
    // Status 3 means a signal was left pending; the setups use 4 and 5 for their own failures.
    _exit(sigismember(&pending, SIGPIPE) == 1 ? 3 : 0);
  }
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(DosConsoleTest, FailedWritesAreDropped) {
  struct Case {
    const char* comment;
    std::function<void()> setup;
  };
  // Each setup makes writes to standard error fail in another way: a bad descriptor, no space
  // left, or a broken pipe.
  const Case kCases[] = {
      {"standard error closed", [] { close(STDERR_FILENO); }},
      {"device full", [] { dup2(open("/dev/full", O_WRONLY), STDERR_FILENO); }},
      {"pipe nobody reads",
       [] {
         int fds[2];
         if (pipe(fds) != 0) _exit(4);
         // With the only read end closed, every write to the pipe fails and raises SIGPIPE.
         close(fds[0]);
         dup2(fds[1], STDERR_FILENO);
         // The child may have inherited an ignored SIGPIPE, which would hide a signal that gets
         // through. With the default action such a signal ends the child, and the WIFEXITED check
         // sees it.
         signal(SIGPIPE, SIG_DFL);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    const int status = ConsoleInChild(c.setup);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// With standard error closed at start, a file the program opens must not take
// its number, or console text would land in that file.
TEST(DosConsoleTest, ClosedStandardErrorIsNotReusedByFiles) {
  testing::TempTree tree;
  const std::string path = tree.Host("data.txt");
  const int status = ConsoleInChild([&] {
    // Makes number 2 free, and open hands out the lowest free number.
    close(STDERR_FILENO);
    // Has to come before the open below, which could otherwise be given number 2.
    GuardStandardDescriptors();
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd == STDERR_FILENO) _exit(5);
    ConsoleLine("Runtime error 100");
    close(fd);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Still empty, so neither console line went into the file.
  EXPECT_EQ(tree.Read("data.txt"), "");
}

// 1614834367 is 05:06:07 UTC, and the odd second goes down to 6. In TZ strings the sign counts
// westward: CET-1 is an hour ahead of UTC and gives 06:06:06, EST5 is five hours behind and gives
// 00:06:06.
TEST(DosTimeTest, HostTimesAreLocalAndEvenSeconds) {
  struct Case {
    const char* comment;
    const char* tz;
    std::int64_t unix_seconds;
    DateTime t;
  };
  const Case kCases[] = {
      {"UTC, odd second", "UTC0", 1614834367, {2021, 3, 4, 5, 6, 6, 0}},
      {"local zone east of UTC", "CET-1", 1614834367, {2021, 3, 4, 6, 6, 6, 0}},
      {"local zone crosses the date",
       "EST5",
       1614834367,
       {2021, 3, 4, 0, 6, 6, 0}},
      {"even second kept", "UTC0", 946684798, {1999, 12, 31, 23, 59, 58, 0}},
      // A 32-bit machine needs its 64-bit time_t for this one.
      {"after January 2038", "UTC0", 2256294645, {2041, 7, 1, 12, 30, 44, 0}},
  };
  const char* old = getenv("TZ");
  // Copied because the setenv calls below may overwrite or move the string that getenv points to.
  const std::string saved = old != nullptr ? old : "";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    setenv("TZ", c.tz, 1);
    tzset();
    EXPECT_EQ(FromHostTime(c.unix_seconds), c.t);
  }
  // An unset TZ and an empty one mean different zones, so a variable that was not there is removed
  // again, not set to "".
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(DosTimeTest, ClockIsReplaceable) {
  // The odd second 15 must come back unchanged: a replaced clock's value is not rounded to even
  // seconds.
  const DateTime fixed{1996, 5, 17, 12, 30, 15, 42};
  SetClockForTesting([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  // An empty function brings the host's clock back, as the checks on the next reading show.
  SetClockForTesting({});
  const DateTime now = Now();
  EXPECT_NE(now, fixed);
  EXPECT_GE(now.year, 2024);
}

}  // namespace
}  // namespace dos
