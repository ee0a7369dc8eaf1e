// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/error.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/path.h"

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

namespace {

// The last file operation that failed, for the "Runtime error NNN" line.
struct Failure {
  int code = kOk;
  const char* what = nullptr;
  std::string path;
  bool dos_path = false;  // `path` is a DOS path, resolved when told
};

Failure& LastFailure() {
  static Failure last;
  return last;
}

}  // namespace

void NoteFailure(int code, const char* what, std::string_view host_path) {
  Failure& last = LastFailure();
  last.code = code;
  last.what = what;
  last.path.assign(host_path);
  last.dos_path = false;
}

void NoteFailureAt(int code, const char* what, std::string_view dos_path) {
  NoteFailure(code, what, dos_path);
  LastFailure().dos_path = true;
}

int RuntimeErrorExit(int code) {
  std::string line = RuntimeErrorLine(code);
  const Failure& last = LastFailure();
  if (last.code == code && last.what != nullptr) {
    line += std::string(": cannot ") + last.what;
    const std::string path =
        last.dos_path ? Resolve(last.path).path : last.path;
    if (!path.empty()) line += " " + path;
  }
  ConsoleLine(line);
  return code;
}

}  // namespace dos
