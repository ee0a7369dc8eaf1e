#include "filter/alarm.h"

#include "common/import_message.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/banner.h"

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
  common::ImportWriter out(file);
  common::ImportHeader header;
  header.type = 'P';
  header.to = "SYSOP";
  header.from = "INSPCT";
  out.Header(header);
  out.Line("FATAL ERROR!  CORRECT IMMEDIATELY!");
  out.Line("");
  out.Line(std::string(kProgramName) + " " + kCpuTag + kVersion);
  if (found.in_desqview) out.Line(DesqviewLine(found));
  if (found.in_windows) out.Line(WindowsLine(found));
  if (found.in_os2) out.Line(Os2Line(found));
  out.Line("");
  out.Line("ERROR:  The TELVANIX.CFG file was not found!");
  out.Line("");
  out.End();
  file.Close();
}

}  // namespace filter
