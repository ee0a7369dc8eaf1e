// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/alarm.h"

#include <vector>

#include "common/import_message.h"
#include "dos/error.h"
#include "filter/banner.h"
#include "filter/report.h"

namespace filter {

int ConfigurationAlarm(const std::string& import_file, const std::string& sysop,
                       const dos::Multitaskers& found, Effects& effects) {
  effects.Tone(220, 200);
  effects.Tone(110, 400);
  std::unique_ptr<Output> out;
  if (const int rc = effects.OpenForAppend(
          import_file, /*create_missing=*/true, dos::Links::kRefuse,
          "send the sysop the alarm \"FATAL ERROR!  CORRECT "
          "IMMEDIATELY!\", appended to " +
              import_file + ":",
          &out);
      rc != dos::kOk) {
    return rc;
  }
  std::vector<std::string> lines = {"FATAL ERROR!  CORRECT IMMEDIATELY!", "",
                                    Identification()};
  if (found.in_desqview) lines.push_back(DesqviewLine(found));
  if (found.in_windows) lines.push_back(WindowsLine(found));
  if (found.in_os2) lines.push_back(Os2Line(found));
  lines.insert(lines.end(),
               {"", "ERROR:  The TELVANIX.CFG file was not found!", ""});
  // The run ends with exit code 3 whether the alarm is written or not.
  const int rc = out->WriteMessage(ReportHeader(sysop), lines);
  (void)out->Close();  // the alarm reached the file whole or not at all
  return rc;
}

}  // namespace filter
