// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "dos/error.h"
#include "dos/folded_names.h"
#include "dos/path.h"

namespace dos {

namespace {

int OpenRetrying(const std::string& host_path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(host_path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Checks what an open with O_NONBLOCK delivered and puts the descriptor in
// blocking mode. The host lets root write anything and reads directories,
// FIFOs and devices as files; DOS does none of that. A file opened for
// reading only must be a plain file: a FIFO would hold the run until some
// writer comes, a device might never end. One opened for writing may be a
// device (the sysop's choice of a place to write to), but never a
// directory, a FIFO or a socket, and must carry its owner's write bit.
// O_NONBLOCK changes nothing for a plain file, so it is cleared only on
// anything else. `*regular` tells which it was.
int KeepFile(int fd, bool writing, bool* regular = nullptr) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return FromErrno(error, kAccessDenied);
  }
  const bool fits = writing ? !S_ISDIR(st.st_mode) && !S_ISFIFO(st.st_mode) &&
                                  !S_ISSOCK(st.st_mode) &&
                                  (st.st_mode & S_IWUSR) != 0
                            : S_ISREG(st.st_mode);
  if (!fits) {
    ::close(fd);
    return kAccessDenied;
  }
  if (regular != nullptr) *regular = S_ISREG(st.st_mode);
  if (S_ISREG(st.st_mode)) return kOk;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return FromErrno(error, kAccessDenied);
  }
  return kOk;
}

// The flags of Open: it never waits (see KeepFile).
int OpenFlags(Access access, Links links) {
  int flags = O_CLOEXEC | O_NONBLOCK;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  switch (access) {
    case Access::kRead:
      return flags | O_RDONLY;
    case Access::kWrite:
      return flags | O_WRONLY;
    case Access::kReadWrite:
      break;
  }
  return flags | O_RDWR;
}

// The error of an open that failed. A FIFO opened for writing without a
// reader fails as "no such device"; it is no file, whatever the device.
int OpenError(int host_errno, const HostPath& host) {
  struct stat st;
  if (host_errno == ENXIO && stat(host.path.c_str(), &st) == 0 &&
      !S_ISREG(st.st_mode)) {
    return kAccessDenied;
  }
  return PathError(host_errno, host, kAccessDenied);
}

std::int64_t MonotonicMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int lock_wait_ms = kLockWaitMilliseconds;

// One attempt at the exclusive lock of the whole file behind `fd`: a record
// lock of the open file description (F_OFD_SETLK), which the host grants only
// on a descriptor open for writing, so that a user who may merely read the
// file cannot hold up the runs that write it. 1 taken, 0 held by another,
// -1 no lock to be had (a read-only descriptor, a file system or device that
// takes none).
int TryLock(int fd, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 1;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? 0 : -1;
  }
}

// Takes the exclusive lock of `fd`, polling so that the wait stays bounded
// even when the holder hangs. A file that takes no lock (a file system
// without locks, a terminal) is written unlocked, as the programs always
// did.
int LockDescriptor(int fd) {
  const std::int64_t deadline = MonotonicMilliseconds() + lock_wait_ms;
  long pause_ns = 200000;
  for (;;) {
    const int got = TryLock(fd, F_WRLCK);
    if (got != 0) return kOk;
    if (MonotonicMilliseconds() >= deadline) return kLockViolation;
    const struct timespec pause = {0, pause_ns};
    nanosleep(&pause, nullptr);
    pause_ns = std::min(pause_ns * 2, 10000000L);
  }
}

}  // namespace

int File::Noted(int rc, const char* what) const {
  if (rc != kOk && rc != kInvalidHandle) {
    NoteFailure(rc, what,
                host_path_.empty() && fd_ >= 0 ? "the standard output"
                                               : std::string_view(host_path_));
  }
  return rc;
}

