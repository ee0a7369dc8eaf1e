// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/error.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "dos/console.h"

namespace dos {

namespace {

struct ErrnoMapping {
  int host;
  int dos;
};

// The one table from host errors to DOS error numbers.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kFileNotFound},       {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound}, {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},   {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},        {EEXIST, kAccessDenied},
    {EISDIR, kAccessDenied},       {ENOTEMPTY, kAccessDenied},
    {EBUSY, kAccessDenied},        {ETXTBSY, kAccessDenied},
    {EBADF, kInvalidHandle},       {EXDEV, kNotSameDevice},
    {ENOSPC, kWriteError},         {EDQUOT, kWriteError},
    {EROFS, kWriteProtected},      {ENXIO, kDriveNotReady},
    {ENODEV, kDriveNotReady},      {ENOMEDIUM, kDriveNotReady},
};

}  // namespace

int FromErrno(int host_errno, int fallback) {
  // The device failed: a read error, unless the call was a write. Never
  // access denied, which would send the sysop after the permissions.
  if (host_errno == EIO)
    return fallback == kWriteError ? kWriteError : kReadError;
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.host == host_errno) return m.dos;
  }
  return fallback;
}

Fatal::Fatal(int code)
    : std::runtime_error("DOS error " + std::to_string(code)), code_(code) {}

std::string RuntimeErrorLine(int code) {
  char line[32];
  std::snprintf(line, sizeof line, "Runtime error %03d", code);
  return line;
}

int RuntimeErrorExit(int code) {
  ConsoleLine(RuntimeErrorLine(code));
  return code;
}

}  // namespace dos
