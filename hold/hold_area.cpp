/*
 * Turns the resolved host into the set of paths that a run works with, and makes sure its two
 * working directories exist. MakeHoldArea only builds strings; PrepareHoldArea then touches the
 * disk, and on failure names the directory by its shown form under the banner.
 */
#include "hold/hold_area.h"

#include "common/short_string.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"

namespace hold {

namespace {

constexpr char kBanner[] = "TANSIK 1.1 - 7plus hold processor";

// Enters `dir`, or creates it when it cannot be entered.
bool EnterOrCreate(const std::string& dir) {
  // The directory is made only after entering it has failed. A newly made one is not entered, so
  // the current directory afterwards depends on what existed before.
  return dos::ChangeDirectory(dir) == dos::kOk ||
         dos::MakeDirectory(dir) == dos::kOk;
}

void WriteDirectoryError(const std::string& dir) {
  WriteBanner();
  dos::ConsoleLine(
      common::Cut("ERROR!  " + dir + " does not exist and can't be created"));
}

std::string WithoutBackslash(const std::string& dir) {
  return dir.ends_with('\\') ? dir.substr(0, dir.size() - 1) : dir;
}

}  // namespace

HoldArea MakeHoldArea(const common::Host& host) {
  HoldArea area;
  area.home = host.home;
  area.mail_dir = host.mail_dir;
  area.part_dir = host.part_dir;
  // Stored without its backslash because it is passed to ChangeDirectory as it stands, while
  // part_dir keeps its own so that file names can be appended.
  area.finished_dir = WithoutBackslash(host.finished_dir);
  area.result_file = common::Cut(host.home + "TANSIK.RES");
  if (host.kind == common::HostKind::kDos) {
    // A home of "\FBB\" gives "\FBB\MAIL\7PLUS" and "\FBB\MAIL\7PLUS\FINISHED".
    area.part_dir_shown = common::Cut(host.home + "MAIL\\7PLUS");
    area.finished_dir_shown = common::Cut(area.part_dir_shown + "\\FINISHED");
  } else {
    // Beside the BBS on Linux the directories lie below its messages
    // directory, not below the home: name them as they are.
    area.part_dir_shown = WithoutBackslash(host.part_dir);
    area.finished_dir_shown = area.finished_dir;
  }
  area.held = host.held;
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
  // The part directory comes first because the finished directory lies below it and cannot be made
  // without it.
  if (!EnterOrCreate(WithoutBackslash(area.part_dir))) {
    WriteDirectoryError(area.part_dir_shown);
    return false;
  }
  if (!EnterOrCreate(area.finished_dir)) {
    WriteDirectoryError(area.finished_dir_shown);
    return false;
  }
  return true;
}

}  // namespace hold
