// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/probe.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/error.h"
#include "dos/path.h"

namespace dos {

namespace {

// Whether the directory at `host_dir` takes a new entry, as open(O_CREAT)
// would find.
int DirectoryTakesEntries(const std::string& host_dir, const HostPath& host) {
  struct stat st;
  if (stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return kPathNotFound;
  }
  // AT_EACCESS checks the effective user, as open and unlink do; plain access goes by the real
  // one.
  if (faccessat(AT_FDCWD, host_dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  return kOk;
}

}  // namespace

int ProbeCreate(const std::string& dos_path) {
  const HostPath host = Resolve(dos_path);
  struct stat st;
  if (stat(host.path.c_str(), &st) == 0) {
    // Create refuses what it could not truncate.
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
      return kAccessDenied;
    }
    if (faccessat(AT_FDCWD, host.path.c_str(), W_OK, AT_EACCESS) != 0) {
      return PathError(errno, host, kAccessDenied);
    }
    return kOk;
  }
  // errno is still that of the stat above, so no call may come between.
  if (errno != ENOENT) return PathError(errno, host, kAccessDenied);
  if (!host.parent_exists) return kPathNotFound;
  return DirectoryTakesEntries(HostDirName(host.path), host);
}

}  // namespace dos