int File::NotedAt(int rc, const char* what, const std::string& dos_path) {
  if (rc != kOk) NoteFailureAt(rc, what, dos_path);
  return rc;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      host_path_(std::move(other.host_path_)),
      appending_(std::exchange(other.appending_, false)),
      regular_(std::exchange(other.regular_, false)),
      prepared_size_(std::exchange(other.prepared_size_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    host_path_ = std::move(other.host_path_);
    appending_ = std::exchange(other.appending_, false);
    regular_ = std::exchange(other.regular_, false);
    prepared_size_ = std::exchange(other.prepared_size_, -1);
  }
  return *this;
}

int File::Open(const std::string& dos_path, Access access, Links links) {
  return NotedAt(OpenUnnoted(dos_path, access, links), "open", dos_path);
}

int File::OpenUnnoted(const std::string& dos_path, Access access, Links links) {
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  const int flags = OpenFlags(access, links);
  // Nearly every file is opened under the name it has: the path as written
  // is tried first, one call where resolving it first would take two. Only
  // where that finds nothing openable are the names matched.
  const std::string written = WrittenHostPath(dos_path);
  int fd = written.empty() ? -1 : OpenRetrying(written, flags);
  HostPath host;
  if (fd >= 0) {
    host.path = written;
  } else {
    const int written_error = errno;
    host = Resolve(dos_path);
    // Nothing to open, as resolving has just seen; opening would only say
    // so, and so would opening the path just tried once more.
    if (host.missing) return kFileNotFound;
    if (!written.empty() && host.path == written) {
      return OpenError(written_error, host);
    }
    fd = OpenRetrying(host.path, flags);
    if (fd < 0) return OpenError(errno, host);
  }
  return Adopt(fd, host.path, access);
}

int File::Adopt(int fd, const std::string& host_path, Access access) {
  bool regular = false;
  const int rc = KeepFile(fd, access != Access::kRead, &regular);
  if (rc != kOk) return rc;
  fd_ = fd;
  prepared_size_ = -1;
  host_path_ = host_path;
  regular_ = regular;
  return kOk;
}

int File::OpenAsWritten(const std::string& dos_path, Access access) {
  const std::string written = WrittenHostPath(dos_path);
  if (written.empty()) return Open(dos_path, access);
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  HostPath host;
  host.path = written;
  const int fd = OpenRetrying(host.path, OpenFlags(access, Links::kFollow));
  const int rc = fd < 0 ? OpenError(errno, host) : Adopt(fd, host.path, access);
  return NotedAt(rc, "open", dos_path);
}

int File::OpenAppend(const std::string& dos_path, bool create, bool* created,
                     Links links) {
  return NotedAt(OpenAppendUnnoted(dos_path, create, created, links), "open",
                 dos_path);
}

int File::OpenAppendUnnoted(const std::string& dos_path, bool create,
                            bool* created, Links links) {
  if (created != nullptr) *created = false;
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  const HostPath host = Resolve(dos_path);
  if (host.missing && !create) return kFileNotFound;
  int flags = O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  bool made = false;
  // Where resolving found the name missing, the create comes first.
  int fd = -1;
  errno = ENOENT;
  if (!host.missing) fd = OpenRetrying(host.path, flags);
  // Two runs may find the file missing at once: the one whose exclusive
  // create fails opens what the other made, rather than truncating it.
  for (int tries = 0; fd < 0 && errno == ENOENT && create && tries < 8;
       ++tries) {
    fd = OpenRetrying(host.path, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      made = true;
    } else if (errno == EEXIST) {
      fd = OpenRetrying(host.path, flags);
    }
  }
  if (fd < 0) return OpenError(errno, host);
  // A file this open made is a new plain file, empty, at its start: only
  // one that was there is looked at and taken to its end.
  if (made) {
    NoteEntryAdded(host.path);
  } else {
    const int rc = KeepFile(fd, /*writing=*/true);
    if (rc != kOk) return rc;
    if (::lseek(fd, 0, SEEK_END) < 0) {
      const int error = errno;
      ::close(fd);
      return FromErrno(error, kReadError);
    }
  }
  if (created != nullptr) *created = made;
  fd_ = fd;
  prepared_size_ = -1;
  host_path_ = host.path;
  appending_ = true;
  return kOk;
}

int File::CreateNew(const std::string& dos_path) {
  return NotedAt(CreateNewUnnoted(dos_path), "create", dos_path);
}

int File::CreateNewUnnoted(const std::string& dos_path) {
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  const HostPath host = Resolve(dos_path);
  const int fd =
      OpenRetrying(host.path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return kFileExists;
    if (errno == ENOENT) return kPathNotFound;
    return PathError(errno, host, kAccessDenied);
  }
  NoteEntryAdded(host.path);
  fd_ = fd;
  prepared_size_ = -1;
  host_path_ = host.path;
  return kOk;
}

int File::Create(const std::string& dos_path) {
  return NotedAt(CreateAt(Resolve(dos_path)), "create", dos_path);
}

int File::CreateAsWritten(const std::string& dos_path) {
  return NotedAt(CreateAsWrittenUnnoted(dos_path), "create", dos_path);
}

int File::CreateAsWrittenUnnoted(const std::string& dos_path) {
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  const HostPath host = Resolve(dos_path, LastName::kAsWritten);
  // An entry of the name is taken away, never written through: a link
  // planted there would lead the new bytes into a file elsewhere. Whoever
  // plants one again in between makes the exclusive create fail.
  for (int tries = 0; tries < 4; ++tries) {
    struct stat st;
    if (lstat(host.path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
          (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0)) {
        return kAccessDenied;
      }
      if (::unlink(host.path.c_str()) != 0 && errno != ENOENT) {
        return PathError(errno, host, kAccessDenied);
      }
      NoteEntryRemoved(host.path);
    } else if (errno != ENOENT) {
      return PathError(errno, host, kAccessDenied);
    }
    const int fd = OpenRetrying(
        host.path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      NoteEntryAdded(host.path);
      fd_ = fd;
      host_path_ = host.path;
      return kOk;
    }
    if (errno == ENOENT) return kPathNotFound;
    if (errno != EEXIST) return PathError(errno, host, kAccessDenied);
  }
  return kAccessDenied;
}

int File::CreateAt(const HostPath& host) {
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  struct stat st;
  const bool existed = !host.missing && stat(host.path.c_str(), &st) == 0;
  // What Open takes for writing, Create takes too.
  if (existed && (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) ||
                  S_ISSOCK(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
    return kAccessDenied;
  }
  int fd;
  do {
    fd =
        ::open(host.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Creating in a missing directory: DOS says path not found.
    if (errno == ENOENT) return kPathNotFound;
    return PathError(errno, host, kAccessDenied);
  }
  if (!existed) NoteEntryAdded(host.path);
  fd_ = fd;
  prepared_size_ = -1;
  host_path_ = host.path;
  return kOk;
}

int File::OpenStandardOutput() {
  if (fd_ >= 0) (void)Close();  // a caller that wrote through it closed it
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return FromErrno(errno, kInvalidHandle);
  fd_ = fd;
  prepared_size_ = -1;
  host_path_.clear();
  return kOk;
}

int File::Read(void* buf, std::size_t n, std::size_t* got) {
  return Noted(ReadUnnoted(buf, n, got), "read");
}

int File::ReadUnnoted(void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return kInvalidHandle;
  char* p = static_cast<char*>(buf);
  while (*got < n) {
    ssize_t r = ::read(fd_, p + *got, n - *got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, kReadError);
    }
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
    // A plain file delivers less than asked only at its end: asking again
    // would only hear so.
    if (regular_ && *got < n) break;
  }
  return kOk;
}

int File::Write(const void* buf, std::size_t n) {
  return Noted(WriteUnnoted(buf, n), "write to");
}

int File::WriteUnnoted(const void* buf, std::size_t n) {
  if (fd_ < 0) return kInvalidHandle;
  prepared_size_ = -1;
  const char* p = static_cast<const char*>(buf);
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, kWriteError);
    }
    if (w == 0) return kWriteError;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return kOk;
}

