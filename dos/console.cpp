// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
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

// SIGPIPE, blocked once for the run (see SignalMaskBeforeConsole): a look at
// each descriptor before each line to tell a pipe from a file would cost a
// call a line.
struct PipeSignal {
  bool blocked = false;
  sigset_t before;
};
PipeSignal pipe_signal;

void BlockPipeSignal() {
  if (pipe_signal.blocked) return;
  sigset_t pipe_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  if (pthread_sigmask(SIG_BLOCK, &pipe_set, &pipe_signal.before) == 0) {
    pipe_signal.blocked = true;
  }
}

// Writes to a standard descriptor with SIGPIPE blocked, so that a closed pipe
// (the BBS's timed commands) neither kills the process nor leaves a signal
// behind.
bool WriteDescriptor(int fd, std::string_view text) {
  BlockPipeSignal();
  const bool written = WriteAll(fd, text);
  // The signal of a broken pipe waits, blocked: it is taken away, unless the
  // process was started with SIGPIPE blocked, where one may have waited
  // before and what waits is the starter's business.
  if (!written && errno == EPIPE && pipe_signal.blocked &&
      sigismember(&pipe_signal.before, SIGPIPE) != 1) {
    sigset_t pipe_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    struct timespec no_wait = {0, 0};
    while (sigtimedwait(&pipe_set, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
    errno = EPIPE;
  }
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

// Whether standard error is a terminal, asked once: it stays what it is for
// the run (GuardStandardDescriptors, which may change it, asks again). -1:
// not asked yet.
int error_is_terminal = -1;

bool ConsoleIsTerminal() {
  if (console_sink != nullptr) return false;
  if (error_is_terminal < 0) error_is_terminal = isatty(STDERR_FILENO) == 1;
  return error_is_terminal == 1;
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

namespace {

// The line as ConsoleLine writes it, its line end included.
void AppendShown(std::string_view text, std::string* out) {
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
  *out += line;
  *out += '\n';
}

}  // namespace

void ConsoleLine(std::string_view text) {
  std::string line;
  AppendShown(text, &line);
  ConsoleWrite(line);
}

void ConsoleLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) AppendShown(line, &text);
  ConsoleWrite(text);
}

bool SignalMaskBeforeConsole(sigset_t* mask) {
  if (!pipe_signal.blocked) return false;
  *mask = pipe_signal.before;
  return true;
}

void GuardStandardDescriptors() {
  error_is_terminal = -1;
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
