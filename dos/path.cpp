// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/path.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dos/error.h"
#include "dos/folded_names.h"
#include "dos/process.h"
#include "dos/upper_case.h"

namespace dos {

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::vector<std::string> SplitHost(const std::string& host) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < host.size()) {
    std::size_t j = host.find('/', i);
    if (j == std::string::npos) j = host.size();
    if (j > i) parts.emplace_back(host.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// SplitHost and JoinHost at once: each non-empty part of `host` appended
// to `*out` after a '/'.
void AppendHostParts(std::string_view host, std::string* out) {
  std::size_t i = 0;
  while (i < host.size()) {
    std::size_t j = host.find('/', i);
    if (j == std::string_view::npos) j = host.size();
    if (j > i) {
      *out += '/';
      out->append(host.substr(i, j - i));
    }
    i = j + 1;
  }
}

std::string JoinHost(const std::vector<std::string>& parts, std::size_t n) {
  if (n == 0) return "/";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += '/';
    out += parts[i];
  }
  return out;
}

std::string CurrentHostDirectory() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "/";
  return buf;
}

// Canonical form of a host directory; the lexical form when it cannot be
// canonicalised (it may have been removed).
std::string Canonical(const std::string& host) {
  std::unique_ptr<char, decltype(&std::free)> real(
      realpath(host.c_str(), nullptr), &std::free);
  if (real) return real.get();
  std::vector<std::string> out;
  for (std::string& part : SplitHost(host)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(std::move(part));
  }
  return JoinHost(out, out.size());
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name in `dir` that `name` stands for: itself when it exists as
// written, else the first case-insensitive match in name order. Empty when
// nothing matches.
std::string MatchName(const std::string& dir, const std::string& name) {
  std::string joined = dir == "/" ? "/" + name : dir + "/" + name;
  struct stat st;
  if (lstat(joined.c_str(), &st) == 0) return name;
  return FindFolded(dir, name);
}

}  // namespace

ParsedPath ParsePath(std::string_view dos_path) {
  ParsedPath parsed;
  std::string_view rest = dos_path.substr(DriveLength(dos_path));
  parsed.rooted = !rest.empty() && IsSeparator(rest[0]);
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    if (j > i) parsed.components.emplace_back(rest.substr(i, j - i));
    i = j + 1;
  }
  return parsed;
}

std::size_t DriveLength(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':' ? 2 : 0;
}

std::string_view LastComponent(std::string_view dos_path) {
  const std::size_t sep = dos_path.find_last_of("\\/");
  return sep == std::string_view::npos ? dos_path : dos_path.substr(sep + 1);
}

std::string HostDirName(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string HostBaseName(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

namespace {

// Matches one part (name or extension). '?' also matches nothing at the end
// of a part, because DOS pads names with blanks.
bool MatchPart(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  for (; p < pattern.size(); ++p) {
    if (pattern[p] != '*' && pattern[p] != '?') return false;
  }
  return true;
}

void SplitAtLastDot(std::string_view s, std::string_view* base,
                    std::string_view* ext) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    *base = s;
    *ext = {};
  } else {
    *base = s.substr(0, dot);
    *ext = s.substr(dot + 1);
  }
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, &pattern_base, &pattern_ext);
  SplitAtLastDot(name, &name_base, &name_ext);
  return MatchPart(pattern_base, name_base) && MatchPart(pattern_ext, name_ext);
}

std::string DosRoot() {
  std::string root = LayerVariable("DOSROOT").value_or("");
  if (root.empty()) return "/";
  if (root[0] != '/') root = CurrentHostDirectory() + "/" + root;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

namespace {

// The canonical form of DOSROOT, kept once found: every path a program
// builds starts there, and canonicalising costs a system call per
// component. Kept only when the root exists, and under the root's own
// spelling (DOSROOT as set when it is absolute, joined to the current
// directory when not), so that a changed DOSROOT is looked up anew.
const std::string& CanonicalRoot() {
  static std::string root_seen, canonical;
  static bool kept = false;
  const std::string_view value = LayerVariableView("DOSROOT").value_or("");
  std::string relative;
  std::string_view key = value;
  if (!value.empty() && value[0] != '/') {
    relative = DosRoot();
    key = relative;
  }
  if (kept && key == root_seen) return canonical;
  const std::string root = relative.empty() ? DosRoot() : relative;
  std::unique_ptr<char, decltype(&std::free)> real(
      realpath(root.c_str(), nullptr), &std::free);
  if (!real) {
    kept = false;
    canonical = Canonical(root);
    return canonical;
  }
  kept = true;
  root_seen = key;
  canonical = real.get();
  return canonical;
}

// Component by component, as the names are matched: each name looked up in
// the directory found so far.
HostPath ResolveByParts(std::vector<std::string> parts,
                        const ParsedPath& parsed, LastName last) {
  // exists[i]: parts[0..i] is an existing directory, so names in it can be
  // looked up.
  std::vector<bool> exists(parts.size(), true);
  if (!parts.empty() && !IsDirectory(JoinHost(parts, parts.size()))) {
    exists.back() = false;
  }
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    const std::string& component = parsed.components[i];
    if (component == ".") continue;
    if (component == "..") {
      if (!parts.empty()) {
        parts.pop_back();
        exists.pop_back();
      }
      continue;
    }
    const bool dir_exists = exists.empty() || exists.back();
    const bool as_written =
        last == LastName::kAsWritten && i + 1 == parsed.components.size();
    std::string name;
    if (dir_exists && !as_written) {
      name = MatchName(JoinHost(parts, parts.size()), component);
    }
    const bool found = !name.empty();
    parts.push_back(found ? name : component);
    exists.push_back(found && IsDirectory(JoinHost(parts, parts.size())));
  }
  HostPath result;
  result.path = JoinHost(parts, parts.size());
  result.parent_exists = exists.size() < 2 || exists[exists.size() - 2];
  return result;
}

}  // namespace

