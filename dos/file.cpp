#include "dos/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "dos/error.h"
#include "dos/folded_names.h"
#include "dos/path.h"

namespace dos {

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int File::Open(const std::string& dos_path, Access access) {
  if (fd_ >= 0) Close();
  const HostPath host = Resolve(dos_path);
  // Nothing to open, as resolving has just seen; opening would only say so.
  if (host.missing) return kFileNotFound;
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kWrite:
      flags |= O_WRONLY;
      break;
    case Access::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  int fd;
  do {
    fd = ::open(host.path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return PathError(errno, host, kAccessDenied);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return FromErrno(error, kAccessDenied);
  }
  // The host lets root write anything and reads directories as files; DOS
  // does neither.
  if (S_ISDIR(st.st_mode) ||
      (access != Access::kRead && (st.st_mode & S_IWUSR) == 0)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  return kOk;
}

int File::Create(const std::string& dos_path) {
  return CreateAt(Resolve(dos_path));
}

int File::CreateAsWritten(const std::string& dos_path) {
  return CreateAt(Resolve(dos_path, LastName::kAsWritten));
}

int File::CreateAt(const HostPath& host) {
  if (fd_ >= 0) Close();
  struct stat st;
  const bool existed = !host.missing && stat(host.path.c_str(), &st) == 0;
  if (existed && (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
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
  return kOk;
}

int File::OpenStandardOutput() {
  if (fd_ >= 0) Close();
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return FromErrno(errno, kInvalidHandle);
  fd_ = fd;
  return kOk;
}

int File::Read(void* buf, std::size_t n, std::size_t* got) {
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
  }
  return kOk;
}

int File::Write(const void* buf, std::size_t n) {
  if (fd_ < 0) return kInvalidHandle;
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
  if (fd_ < 0) return kInvalidHandle;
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
  if (fd_ < 0) return kInvalidHandle;
  if (::fsync(fd_) != 0 && errno != EINVAL)
    return FromErrno(errno, kWriteError);
  return kOk;
}

int File::Close() {
  if (fd_ < 0) return kInvalidHandle;
  const int fd = std::exchange(fd_, -1);
  // On Linux the descriptor is gone even when close is interrupted.
  if (::close(fd) != 0 && errno != EINTR) return FromErrno(errno, kWriteError);
  return kOk;
}

}  // namespace dos
