// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/directory.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos/error.h"
#include "dos/folded_names.h"
#include "dos/path.h"

namespace dos {

namespace {

bool Exists(const std::string& host) {
  struct stat st;
  return lstat(host.c_str(), &st) == 0;
}

std::uint8_t AttributesOf(const struct stat& st, const std::string& name) {
  std::uint8_t a = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if ((st.st_mode & S_IWUSR) == 0) a |= kAttrReadOnly;
  if (!name.empty() && name[0] == '.') a |= kAttrHidden;
  return a;
}

// Renames without replacing an existing target. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename atomically without replacing.
  if (Exists(to)) return EEXIST;
  if (rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno;
}

}  // namespace

static int RenameUnnoted(const std::string& from, const std::string& to) {
  const HostPath target = Resolve(to);
  // The source as written, nearly always the name it has (a name just
  // listed): renamed without a look first. Where that fails, the names are
  // matched and the failure told apart below.
  const std::string written = WrittenHostPath(from);
  if (!written.empty() && written != target.path &&
      RenameNoReplace(written, target.path) == 0) {
    NoteEntryRenamed(written, target.path);
    return kOk;
  }
  const HostPath source = Resolve(from);
  if (!source.found && !Exists(source.path)) {
    return source.parent_exists ? kFileNotFound : kPathNotFound;
  }
  std::string target_path = target.path;
  if (target_path == source.path) {
    // The target names the source itself, in other letter case: DOS takes
    // this as a rename, so give the file the name as written.
    ParsedPath parsed = ParsePath(to);
    if (parsed.components.empty()) return kOk;
    const std::string& written = parsed.components.back();
    if (written == "." || written == "..") return kOk;
    const std::string dir = HostDirName(source.path);
    target_path = (dir == "/" ? "/" : dir + "/") + written;
    if (target_path == source.path) return kOk;
  }
  const int error = RenameNoReplace(source.path, target_path);
  if (error == 0) {
    NoteEntryRenamed(source.path, target_path);
    return kOk;
  }
  // The source is there, so a missing entry is the target's directory.
  if (error == ENOENT) return kPathNotFound;
  return FromErrno(error, kAccessDenied);
}

static int ReplaceUnnoted(const std::string& from, const std::string& to) {
  const HostPath source = Resolve(from);
  const HostPath target = Resolve(to);
  struct stat st;
  if (lstat(source.path.c_str(), &st) != 0) {
    return PathError(errno, source, kAccessDenied);
  }
  if (!S_ISREG(st.st_mode)) return kAccessDenied;
  // A link is judged by the file it names; the new file takes the link's
  // place.
  if (stat(target.path.c_str(), &st) == 0) {
    // DOS could not write over a read-only file either.
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
      return kAccessDenied;
    }
  }
  if (rename(source.path.c_str(), target.path.c_str()) != 0) {
    return PathError(errno, target, kAccessDenied);
  }
  // The new name reaches the disk before the caller goes on.
  int dir;
  do {
    dir = open(HostDirName(target.path).c_str(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (dir < 0 && errno == EINTR);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return kOk;
}

namespace {

// The erase rule for the entry itself, found at `host`: a directory is not
// erased, nor a read-only file (the host lets root remove one; DOS does
// not). kOk when the entry may go as far as it is concerned.
int EntryErasable(const HostPath& host) {
  struct stat st = host.entry;
  if (!host.found && lstat(host.path.c_str(), &st) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    return kAccessDenied;
  }
  return kOk;
}

}  // namespace

static int EraseUnnoted(const std::string& path) {
  const HostPath host = Resolve(path);
  if (const int rc = EntryErasable(host); rc != kOk) return rc;
  if (unlink(host.path.c_str()) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  NoteEntryRemoved(host.path);
  return kOk;
}

int CheckErasable(const std::string& path) {
  const HostPath host = Resolve(path);
  if (const int rc = EntryErasable(host); rc != kOk) return rc;
  // Erasing and renaming write the directory: a read-only mount or a
  // directory without write permission for this process refuses both.
  if (faccessat(AT_FDCWD, HostDirName(host.path).c_str(), W_OK | X_OK,
                AT_EACCESS) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  return kOk;
}

bool IsDirectory(std::string path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
  std::uint8_t attributes = 0;
  return GetAttributes(path, &attributes) == kOk &&
         (attributes & kAttrDirectory) != 0;
}

int GetAttributes(const std::string& path, std::uint8_t* attributes) {
  const HostPath host = Resolve(path);
  struct stat st;
  if (StatResolved(host, &st) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  *attributes = AttributesOf(st, HostBaseName(host.path));
  return kOk;
}

int CheckTrustedDirectory(const std::string& path) {
  std::string dir = path;
  while (dir.size() > 1 && IsSeparator(dir.back())) dir.pop_back();
  const HostPath host = Resolve(dir);
  struct stat st;
  if (lstat(host.path.c_str(), &st) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  if (!S_ISLNK(st.st_mode)) return kOk;
  const uid_t self = geteuid();
  const auto trusted = [self](uid_t owner) {
    return owner == self || owner == 0;
  };
  if (!trusted(st.st_uid)) return kAccessDenied;
  if (stat(host.path.c_str(), &st) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  return trusted(st.st_uid) ? kOk : kAccessDenied;
}

static int MakeDirectoryUnnoted(const std::string& path) {
  const HostPath host = Resolve(path);
  if (mkdir(host.path.c_str(), 0777) != 0) {
    if (errno == ENOENT) return kPathNotFound;
    return FromErrno(errno, kAccessDenied);
  }
  NoteEntryAdded(host.path);
  return kOk;
}

static int ChangeDirectoryUnnoted(const std::string& path) {
  const HostPath host = Resolve(path);
  if (chdir(host.path.c_str()) != 0) {
    if (errno == ENOENT) return kPathNotFound;
    return FromErrno(errno, kAccessDenied);
  }
  return kOk;
}

int GetCurrentDirectory(std::string* dos_dir) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) {
    if (errno == ENOENT) return kPathNotFound;
    return FromErrno(errno, kAccessDenied);
  }
  *dos_dir = ToDosForm(buf);
  return kOk;
}

int GetFileTime(const std::string& path, DateTime* time) {
  const HostPath host = Resolve(path);
  struct stat st;
  if (StatResolved(host, &st) != 0) {
    return PathError(errno, host, kAccessDenied);
  }
  *time = FromHostTime(st.st_mtim.tv_sec);
  return kOk;
}

int Finder::First(const std::string& pattern, std::uint8_t attribute_mask) {
  entries_.clear();
  index_ = 0;
  std::size_t split = pattern.find_last_of("\\/");
  std::string dir_part, wildcard;
  if (split == std::string::npos) {
    // "C:*.*" or "*.*": the current directory.
    std::size_t drive = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
    dir_part = pattern.substr(0, drive);
    wildcard = pattern.substr(drive);
  } else {
    dir_part = pattern.substr(0, split + 1);
    wildcard = pattern.substr(split + 1);
  }
  const HostPath dir = Resolve(dir_part);
  DIR* d = opendir(dir.path.c_str());
  if (d == nullptr) {
    if (errno == ENOENT || errno == ENOTDIR) return kPathNotFound;
    return FromErrno(errno, kAccessDenied);
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (WildcardMatch(wildcard, name)) names.push_back(std::move(name));
  }
  closedir(d);
  std::sort(names.begin(), names.end());

  const std::string prefix = dir.path == "/" ? "/" : dir.path + "/";
  for (std::string& name : names) {
    struct stat st;
    if (stat((prefix + name).c_str(), &st) != 0) {
      // Gone since the listing, or a link that leads nowhere: not there.
      if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) continue;
      FindEntry failed;
      failed.error = FromErrno(errno, kAccessDenied);
      failed.name = std::move(name);
      entries_.push_back(std::move(failed));
      continue;
    }
    FindEntry entry;
    entry.regular = S_ISREG(st.st_mode);
    entry.attributes = AttributesOf(st, name);
    // DOS returns hidden files and directories only to a search that asks.
    const std::uint8_t special =
        entry.attributes & (kAttrHidden | kAttrDirectory);
    if ((special & ~attribute_mask) != 0) continue;
    entry.size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    entry.time = FromHostTime(st.st_mtim.tv_sec);
    entry.name = std::move(name);
    entries_.push_back(std::move(entry));
  }
  return entries_.empty() ? kFileNotFound : kOk;
}

int Finder::Next() {
  if (index_ + 1 >= entries_.size()) return kNoMoreFiles;
  ++index_;
  return kOk;
}

// The calls above, each noting what failed (dos::NoteFailure) for the
// "Runtime error NNN" line.
int Rename(const std::string& from, const std::string& to) {
  const int rc = RenameUnnoted(from, to);
  if (rc != kOk) NoteFailureAt(rc, "rename", from);
  return rc;
}

int Replace(const std::string& from, const std::string& to) {
  const int rc = ReplaceUnnoted(from, to);
  if (rc != kOk) NoteFailureAt(rc, "put a file in the place of", to);
  return rc;
}

int Erase(const std::string& path) {
  const int rc = EraseUnnoted(path);
  if (rc != kOk) NoteFailureAt(rc, "erase", path);
  return rc;
}

int MakeDirectory(const std::string& path) {
  const int rc = MakeDirectoryUnnoted(path);
  if (rc != kOk) NoteFailureAt(rc, "make the directory", path);
  return rc;
}

int ChangeDirectory(const std::string& path) {
  const int rc = ChangeDirectoryUnnoted(path);
  if (rc != kOk) NoteFailureAt(rc, "make current the directory", path);
  return rc;
}

}  // namespace dos
