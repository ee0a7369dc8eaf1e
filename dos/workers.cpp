// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/workers.h"

#include <errno.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dos/error.h"

namespace dos {

namespace {

volatile sig_atomic_t interrupted = 0;
struct sigaction previous_interrupt;

void NoteInterrupt(int) { interrupted = 1; }

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Reads what the pipe holds, up to `n` bytes, into `p`; 0 at the end, -1 on
// an error or Ctrl-C. The wait looks at Ctrl-C every quarter of a second
// too, whichever thread of the process the signal reached.
ssize_t ReadSome(int fd, char* p, std::size_t n) {
  for (;;) {
    struct pollfd ready = {fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 250);
    if (interrupted) return -1;
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
    if (polled < 0) return -1;
    const ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

Workers::~Workers() { Stop(); }

int Workers::Start(int count, const Work& work) {
  Stop();
  interrupted = 0;
  // Ctrl-C is noted, not fatal, and ends a wait for a record; no restart of
  // the read, so that the wait ends.
  struct sigaction catch_interrupt = {};
  catch_interrupt.sa_handler = NoteInterrupt;
  sigemptyset(&catch_interrupt.sa_mask);
  sigaction(SIGINT, &catch_interrupt, &previous_interrupt);
  catching_ = true;
  for (int k = 0; k < count; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) {
      const int rc = FromErrno(errno, kGeneralFailure);
      Stop();
      return rc;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      const int rc = FromErrno(errno, kGeneralFailure);
      ::close(fds[0]);
      ::close(fds[1]);
      Stop();
      return rc;
    }
    if (pid == 0) {
      // The worker: Ctrl-C is the parent's to answer; a parent gone makes
      // a send fail instead of ending the process by a signal.
      signal(SIGINT, SIG_IGN);
      signal(SIGPIPE, SIG_IGN);
      ::close(fds[0]);
      for (const Child& other : children_) ::close(other.fd);
      const int out = fds[1];
      const Send send = [out](std::string_view record) {
        const std::uint32_t size = static_cast<std::uint32_t>(record.size());
        char head[4];
        std::memcpy(head, &size, sizeof head);
        return WriteAll(out, head, sizeof head) &&
               WriteAll(out, record.data(), record.size());
      };
      work(k, count, send);
      ::close(out);
      // No exit handlers, no flush of what the parent had buffered.
      ::_exit(0);
    }
    ::close(fds[1]);
    Child child;
    child.pid = pid;
    child.fd = fds[0];
    children_.push_back(std::move(child));
  }
  return kOk;
}

bool Workers::Next(int k, std::string* record) {
  if (k < 0 || static_cast<std::size_t>(k) >= children_.size() ||
      children_[k].fd < 0 || interrupted) {
    return false;
  }
  Child& child = children_[k];
  // The records come through a buffer of their own: one read takes many.
  const auto have = [&] { return child.buffer.size() - child.at; };
  const auto fill = [&](std::size_t want) {
    while (have() < want) {
      if (child.at > 0) {
        child.buffer.erase(0, child.at);
        child.at = 0;
      }
      const std::size_t old = child.buffer.size();
      child.buffer.resize(old + std::max<std::size_t>(want - have(), 65536));
      const ssize_t got = ReadSome(child.fd, child.buffer.data() + old,
                                   child.buffer.size() - old);
      child.buffer.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
      if (got <= 0) return false;
    }
    return true;
  };
  if (!fill(4)) return false;
  std::uint32_t size = 0;
  std::memcpy(&size, child.buffer.data() + child.at, sizeof size);
  if (!fill(4 + static_cast<std::size_t>(size))) return false;
  record->assign(child.buffer, child.at + 4, size);
  child.at += 4 + size;
  return true;
}

void Workers::Stop() {
  for (Child& child : children_) {
    if (child.fd >= 0) ::close(child.fd);
    if (child.pid > 0) {
      ::kill(child.pid, SIGTERM);
      while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  children_.clear();
  if (catching_) {
    sigaction(SIGINT, &previous_interrupt, nullptr);
    catching_ = false;
  }
}

bool Workers::Interrupted() { return interrupted != 0; }

}  // namespace dos
