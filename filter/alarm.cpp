#include "filter/alarm.h"

#include <vector>

#include "common/import_message.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/banner.h"
#include "filter/report.h"

namespace filter {

void ConfigurationAlarm(const std::string& import_file,
                        const dos::Multitaskers& found) {
  dos::Tone(220, 200);
  dos::Tone(110, 400);
  dos::File file;
  if (common::OpenForAppend(import_file, &file,
                            /*create_missing=*/true) != dos::kOk) {
    return;
  }
  std::vector<std::string> lines = {"FATAL ERROR!  CORRECT IMMEDIATELY!", "",
                                    Identification()};
  if (found.in_desqview) lines.push_back(DesqviewLine(found));
  if (found.in_windows) lines.push_back(WindowsLine(found));
  if (found.in_os2) lines.push_back(Os2Line(found));
  lines.insert(lines.end(),
               {"", "ERROR:  The TELVANIX.CFG file was not found!", ""});
  WriteImportMessage(file, ReportHeader("SYSOP"), lines);
  file.Close();
}

}  // namespace filter
