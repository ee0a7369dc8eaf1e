// SPDX-License-Identifier: GPL-3.0-or-later
// The messages a replay runs: the BBS's stored ones, one for each record of
// its message directory, or the files and directories the sysop names. A
// message is read only when its turn comes, so that memory does not grow
// with the number of messages.
#ifndef FILTER_REPLAY_INPUT_H_
#define FILTER_REPLAY_INPUT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "filter/held_explain.h"

namespace filter {

// A plain file named to the replay is judged as a bulletin to ALL from
// this call, without a record: the tests of the title and the record pass
// it by.
inline constexpr char kPlainFileSender[] = "N0CALL";

struct ReplayMessage {
  std::string file;   // the message file, as the filter is given it
  std::string shown;  // how the sysop is told of it: "#102" or a path
  char type = '\0';   // the filter's arguments
  std::string sender;
  std::string recipient;
  std::string record;  // the record number argument; empty for none
  std::string bid;     // from the record or the held header
  std::string title;
  std::optional<HeldInput> held;  // a held copy, read through its header
  // Why the message cannot be replayed (its file missing or unreadable, a
  // record cut short); empty when it can.
  std::string error;
  // Not a message at all: a record of the message directory that holds
  // none (record 0, a record never used). Not counted.
  bool none = false;
};

class ReplayInput {
 public:
  // The BBS's stored messages: every record of its message directory.
  // False, with `*why`, when the directory file cannot be read.
  bool FromMessageDirectory(const common::Host& host, std::string* why);
  // The files named, and every file below each directory named, in name
  // order.
  void FromPaths(const common::Host& host,
                 const std::vector<std::string>& paths);

  std::size_t size() const { return count_; }
  // The entries are the records of the message directory, not files named.
  bool from_records() const { return host_ != nullptr; }
  // Message `i` (0 <= i < size()), read now.
  ReplayMessage At(std::size_t i) const;

 private:
  ReplayMessage RecordAt(std::size_t i) const;
  ReplayMessage FileAt(std::size_t i) const;

  const common::Host* host_ = nullptr;
  std::size_t count_ = 0;
  std::vector<std::string> files_;                  // FromPaths
  common::HostKind kind_ = common::HostKind::kDos;  // how paths are shown
};

}  // namespace filter

#endif  // FILTER_REPLAY_INPUT_H_
