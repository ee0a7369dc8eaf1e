#include "dos/folded_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <unordered_map>

#include "dos/path.h"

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

bool StampOf(const std::string& dir, Stamp* stamp,
             bool* is_directory = nullptr) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  *stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  if (is_directory != nullptr) *is_directory = S_ISDIR(st.st_mode);
  return true;
}

// Only the folded names are kept, with how many names fold to each, which is
// all that most lookups need: the name asked for has no variant. The rare
// lookup that finds a variant reads the directory for the names themselves.
struct Listing {
  Stamp stamp;
  std::unordered_map<std::string, int> folded;
  // The listing follows a change of this process that moved the
  // directory's stamp: the next stamp seen is taken as the one after it.
  bool changed_here = false;
};

std::map<std::string, Listing>& Listings() {
  static std::map<std::string, Listing> listings;
  return listings;
}

// The listing of `dir`, read again unless the one kept is current. Null when
// the directory cannot be read.
const Listing* CurrentListing(const std::string& dir, bool* is_directory) {
  Stamp now;
  auto& listings = Listings();
  if (!StampOf(dir, &now, is_directory)) {
    listings.erase(dir);
    return nullptr;
  }
  auto it = listings.find(dir);
  if (it != listings.end() &&
      (it->second.stamp == now ||
       (it->second.changed_here && it->second.stamp.device == now.device &&
        it->second.stamp.inode == now.inode))) {
    it->second.stamp = now;
    it->second.changed_here = false;
    return &it->second;
  }
  // Taken before reading, so that a change while reading shows next time.
  Listing fresh;
  fresh.stamp = now;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  while (const dirent* e = readdir(d)) {
    ++fresh.folded[UpperAscii(e->d_name)];
  }
  closedir(d);
  if (it == listings.end() && listings.size() >= kDirectoriesKept) {
    listings.erase(listings.begin());
  }
  Listing& kept = listings[dir];
  kept = std::move(fresh);
  return &kept;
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
  change(it->second.folded, UpperAscii(HostBaseName(host_path)));
}

void Added(std::unordered_map<std::string, int>& folded,
           const std::string& key) {
  ++folded[key];
}

void Removed(std::unordered_map<std::string, int>& folded,
             const std::string& key) {
  auto it = folded.find(key);
  if (it != folded.end() && --it->second <= 0) folded.erase(it);
}

}  // namespace

std::string FindFolded(const std::string& dir, const std::string& name,
                       bool* is_directory) {
  if (is_directory != nullptr) *is_directory = false;
  const Listing* listing = CurrentListing(dir, is_directory);
  if (listing == nullptr || !listing->folded.contains(UpperAscii(name))) {
    return "";
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  while (const dirent* e = readdir(d)) {
    std::string_view candidate = e->d_name;
    if (!EqualFold(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  closedir(d);
  return best;
}

void NoteEntryAdded(const std::string& host_path) { Note(host_path, Added); }

void NoteEntryRemoved(const std::string& host_path) {
  Note(host_path, Removed);
}

void NoteEntryRenamed(const std::string& from, const std::string& to) {
  if (HostDirName(from) != HostDirName(to)) {
    NoteEntryRemoved(from);
    NoteEntryAdded(to);
    return;
  }
  Note(from, [&](auto& folded, const std::string& key) {
    Removed(folded, key);
    Added(folded, UpperAscii(HostBaseName(to)));
  });
}

}  // namespace dos
