// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/banner.h"

#include "dos/console.h"

namespace filter {

// Builds the filter's own texts from the fixed name, CPU tag and version, and from a
// dos::Multitaskers the caller has already filled in. PrintBanner writes to the console, while the
// other functions just return a string.
std::string Identification() {
  return std::string(kProgramName) + " " + kCpuTag + kVersion;
}

std::string DesqviewLine(const dos::Multitaskers& found) {
  return std::string(kProgramName) + " is running in DesqView V" +
         found.version;
}

std::string WindowsLine(const dos::Multitaskers& found) {
  return std::string(kProgramName) + " is running in Windows  V" +
         found.version + " " + found.windows_mode;
}

std::string Os2Line(const dos::Multitaskers& found) {
  return std::string(kProgramName) + " is running in OS/2     V" +
         found.version;
}

void PrintBanner(const dos::Multitaskers& found) {
  // kCpuTag brings its own trailing space, so the line reads "TELVANIX (286) version 970603 ".
  dos::ConsoleLine(std::string(kProgramName) + " " + kCpuTag + "version " +
                   kVersion + " ");
  dos::ConsoleLine(
      "Message inspector for the FBB BBS and TPK 1.82: scans incoming "
      "messages.");
  // The two tests are independent, so both lines can appear.
  if (found.in_desqview) dos::ConsoleLine(DesqviewLine(found));
  if (found.in_windows) dos::ConsoleLine(WindowsLine(found));
}

}  // namespace filter
