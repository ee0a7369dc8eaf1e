// SPDX-License-Identifier: GPL-3.0-or-later
// A library preloaded (LD_PRELOAD) into a program under test that ends the
// program with SIGKILL just before its Nth call of one file operation, as a
// power cut or an operator's kill -9 would at that point. KILL_POINT names
// the call and N: "rename:2", "write:5"; one of open, write, close, rename,
// renameat2, unlink. Without KILL_POINT every call passes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

char g_call[32];
long g_left = -1;  // calls of g_call still to pass; the next one kills

void ReadKillPoint() {
  const char* point = getenv("KILL_POINT");
  if (point == nullptr) return;
  const char* colon = strchr(point, ':');
  if (colon == nullptr || colon - point >= static_cast<long>(sizeof g_call)) {
    return;
  }
  memcpy(g_call, point, colon - point);
  g_call[colon - point] = '\0';
  g_left = strtol(colon + 1, nullptr, 10) - 1;
}

// Counts a call of `name`; at the chosen one the process ends here.
void Reached(const char* name) {
  static bool read = (ReadKillPoint(), true);
  (void)read;
  if (g_left < 0 || strcmp(name, g_call) != 0) return;
  if (g_left-- == 0) kill(getpid(), SIGKILL);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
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
  Reached("open");
  static auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

ssize_t write(int fd, const void* buf, size_t n) {
  Reached("write");
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return next(fd, buf, n);
}

int close(int fd) {
  Reached("close");
  static auto next = Next<int (*)(int)>("close");
  return next(fd);
}

int rename(const char* from, const char* to) {
  Reached("rename");
  static auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to,
              unsigned flags) {
  Reached("renameat2");
  static auto next =
      Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return next(from_dir, from, to_dir, to, flags);
}

int unlink(const char* path) {
  Reached("unlink");
  static auto next = Next<int (*)(const char*)>("unlink");
  return next(path);
}

}  // extern "C"
