// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/directories.h"

#include "common/hold_area.h"
#include "common/short_string.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace hold {

namespace {

constexpr char kBanner[] = "TANSIK 1.1 - 7plus hold processor";

// Enters `dir`, or creates it when it cannot be entered.
bool EnterOrCreate(const std::string& dir) {
  return dos::ChangeDirectory(dir) == dos::kOk ||
         dos::MakeDirectory(dir) == dos::kOk;
}

void WriteDirectoryError(const std::string& dir) {
  WriteBanner();
  dos::ConsoleLine(
      common::Cut("ERROR!  " + dir + " does not exist and can't be created"));
}

// `path` as it reads from `start_dir` when it is relative ("FBB\MAIL\" or
// "C:FBB\MAIL\"); a rooted path as it is.
std::string Anchored(const std::string& path, const std::string& start_dir) {
  const std::size_t drive = dos::DriveLength(path);
  if (start_dir.empty() ||
      (path.size() > drive && dos::IsSeparator(path[drive]))) {
    return path;
  }
  std::string base = start_dir;
  if (!base.empty() && !dos::IsSeparator(base.back())) base += '\\';
  return common::Cut(base + path.substr(drive));
}

}  // namespace

std::string WithoutBackslash(const std::string& dir) {
  return dir.ends_with('\\') ? dir.substr(0, dir.size() - 1) : dir;
}

HoldArea MakeHoldArea(const common::Host& host, const std::string& start_dir) {
  HoldArea area;
  area.home = Anchored(host.home, start_dir);
  area.mail_dir = Anchored(host.mail_dir, start_dir);
  area.part_dir = Anchored(host.part_dir, start_dir);
  area.finished_dir = Anchored(host.finished_dir, start_dir);
  area.result_file = common::Cut(area.home + "TANSIK.RES");
  if (host.kind == common::HostKind::kDos) {
    // Named from the home as the sysop set it.
    const std::string part_dir = common::Cut(host.home + "MAIL\\7PLUS");
    area.part_dir_shown = common::ShownPath(host.kind, part_dir);
    area.finished_dir_shown =
        common::ShownPath(host.kind, common::Cut(part_dir + "\\FINISHED"));
  } else {
    // Beside the BBS on Linux the directories lie below its messages
    // directory, not below the home: name them as they are, in host form.
    area.part_dir_shown =
        common::ShownPath(host.kind, WithoutBackslash(host.part_dir));
    area.finished_dir_shown =
        common::ShownPath(host.kind, WithoutBackslash(host.finished_dir));
  }
  area.mail_dir_shown = common::ShownPath(host.kind, area.mail_dir);
  area.home_shown = common::ShownPath(host.kind, host.home);
  area.result_file_shown = common::ShownPath(host.kind, area.result_file);
  area.held = host.held;
  area.kind = host.kind;
  area.keeps_released = host.kind == common::HostKind::kLinux;
  return area;
}

void WriteBanner() { dos::ConsoleLine(kBanner); }

void WriteUsage() {
  static constexpr const char* kLines[] = {
      "A member of the TELVANIX message filter package: it",
      "is executed from CRON.SYS with the path and name of",
      "7PLUS.EXE as its first argument and the length",
      "of time (days) to wait for 7+ parts before deletion.",
      "",
      "CRON.SYS Example:",
      "X C:\\FBB\\BIN\\TANSIK.EXE I:\\UTIL\\7PLUS.EXE 365",
  };
  WriteBanner();
  for (const char* line : kLines) dos::ConsoleLine(line);
}

bool PrepareHoldArea(const HoldArea& area) {
  const struct {
    const std::string& dir;
    const std::string& shown;
  } kDirs[] = {{area.part_dir, area.part_dir_shown},
               {area.finished_dir, area.finished_dir_shown}};
  for (const auto& [dir, shown] : kDirs) {
    if (!EnterOrCreate(WithoutBackslash(dir))) {
      WriteDirectoryError(shown);
      return false;
    }
    // A link there that another user could have planted would lead the
    // copies, the decoder's files and the age pass's erasing out of the
    // BBS's tree.
    if (dos::CheckTrustedDirectory(dir) != dos::kOk) {
      WriteBanner();
      dos::ConsoleLine(common::Cut("ERROR!  " + shown +
                                   " is a link that neither this user nor "
                                   "root owns"));
      return false;
    }
  }
  return true;
}

bool TakeHoldArea(const HoldArea& area, dos::LockFile& lock) {
  const int rc = common::LockHoldArea(area.part_dir, lock);
  if (rc == dos::kOk) return true;
  dos::ConsoleLine(rc == dos::kLockViolation
                       ? "Another run is at work on the hold area: this run "
                         "changes nothing"
                       : common::Cut("Cannot lock the hold area (" +
                                     area.part_dir_shown + "\\" +
                                     common::kHoldAreaLockName + "): error " +
                                     std::to_string(rc)));
  return false;
}

}  // namespace hold
