// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file of the BBS on Linux (fbb.conf): lines "key = value",
// comments starting with '#'.
#ifndef COMMON_FBB_CONF_H_
#define COMMON_FBB_CONF_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/process.h"

namespace common {

// Where the BBS reads its configuration when FBBCONF is unset or empty.
inline constexpr char kDefaultFbbConf[] = "/etc/ax25/fbb/fbb.conf";

// The configuration file the BBS reads and what named it.
struct FbbConfFound {
  std::string path;
  // "FBBCONF", "FBBCONF (its directory)", "CONFDIR" or "the BBS's default".
  std::string named_by;
};

// The configuration file the BBS reads: FBBCONF when it names the file, or
// fbb.conf in it when it names a directory (Debian's start script sets it to
// /etc/ax25/fbb); else fbb.conf in CONFDIR (exported by that script); else
// kDefaultFbbConf. Empty variables count as unset.
FbbConfFound FindFbbConf(const dos::Environment& env);
// FindFbbConf(env).path.
std::string FbbConfPath(const dos::Environment& env);

class FbbConf {
 public:
  // The keys and values of a configuration text. A key runs from the first
  // non-blank of its line to the '=' (blanks before it dropped); the value
  // is the rest of the line without the blanks around it. Lines without '='
  // and comment lines are passed over.
  static FbbConf Parse(std::string_view text);
  // Reads and parses the file at `path` (a path as the platform layer takes
  // it); nullopt when it cannot be opened. A read error is thrown as
  // dos::Fatal.
  static std::optional<FbbConf> Read(const std::string& path);

  // The value of `key` as the BBS looks it up: only the first four letters
  // of both count, without regard to letter case ("messages" answers to
  // "mess", "pg" only to "pg"); the last line that gives it wins. nullopt
  // when no line gives it.
  std::optional<std::string> Value(std::string_view key) const;

 private:
  // Takes one line: a key and its value, or nothing for a comment or a
  // line without '='.
  void AddLine(std::string_view line);

  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace common

#endif  // COMMON_FBB_CONF_H_