int File::Seek(std::int64_t offset) {
  return Noted(SeekUnnoted(offset), "move within");
}

int File::SeekUnnoted(std::int64_t offset) {
  if (fd_ < 0) return kInvalidHandle;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return FromErrno(errno, kReadError);
  }
  return kOk;
}

int File::Tell(std::int64_t* offset) {
  if (fd_ < 0) return kInvalidHandle;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return FromErrno(errno, kReadError);
  *offset = at;
  return kOk;
}

int File::Size(std::int64_t* size) {
  if (fd_ < 0) return kInvalidHandle;
  struct stat st;
  if (fstat(fd_, &st) != 0) return FromErrno(errno, kReadError);
  *size = st.st_size;
  return kOk;
}

int File::Truncate(std::int64_t size) {
  return Noted(TruncateUnnoted(size), "cut");
}

int File::TruncateUnnoted(std::int64_t size) {
  if (fd_ < 0) return kInvalidHandle;
  prepared_size_ = -1;
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (r < 0 && errno == EINTR);
  if (r < 0) return FromErrno(errno, kWriteError);
  if (::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
    return FromErrno(errno, kWriteError);
  }
  return kOk;
}

int File::Commit() {
  return Noted(CommitUnnoted(), "write through to the disk");
}

int File::CommitUnnoted() {
  if (fd_ < 0) return kInvalidHandle;
  if (::fsync(fd_) != 0 && errno != EINVAL)
    return FromErrno(errno, kWriteError);
  return kOk;
}

