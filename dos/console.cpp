// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "dos/code_page.h"

namespace dos {

namespace {

std::string* console_sink = nullptr;
std::string* output_sink = nullptr;

// Writes all of `text`; false, with errno, where a write fails.
bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes to a standard descriptor with SIGPIPE blocked, so that a closed pipe
// (the BBS's timed commands) neither kills the process nor leaves a signal
// behind.
bool WriteDescriptor(int fd, std::string_view text) {
  // Only a pipe or a socket raises SIGPIPE; a terminal, a file or /dev/null
  // is written without touching the signal mask, two calls saved a line.
  struct stat st;
  if (fstat(fd, &st) == 0 && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
    return WriteAll(fd, text);
  }
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t old_mask;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_mask);
  // A SIGPIPE can only be waiting already where it was blocked before: one
  // not blocked would have been delivered. Only then is it asked about, a
  // call saved on every console line.
  bool already_pending = false;
  if (sigismember(&old_mask, SIGPIPE) == 1) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    already_pending = sigismember(&pending, SIGPIPE) == 1;
  }

  const bool written = WriteAll(fd, text);
  const bool broken_pipe = !written && errno == EPIPE;

  if (broken_pipe && !already_pending) {
    struct timespec no_wait = {0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  return written;
}

// Writes to the test's sink when one is set, else to the descriptor, leaving
// errno as it was: a failed write is dropped.
bool WriteStandard(std::string* sink, int fd, std::string_view text) {
  if (sink != nullptr) {
    sink->append(text);
    return true;
  }
  const int saved_errno = errno;
  const bool written = WriteDescriptor(fd, text);
  errno = saved_errno;
  return written;
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  (void)WriteStandard(console_sink, STDERR_FILENO, text);  // nobody watching
}

bool ConsoleIsTerminal() {
  return console_sink == nullptr && isatty(STDERR_FILENO) == 1;
}

std::string Visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 1);
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) {
      shown += '^';
      shown += static_cast<char>(u ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

void ConsoleLine(std::string_view text) {
  std::string line = Visible(text);
  // The programs' text is code page 437; a UTF-8 terminal shows its own
  // character set, so the bytes from 0x80 up are written as UTF-8 there.
  if (LocaleIsUtf8()) {
    line = Cp437ToUtf8(line);
  } else if (ConsoleIsTerminal()) {
    // A terminal of another character set: each character as near as it
    // has one.
    line = Cp437ToCharset(line, LocaleCharset());
  }
  line += '\n';
  ConsoleWrite(line);
}

void GuardStandardDescriptors() {
  // One look at all three: poll marks a number that is not open POLLNVAL.
  struct pollfd standard[3] = {
      {STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  const bool polled = poll(standard, 3, 0) >= 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (polled) {
      if ((standard[fd].revents & POLLNVAL) == 0) continue;
    } else if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
      continue;
    }
    // open() takes the lowest free number, which is this one.
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0 && null_fd != fd) close(null_fd);
  }
}

void Tone(int /*frequency_hz*/, int /*duration_ms*/) { ConsoleWrite("\a"); }

void SetConsoleForTesting(std::string* sink) { console_sink = sink; }

bool StandardOutputWrite(std::string_view text) {
  return WriteStandard(output_sink, STDOUT_FILENO, text);
}

void SetStandardOutputForTesting(std::string* sink) { output_sink = sink; }

}  // namespace dos