namespace {

// The path applied as the components do it (".." taking back the component
// before it), from `start`, put together as one string, each part after a
// '/', as JoinHost would join them, from the components as ParsePath splits
// them. Returns the last component (empty for none).
std::string_view JoinAsWritten(std::string_view rest, std::string_view start,
                               std::string* joined) {
  AppendHostParts(start, joined);
  std::string_view final_component;
  for (std::size_t i = 0; i < rest.size();) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    const std::string_view component = rest.substr(i, j - i);
    i = j + 1;
    if (component.empty()) continue;
    final_component = component;
    if (component == ".") continue;
    if (component == "..") {
      const std::size_t slash = joined->rfind('/');
      if (slash != std::string::npos) joined->resize(slash);
      continue;
    }
    *joined += '/';
    *joined += component;
  }
  return final_component;
}

// True when the path names an entry (not a directory by its form: no
// separator, "." or ".." at its end) and `joined` and `final_component`
// are what JoinAsWritten gave for it.
bool NamesAnEntry(std::string_view dos_path, const std::string& joined,
                  std::string_view final_component) {
  return !joined.empty() && !final_component.empty() &&
         !IsSeparator(dos_path.back()) && final_component != "." &&
         final_component != "..";
}

}  // namespace

std::string WrittenHostPath(std::string_view dos_path) {
  const std::string_view rest = dos_path.substr(DriveLength(dos_path));
  if (rest.empty() || !IsSeparator(rest[0])) return "";
  std::string joined;
  const std::string_view final_component =
      JoinAsWritten(rest, CanonicalRoot(), &joined);
  return NamesAnEntry(dos_path, joined, final_component) ? joined : "";
}

// Kept in one function: each component's step (as written, ".", "..", a
// match in the folded names or a search of its directory) carries the path
// built so far and what the last lookup found.
HostPath Resolve(std::string_view dos_path, LastName last) {
  const std::string_view rest = dos_path.substr(DriveLength(dos_path));
  const bool rooted = !rest.empty() && IsSeparator(rest[0]);
  // The canonical root, so that ".." out of it goes where ToDosForm
  // counted.
  std::string current;
  if (!rooted) current = CurrentHostDirectory();
  const std::string& start = rooted ? CanonicalRoot() : current;
  // Most paths name entries that exist as written, and an exact match wins
  // at every component: then the path as written is the answer, found with
  // one call rather than two per component. Likewise when only the last
  // name is missing or differs in letter case.
  HostPath result;
  std::string& joined = result.path;
  const std::string_view final_component = JoinAsWritten(rest, start, &joined);
  if (NamesAnEntry(dos_path, joined, final_component)) {
    if (last == LastName::kMatched &&
        lstat(joined.c_str(), &result.entry) == 0) {
      result.found = true;
      return result;
    }
    const std::size_t slash = joined.rfind('/');
    const std::string dir = slash == 0 ? "/" : joined.substr(0, slash);
    bool dir_exists = false;
    if (last == LastName::kMatched) {
      const std::string name =
          FindFolded(dir, joined.substr(slash + 1), &dir_exists);
      if (!name.empty()) {
        joined.resize(slash + 1);
        joined += name;
      } else {
        result.missing = dir_exists;
      }
    } else {
      dir_exists = IsDirectory(dir);
    }
    if (dir_exists) return result;
  }
  return ResolveByParts(SplitHost(start), ParsePath(dos_path), last);
}

int StatResolved(const HostPath& host, struct stat* st) {
  if (host.found && !S_ISLNK(host.entry.st_mode)) {
    *st = host.entry;
    return 0;
  }
  if (host.missing) {
    errno = ENOENT;
    return -1;
  }
  return stat(host.path.c_str(), st);
}

bool SameFile(std::string_view a, std::string_view b) {
  // An empty path names no file (it would resolve to the current directory).
  if (a.empty() || b.empty()) return false;
  const HostPath host_a = Resolve(a), host_b = Resolve(b);
  struct stat stat_a, stat_b;
  if (stat(host_a.path.c_str(), &stat_a) == 0 &&
      stat(host_b.path.c_str(), &stat_b) == 0) {
    return stat_a.st_dev == stat_b.st_dev && stat_a.st_ino == stat_b.st_ino;
  }
  return EqualFold(HostBaseName(host_a.path), HostBaseName(host_b.path)) &&
         Canonical(HostDirName(host_a.path)) ==
             Canonical(HostDirName(host_b.path));
}

int PathError(int host_errno, const HostPath& where, int fallback) {
  if (host_errno == ENOENT && !where.parent_exists) return kPathNotFound;
  return FromErrno(host_errno, fallback);
}

std::string ToDosForm(const std::string& host_dir) {
  std::vector<std::string> root = SplitHost(Canonical(DosRoot()));
  std::vector<std::string> dir = SplitHost(Canonical(host_dir));
  std::size_t common = 0;
  while (common < root.size() && common < dir.size() &&
         root[common] == dir[common]) {
    ++common;
  }
  std::string out = "C:";
  for (std::size_t i = common; i < root.size(); ++i) out += "\\..";
  for (std::size_t i = common; i < dir.size(); ++i) {
    out += '\\';
    out += dir[i];
  }
  if (out == "C:") out += '\\';
  return out;
}

}  // namespace dos
