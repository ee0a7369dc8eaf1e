// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/folded_names.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "dos/path.h"
#include "dos/upper_case.h"

namespace dos {

namespace {

// How many directories are kept: a pass works in two or three at a time
// (held messages, parts, finished files).
constexpr std::size_t kDirectoriesKept = 4;

struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec modified = {};
  struct timespec changed = {};

  bool operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode &&
           modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

Stamp StampFrom(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
}

// The listing is keyed by name without regard to letter case: the key is
// the first in name order of the names that fold alike, which is what a
// lookup answers, and the value counts them. One string per name, as many
// as the directory holds.
struct FoldHash {
  std::size_t operator()(std::string_view name) const {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a on folded bytes
    for (char c : name) {
      h ^= static_cast<unsigned char>(Upper(c));
      h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
  }
};

struct FoldEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    return EqualFold(a, b);
  }
};

struct Folded {
  int count = 0;
  // False when the layer's own change took away the name that was the key
  // while others remain: the next lookup reads the names from the
  // directory to find the first.
  bool first_known = true;
};

using FoldedMap = std::unordered_map<std::string, Folded, FoldHash, FoldEqual>;

// Makes `name` the key of the entry at `it`; it folds as the old key did.
void Rekey(FoldedMap& folded, FoldedMap::iterator it, std::string_view name) {
  auto node = folded.extract(it);
  node.key() = std::string(name);
  folded.insert(std::move(node));
}

struct Listing {
  Stamp stamp;
  FoldedMap folded;
  // The listing follows a change of this process that moved the
  // directory's stamp: the next stamp seen is taken as the one after it.
  bool changed_here = false;
};

std::map<std::string, Listing>& Listings() {
  static std::map<std::string, Listing> listings;
  return listings;
}

void Add(FoldedMap& folded, std::string_view name) {
  // One look: the name goes in as the key unless one that folds alike is
  // there.
  auto [it, added] = folded.try_emplace(std::string(name), Folded{1, true});
  if (added) return;
  ++it->second.count;
  if (it->second.first_known && name < it->first) Rekey(folded, it, name);
}

// Calls `each` with every name in the open directory `fd`, "." and ".."
// included, read straight into one buffer kept for the process; false when
// reading fails.
template <typename Each>
bool ForEachName(int fd, Each each) {
  alignas(struct dirent64) static char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
      each(std::string_view(e->d_name));
      at += e->d_reclen;
    }
  }
}

int OpenDirectory(const std::string& dir) {
  int fd;
  do {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads the listing of the open directory `fd` into `*fresh`, whose stamp
// was taken before reading, so that a change while reading shows next time.
bool ReadListing(int fd, Listing* fresh) {
  const bool read =
      ForEachName(fd, [&](std::string_view name) { Add(fresh->folded, name); });
  ::close(fd);
  return read;
}

Listing* Keep(const std::string& dir, Listing&& fresh) {
  auto& listings = Listings();
  auto it = listings.find(dir);
  if (it == listings.end() && listings.size() >= kDirectoriesKept) {
    listings.erase(listings.begin());
  }
  Listing& kept = listings[dir];
  kept = std::move(fresh);
  return &kept;
}

// The listing of `dir`, read again unless the one kept is current. Null when
// the directory cannot be read.
Listing* CurrentListing(const std::string& dir, bool* is_directory) {
  auto& listings = Listings();
  auto it = listings.find(dir);
  struct stat st;
  if (it == listings.end()) {
    // Nothing kept: the directory is opened at once, and its stamp taken
    // from the open directory.
    const int fd = OpenDirectory(dir);
    if (fd >= 0) {
      if (fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
      }
      if (is_directory != nullptr) *is_directory = true;
      Listing fresh;
      fresh.stamp = StampFrom(st);
      if (!ReadListing(fd, &fresh)) return nullptr;
      return Keep(dir, std::move(fresh));
    }
    // Missing, or no directory: nothing to look at. What one that cannot
    // be opened otherwise is, the look at it tells.
    const int error = errno;
    if (is_directory != nullptr && error != ENOENT && error != ENOTDIR &&
        stat(dir.c_str(), &st) == 0) {
      *is_directory = S_ISDIR(st.st_mode);
    }
    return nullptr;
  }
  if (stat(dir.c_str(), &st) != 0) {
    listings.erase(it);
    return nullptr;
  }
  if (is_directory != nullptr) *is_directory = S_ISDIR(st.st_mode);
  const Stamp now = StampFrom(st);
  if (it->second.stamp == now ||
      (it->second.changed_here && it->second.stamp.device == now.device &&
       it->second.stamp.inode == now.inode)) {
    it->second.stamp = now;
    it->second.changed_here = false;
    return &it->second;
  }
  Listing fresh;
  fresh.stamp = now;
  const int fd = OpenDirectory(dir);
  if (fd < 0 || !ReadListing(fd, &fresh)) {
    listings.erase(it);
    return nullptr;
  }
  return Keep(dir, std::move(fresh));
}

// Applies a change of this process to a kept listing, so the change costs
// no new read; the directory's new stamp is taken at the next lookup there,
// not with a call of its own after every change.
template <typename Change>
void Note(const std::string& host_path, Change change) {
  const std::string dir = HostDirName(host_path);
  auto& listings = Listings();
  auto it = listings.find(dir);
  if (it == listings.end()) return;
  it->second.changed_here = true;
  change(it->second.folded, HostBaseName(host_path));
}

void Added(FoldedMap& folded, const std::string& name) { Add(folded, name); }

void Removed(FoldedMap& folded, const std::string& name) {
  auto it = folded.find(name);
  if (it == folded.end()) return;
  if (--it->second.count <= 0) {
    folded.erase(it);
  } else if (it->first == name) {
    it->second.first_known = false;
  }
}

}  // namespace

std::string FindFolded(const std::string& dir, const std::string& name,
                       bool* is_directory) {
  if (is_directory != nullptr) *is_directory = false;
  Listing* listing = CurrentListing(dir, is_directory);
  if (listing == nullptr) return "";
  auto it = listing->folded.find(name);
  if (it == listing->folded.end()) return "";
  if (it->second.first_known) return it->first;
  // The first of several names went with a change of this process: the
  // others are read from the directory.
  const int fd = OpenDirectory(dir);
  if (fd < 0) return "";
  std::string best;
  ForEachName(fd, [&](std::string_view candidate) {
    if (!EqualFold(candidate, name)) return;
    if (best.empty() || candidate < best) best = candidate;
  });
  ::close(fd);
  if (!best.empty()) {
    it->second.first_known = true;
    Rekey(listing->folded, it, best);
  }
  return best;
}

void NoteEntryAdded(const std::string& host_path) { Note(host_path, Added); }

void NoteEntryRemoved(const std::string& host_path) {
  Note(host_path, Removed);
}

void ForgetListings() { Listings().clear(); }

void NoteEntryRenamed(const std::string& from, const std::string& to) {
  if (HostDirName(from) != HostDirName(to)) {
    NoteEntryRemoved(from);
    NoteEntryAdded(to);
    return;
  }
  Note(from, [&](FoldedMap& folded, const std::string& name) {
    Removed(folded, name);
    Added(folded, HostBaseName(to));
  });
}

}  // namespace dos
