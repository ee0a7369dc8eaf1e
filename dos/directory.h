// SPDX-License-Identifier: GPL-3.0-or-later
// Directory services with DOS semantics: rename, erase, attributes, make,
// change and get the current directory, and find first / find next.
#ifndef DOS_DIRECTORY_H_
#define DOS_DIRECTORY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dos/time.h"

namespace dos {

// DOS attribute bits.
constexpr std::uint8_t kAttrReadOnly = 0x01;
constexpr std::uint8_t kAttrHidden = 0x02;
constexpr std::uint8_t kAttrSystem = 0x04;
constexpr std::uint8_t kAttrVolume = 0x08;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;
// What the hold processor and the release command search with: ordinary,
// read-only, hidden and archived files.
constexpr std::uint8_t kAttrFiles = kAttrReadOnly | kAttrHidden | kAttrArchive;

// Renames a file or directory. Fails with error 5 when `to` already exists
// (DOS never moves a file onto another), with 2 or 3 when `from` is missing.
[[nodiscard]] int Rename(const std::string& from, const std::string& to);
// Puts the file `from` in the place of the file `to` in one step: at every
// moment `to` holds either its old bytes or all of `from`'s, also across a
// crash or a power cut, so whoever looks finds the old `to` or the new one
// and never neither. An existing `to` keeps its name as it stands on the
// disk, whatever the letter case of the path; a link is judged by the file
// it names. `to` need not exist. Refused with error 5 when `to` is read-only
// or a directory, or `from` is not a plain file; 2 or 3 when `from` is
// missing.
[[nodiscard]] int Replace(const std::string& from, const std::string& to);
// Erases a file. A read-only file is refused with error 5, also for root.
[[nodiscard]] int Erase(const std::string& path);
// Whether Erase would erase the file now, and a rename within its directory
// could be made: kOk, else the error either would fail with (2 or 3 when it
// is missing, 5 when it is read-only or a directory, or its directory refuses
// this process a change, 150 on a write-protected medium). Changes nothing.
[[nodiscard]] int CheckErasable(const std::string& path);
// True when an existing directory is at `path` (a separator at its end
// allowed), not a file, not nothing.
bool IsDirectory(std::string path);
// The attributes of an existing entry: read-only (no owner write bit),
// hidden (name starts with a dot), directory, archive for every plain file.
[[nodiscard]] int GetAttributes(const std::string& path,
                                std::uint8_t* attributes);
// Whether the directory `path` may be worked in: kOk when it is no link, or
// a link that, like the directory it leads to, belongs to the user this
// program runs as or to root (as OpenSSH's StrictModes judges its files);
// error 5 for a link that another user could have planted or points into
// another user's directory; 2 or 3 when it is missing.
[[nodiscard]] int CheckTrustedDirectory(const std::string& path);
int MakeDirectory(const std::string& path);
[[nodiscard]] int ChangeDirectory(const std::string& path);
// The current directory in DOS form, e.g. "C:\FBB\MAIL" (see ToDosForm).
[[nodiscard]] int GetCurrentDirectory(std::string* dos_dir);
// The last-write time of a file, local time truncated to two seconds.
[[nodiscard]] int GetFileTime(const std::string& path, DateTime* time);

struct FindEntry {
  std::string name;  // name and extension as stored, no directory
  std::uint8_t attributes = 0;
  std::int64_t size = 0;
  DateTime time;
  // A plain file (through a link, as opened): not a FIFO, a device, a
  // socket or a directory.
  bool regular = false;
  // The DOS error of looking at an entry that the directory lists but that
  // cannot be looked at (a failing disk); 0 for every other entry.
  int error = 0;
};

// Find first / find next. The pattern is a DOS path whose last component may
// hold wildcards ("\FBB\MAIL\*.hld"). Entries come in name order, which
// stands in for the DOS directory order. Plain, read-only and archived files
// always match; hidden files and directories only when the mask asks for
// them; "." and ".." never come back. An entry that cannot be looked at
// comes back with its error and nothing else set, so that no caller takes it
// for one that is not there. The matches are taken when the search
// starts, so a file renamed or erased while the pass works is not met again.
class Finder {
 public:
  // kOk and the first entry, or 2 (nothing matches), 3 (no such directory).
  [[nodiscard]] int First(const std::string& pattern,
                          std::uint8_t attribute_mask);
  // kOk and the next entry, or 18 when no entry is left.
  [[nodiscard]] int Next();
  const FindEntry& entry() const { return entries_[index_]; }

 private:
  std::vector<FindEntry> entries_;
  std::size_t index_ = 0;
};

}  // namespace dos

#endif  // DOS_DIRECTORY_H_
