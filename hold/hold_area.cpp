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
  return dos::ChangeDirectory(dir) == dos::kOk ||
         dos::MakeDirectory(dir) == dos::kOk;
}

void WriteDirectoryError(const std::string& home, const char* message) {
  WriteBanner();
  dos::ConsoleLine(common::Cut("ERROR!  " + home + message));
}

}  // namespace

HoldArea MakeHoldArea(const common::Host& host) {
  HoldArea area;
  area.home = host.home;
  area.mail_dir = host.mail_dir;
  area.part_dir = common::Cut(host.mail_dir + "7plus\\");
  area.finished_dir = common::Cut(area.part_dir + "finished");
  area.result_file = common::Cut(host.home + "TANSIK.RES");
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
  if (!EnterOrCreate(common::Cut(area.mail_dir + "7plus"))) {
    WriteDirectoryError(area.home,
                        "MAIL\\7PLUS does not exist and can't be created");
    return false;
  }
  if (!EnterOrCreate(area.finished_dir)) {
    WriteDirectoryError(
        area.home, "MAIL\\7PLUS\\FINISHED does not exist and can't be created");
    return false;
  }
  return true;
}

}  // namespace hold
