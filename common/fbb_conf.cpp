// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fbb_conf.h"

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"

namespace common {

namespace {

// The BBS tells its keys apart by their first four letters.
constexpr std::size_t kKeyLetters = 4;
// Longer lines are no configuration the suite needs; they are cut.
constexpr std::size_t kLineMax = 1024;
// Room made at once for the keys: the BBS's configuration sets a few dozen,
// and the list then grows without being moved on the way.
constexpr std::size_t kKeysExpected = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDirectory(const std::string& path) {
  std::uint8_t attributes = 0;
  return dos::GetAttributes(path, &attributes) == dos::kOk &&
         (attributes & dos::kAttrDirectory) != 0;
}

// The file fbb.conf in a directory given with or without a final separator.
std::string InDirectory(std::string dir) {
  while (dir.size() > 1 && dos::IsSeparator(dir.back())) dir.pop_back();
  if (!dos::IsSeparator(dir.back())) dir += '/';
  return dir + "fbb.conf";
}

}  // namespace

FbbConfFound FindFbbConf(const dos::Environment& env) {
  const std::string named = dos::GetEnv(env, "FBBCONF");
  if (!named.empty()) {
    if (!IsDirectory(named)) return {named, "FBBCONF"};
    return {InDirectory(named), "FBBCONF (its directory)"};
  }
  const std::string confdir = dos::GetEnv(env, "CONFDIR");
  if (!confdir.empty()) return {InDirectory(confdir), "CONFDIR"};
  return {kDefaultFbbConf, "the BBS's default"};
}

std::string FbbConfPath(const dos::Environment& env) {
  return FindFbbConf(env).path;
}

void FbbConf::AddLine(std::string_view line) {
  // A blank line or a comment is known by its first byte that is not
  // blank, before anything else is looked at.
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() == '#') return;
  line = Trim(line);
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return;
  entries_.emplace_back(key, Trim(line.substr(eq + 1)));
}

FbbConf FbbConf::Parse(std::string_view text) {
  FbbConf conf;
  conf.entries_.reserve(kKeysExpected);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    conf.AddLine(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return conf;
}

std::optional<FbbConf> FbbConf::Read(const std::string& path) {
  dos::File file;
  // Named as the BBS on Linux opens it: no name matched in another case.
  if (file.OpenAsWritten(path, dos::Access::kRead) != dos::kOk) {
    return std::nullopt;
  }
  TextReader reader(file);
  // Line by line as read: a line the reader gives holds no line end, so
  // this is Parse of the lines joined with LF.
  FbbConf conf;
  conf.entries_.reserve(kKeysExpected);
  std::string scratch;
  std::string_view line;
  while (reader.ReadLine(&line, &scratch, kLineMax, LongLine::kDrop)) {
    conf.AddLine(line);
  }
  (void)file.Close();  // opened for reading only: nothing to lose
  return conf;
}

std::optional<std::string> FbbConf::Value(std::string_view key) const {
  const std::string_view wanted = key.substr(0, kKeyLetters);
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (dos::EqualFold(std::string_view(it->first).substr(0, kKeyLetters),
                       wanted)) {
      return it->second;
    }
  }
  return std::nullopt;
}

}  // namespace common