int File::Lock() { return Noted(LockUnnoted(), "lock"); }

int File::LockUnnoted() {
  if (fd_ < 0) return kInvalidHandle;
  return LockDescriptor(fd_);
}

int File::Unlock() {
  if (fd_ < 0) return kInvalidHandle;
  (void)TryLock(fd_, F_UNLCK);  // a lock never taken has nothing to let go
  return kOk;
}

int File::ReadNote(std::string_view suffix, std::string* text) const {
  text->clear();
  if (host_path_.empty()) return kFileNotFound;
  const std::string path = host_path_ + std::string(suffix);
  const int fd =
      OpenRetrying(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return errno == ENOENT ? kFileNotFound : FromErrno(errno, kAccessDenied);
  bool regular = false;
  int rc = KeepFile(fd, /*writing=*/false, &regular);
  if (rc != kOk) return rc;
  File note;
  note.fd_ = fd;
  note.regular_ = regular;
  // A note holds one number: a few bytes are all that is ever read of it.
  char buf[64];
  std::size_t got = 0;
  rc = note.Read(buf, sizeof buf, &got);
  text->assign(buf, got);
  return rc;
}

int File::WriteNote(std::string_view suffix, std::string_view text) const {
  if (host_path_.empty()) return kAccessDenied;
  const std::string path = host_path_ + std::string(suffix);
  const int fd = OpenRetrying(
      path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    return errno == EEXIST ? kFileExists : FromErrno(errno, kAccessDenied);
  }
  File note;
  note.fd_ = fd;
  const int rc = note.Write(text.data(), text.size());
  const int closed = note.Close();
  if (rc != kOk || closed != kOk) {
    ::unlink(path.c_str());
    return rc != kOk ? rc : closed;
  }
  return kOk;
}

int File::EraseNote(std::string_view suffix) const {
  if (host_path_.empty()) return kOk;
  const std::string path = host_path_ + std::string(suffix);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return kOk;
  return FromErrno(errno, kAccessDenied);
}

int File::Close() {
  // The path goes with the close: noted before it.
  const std::string host_path = host_path_;
  const int rc = CloseUnnoted();
  if (rc != kOk && rc != kInvalidHandle) NoteFailure(rc, "close", host_path);
  return rc;
}

int File::CloseUnnoted() {
  appending_ = false;
  prepared_size_ = -1;
  host_path_.clear();
  regular_ = false;
  if (fd_ < 0) return kInvalidHandle;
  const int fd = std::exchange(fd_, -1);
  // On Linux the descriptor is gone even when close is interrupted.
  if (::close(fd) != 0 && errno != EINTR) return FromErrno(errno, kWriteError);
  return kOk;
}

LockFile::~LockFile() {
  if (fd_ >= 0) ::close(fd_);
}

int LockFile::Take(const std::string& dos_path) {
  if (fd_ >= 0) return kOk;
  const HostPath host = Resolve(dos_path);
  // Never through a link, and made by whoever first needs it, readable by
  // all and writable by its owner alone.
  const int fd = OpenRetrying(
      host.path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return OpenError(errno, host);
  bool regular = false;
  int rc = KeepFile(fd, /*writing=*/true, &regular);
  if (rc != kOk) return rc;
  if (!regular) {  // a device would take no lock
    ::close(fd);
    return kAccessDenied;
  }
  rc = LockDescriptor(fd);
  if (rc != kOk) {
    ::close(fd);
    return rc;
  }
  fd_ = fd;
  return kOk;
}

void SetLockWaitForTesting(int milliseconds) {
  lock_wait_ms = milliseconds < 0 ? kLockWaitMilliseconds : milliseconds;
}

}  // namespace dos
