// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/replay_input.h"

#include <algorithm>
#include <cstdio>

#include "common/record_bytes.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"

namespace filter {

namespace {

bool Exists(const std::string& path) {
  std::uint8_t attributes = 0;
  return dos::GetAttributes(path, &attributes) == dos::kOk &&
         (attributes & dos::kAttrDirectory) == 0;
}

// Why the message file cannot be read, or nothing: a file the filter
// could not open is no verdict of the rules.
std::string Unreadable(const std::string& path) {
  dos::File file;
  if (const int rc = file.Open(path, dos::Access::kRead); rc != dos::kOk) {
    return "it cannot be read: DOS error " + std::to_string(rc);
  }
  (void)file.Close();  // opened for reading only
  return "";
}

// A name below `dir`, after the separator the directory is written with.
std::string Joined(const std::string& dir, const std::string& name) {
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) {
    return dir + name;
  }
  const bool host_form =
      dir.find('\\') == std::string::npos && dir.find('/') != std::string::npos;
  return dir + (host_form ? "/" : "\\") + name;
}

// Every file below `dir`, in name order, each directory's files before its
// subdirectories'.
void FilesBelow(const std::string& dir, std::vector<std::string>* files,
                int depth = 0) {
  dos::Finder finder;
  std::vector<std::string> dirs;
  for (int rc = finder.First(Joined(dir, "*.*"),
                             dos::kAttrFiles | dos::kAttrDirectory);
       rc == dos::kOk; rc = finder.Next()) {
    const dos::FindEntry& e = finder.entry();
    const std::string path = Joined(dir, e.name);
    if ((e.attributes & dos::kAttrDirectory) != 0) {
      dirs.push_back(path);
    } else {
      files->push_back(path);
    }
  }
  // Links may make a loop of directories: a depth no BBS tree has.
  if (depth >= 16) return;
  for (const std::string& sub : dirs) FilesBelow(sub, files, depth + 1);
}

}  // namespace

bool ReplayInput::FromMessageDirectory(const common::Host& host,
                                       std::string* why) {
  host_ = &host;
  files_.clear();
  dos::File file;
  std::int64_t size = 0;
  int rc = file.Open(host.dirmes, dos::Access::kRead);
  if (rc == dos::kOk) rc = file.Size(&size);
  if (rc != dos::kOk) {
    *why = "the message directory " +
           common::ShownPath(host.kind, host.dirmes) +
           " cannot be read: DOS error " + std::to_string(rc);
    return false;
  }
  (void)file.Close();  // opened for reading only
  const std::int64_t record =
      static_cast<std::int64_t>(host.layout.record_size);
  count_ = static_cast<std::size_t>((size + record - 1) / record);
  return true;
}

void ReplayInput::FromPaths(const common::Host& host,
                            const std::vector<std::string>& paths) {
  host_ = nullptr;
  kind_ = host.kind;
  files_.clear();
  for (const std::string& path : paths) {
    if (dos::IsDirectory(path)) {
      FilesBelow(path, &files_);
    } else {
      files_.push_back(path);
    }
  }
  count_ = files_.size();
}

ReplayMessage ReplayInput::At(std::size_t i) const {
  return host_ != nullptr ? RecordAt(i) : FileAt(i);
}

ReplayMessage ReplayInput::RecordAt(std::size_t i) const {
  const common::Host& host = *host_;
  ReplayMessage m;
  m.record = std::to_string(i);
  m.shown = "record " + m.record;
  // Record 0 heads the directory; it is no message.
  if (i == 0) {
    m.none = true;
    return m;
  }
  const std::size_t size = host.layout.record_size;
  std::string bytes(size, '\0');
  dos::File file;
  std::size_t got = 0;
  int rc = file.Open(host.dirmes, dos::Access::kRead);
  if (rc == dos::kOk) rc = file.Seek(static_cast<std::int64_t>(i * size));
  if (rc == dos::kOk) rc = file.Read(bytes.data(), size, &got);
  (void)file.Close();  // opened for reading only
  if (rc != dos::kOk) {
    m.error = "its record cannot be read: DOS error " + std::to_string(rc);
    return m;
  }
  if (got < size) {
    m.error = "its record is cut short (" + std::to_string(got) + " of " +
              std::to_string(size) + " bytes)";
    return m;
  }
  const common::RecordFields f = common::ReadRecordFields(bytes, host.layout);
  // A record never used holds no type.
  if (f.type == '\0') {
    m.none = true;
    return m;
  }
  m.type = f.type;
  m.sender = f.sender;
  m.recipient = f.recipient;
  m.bid = f.bid;
  m.title = f.title;
  m.shown = "#" + std::to_string(f.number);
  char name[32];
  std::snprintf(name, sizeof name, "m_%06llu.mes",
                static_cast<unsigned long long>(f.number % 1000000));
  // The BBS keeps message N as mailD\m_N.mes, D its last digit; a tree
  // that keeps them in the mail directory itself is read as well.
  const std::string in_sub =
      host.mail_dir + "mail" + std::to_string(f.number % 10) + "\\" + name;
  const std::string in_mail = host.mail_dir + name;
  if (Exists(in_sub)) {
    m.file = in_sub;
  } else if (Exists(in_mail)) {
    m.file = in_mail;
  } else {
    m.error = "its message file is not there (" +
              common::ShownPath(host.kind, in_sub) + ")";
    return m;
  }
  m.error = Unreadable(m.file);
  return m;
}

ReplayMessage ReplayInput::FileAt(std::size_t i) const {
  ReplayMessage m;
  m.file = files_[i];
  m.shown = common::ShownPath(kind_, files_[i]);
  if (IsHeldFileName(m.file)) {
    std::string bytes;
    if (const int rc = ReadHeldFile(m.file, &bytes); rc != dos::kOk) {
      m.error = "it cannot be read: DOS error " + std::to_string(rc);
      return m;
    }
    if (bytes.size() <
        common::HeldLayoutFor(common::DosRecordLayout(), true).header_size) {
      m.error = "it is shorter than a held message's header";
      return m;
    }
    HeldInput held = ReadHeldInput(bytes);
    m.type = held.fields.type;
    m.sender = held.fields.sender;
    m.recipient = held.fields.recipient;
    m.bid = held.fields.bid;
    m.title = held.fields.title;
    // As the explanation of a held copy runs it: its record is in its
    // header.
    m.record = "0";
    m.held = std::move(held);
    return m;
  }
  m.error = Unreadable(m.file);
  if (!m.error.empty()) return m;
  m.type = 'B';
  m.sender = kPlainFileSender;
  m.recipient = "ALL";
  return m;
}

}  // namespace filter
