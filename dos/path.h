// SPDX-License-Identifier: GPL-3.0-or-later
// DOS path syntax and its resolution onto the host file system.
//
// A DOS path is the string a program built: "\FBB\MAIL\X.P01", "C:\FBB\..",
// "..\FILE", "MAIL.IN". Both '\' and '/' separate components; a drive letter
// is accepted and ignored. A rooted path lies below the host directory named
// by the environment variable DOSROOT (default "/"); a relative path is
// relative to the process's current directory. Names are matched without
// regard to letter case (a to z only): an exact match wins, otherwise the
// first case-insensitive match in name order; a name that matches nothing is
// used as written, so a new file is created under the name as written.
#ifndef DOS_PATH_H_
#define DOS_PATH_H_

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Pure syntax, no disk access.

// True for both separators DOS accepts, '\\' and '/'.
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of a leading drive letter ("C:"), 0 when there is none.
std::size_t DriveLength(std::string_view path);

struct ParsedPath {
  bool rooted = false;  // began with a separator (after a drive)
  std::vector<std::string> components;  // "." and ".." kept as written
};
ParsedPath ParsePath(std::string_view dos_path);

// The last component of a DOS path: what follows its last separator of
// either kind, all of it when there is none. "\FBB\MAIL\M.MES" gives "M.MES".
std::string_view LastComponent(std::string_view dos_path);

// True when the two names are equal with a to z folded.
bool EqualFold(std::string_view a, std::string_view b);

// DOS wildcard match of one name against a pattern such as "*.P*", "*.*",
// "*.hld", "FILE.P??": the name and the extension (after the last dot) are
// matched separately, case-insensitively; a pattern without a dot matches
// only names without an extension; "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The host directory that rooted paths lie below (DOSROOT of the layer's
// environment, see EnvironmentScope; default "/"), without a trailing slash
// unless it is "/".
std::string DosRoot();

// The directory and the last component of an absolute host path: "/a/b"
// gives "/a" and "b", "/a" gives "/" and "a".
std::string HostDirName(const std::string& host_path);
std::string HostBaseName(const std::string& host_path);

struct HostPath {
  std::string path;           // absolute host path
  bool parent_exists = true;  // false when a directory on the way is missing
  // True when resolving found the entry itself, whose lstat is then in
  // `entry`, so that the caller need not ask again; false says nothing.
  bool found = false;
  struct stat entry = {};
  // True when resolving found that nothing of that name, in any letter
  // case, is in the existing directory; false says nothing.
  bool missing = false;
};
// How the last component of a path is taken: matched like the others, or
// as written, for a file that only the program itself writes under that
// name, which needs no search of its directory.
enum class LastName { kMatched, kAsWritten };
// Resolves a DOS path onto the host, matching each existing component
// case-insensitively. Never fails; a missing component is kept as written.
HostPath Resolve(std::string_view dos_path, LastName last = LastName::kMatched);
// The host path of a rooted DOS path with every name as written, without a
// look at the disk: what Resolve gives where each name exists as written.
// Empty for a path that is not rooted or names no entry (one that ends in a
// separator, "." or ".."). For opening a file that is nearly always there
// under the name the program has: tried first, Resolve only where it fails.
std::string WrittenHostPath(std::string_view dos_path);
// The stat of the entry at `host` (a link followed), as stat(2) gives it:
// what resolving found unless that was a link, and ENOENT without a look
// where resolving found nothing of the name.
int StatResolved(const HostPath& host, struct stat* st);

// True when two DOS paths name one file, whether or not it exists yet: the
// same existing file (a link counts as the file it names), or the same name
// (letter case aside, as it is looked up) in the same directory once links
// are followed. An empty path names no file.
bool SameFile(std::string_view a, std::string_view b);

// The DOS error for a host error met while working on `where`: FromErrno,
// except that a missing entry whose directory is missing too is error 3
// (path not found) rather than 2.
[[nodiscard]] int PathError(int host_errno, const HostPath& where,
                            int fallback);

// The DOS form ("C:\FBB\MAIL") of a host directory: a drive letter and the
// path below DOSROOT. A directory outside DOSROOT is written with ".."
// components so that resolving the result leads back to it.
std::string ToDosForm(const std::string& host_dir);

}  // namespace dos

#endif  // DOS_PATH_H_
