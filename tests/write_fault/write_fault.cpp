// SPDX-License-Identifier: GPL-3.0-or-later
// A library preloaded (LD_PRELOAD) into a program under test that makes the
// disk fail under one file, the way a disk that fills up or goes bad does:
// WRITE_FAULT="NAME:BYTES:ERROR" lets BYTES bytes of writes to the files
// whose path ends in NAME (letter case ignored) through, cuts the write
// that would pass them short there, and fails the next write to such a file
// with ERROR (ENOSPC or EIO). Later writes pass again, so that what the
// program does about the failure (cutting a file back, writing old bytes
// back) meets a working disk. Without WRITE_FAULT every call passes
// straight through.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxFd = 1024;

char g_name[256];
long g_allowed = -1;  // bytes still to pass; -1: no fault chosen
int g_error = ENOSPC;
bool g_fail_next = false;
bool g_done = false;
bool g_watched[kMaxFd];

void ReadFault() {
  const char* fault = getenv("WRITE_FAULT");
  if (fault == nullptr) return;
  const char* first = strchr(fault, ':');
  const char* second = first == nullptr ? nullptr : strchr(first + 1, ':');
  if (second == nullptr || first - fault >= static_cast<long>(sizeof g_name)) {
    return;
  }
  memcpy(g_name, fault, first - fault);
  g_name[first - fault] = '\0';
  g_allowed = strtol(first + 1, nullptr, 10);
  g_error = strcmp(second + 1, "EIO") == 0 ? EIO : ENOSPC;
}

bool Chosen(const char* path) {
  static bool read = (ReadFault(), true);
  (void)read;
  if (g_allowed < 0 || path == nullptr) return false;
  const size_t n = strlen(path), m = strlen(g_name);
  return n >= m && strcasecmp(path + n - m, g_name) == 0;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Watch(int fd, const char* path) {
  if (fd >= 0 && fd < kMaxFd) g_watched[fd] = Chosen(path);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = va_arg(ap, mode_t);
    va_end(ap);
  }
  static auto next = Next<int (*)(const char*, int, ...)>("open");
  const int fd = next(path, flags, mode);
  Watch(fd, path);
  return fd;
}

int close(int fd) {
  if (fd >= 0 && fd < kMaxFd) g_watched[fd] = false;
  static auto next = Next<int (*)(int)>("close");
  return next(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (g_done || fd < 0 || fd >= kMaxFd || !g_watched[fd]) {
    return next(fd, buf, n);
  }
  if (g_fail_next) {
    g_fail_next = false;
    g_done = true;
    errno = g_error;
    return -1;
  }
  if (static_cast<long>(n) <= g_allowed) {
    g_allowed -= static_cast<long>(n);
    return next(fd, buf, n);
  }
  // The write that passes the limit: what fits goes, the rest fails.
  const size_t fits = static_cast<size_t>(g_allowed);
  g_allowed = 0;
  if (fits == 0) {
    g_done = true;
    errno = g_error;
    return -1;
  }
  g_fail_next = true;
  return next(fd, buf, fits);
}

}  // extern "C"
