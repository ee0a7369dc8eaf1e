// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/multitasker.h"

namespace dos {

namespace {

// Turns the register values of three detection calls into flags, a version text and a mode text.
// DetectMultitaskers fetches the three answers and hands them to DecodeMultitaskers, which keeps
// no state, so tests can feed it answers the host never gives.
constexpr std::size_t kVersionWidth = 7;
constexpr std::size_t kModeWidth = 15;
const char kBlankMode[] = "             ";  // 13 spaces, as the programs show

std::string Cut(std::string s, std::size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

std::string Version(unsigned major, unsigned minor) {
  // The minor number is not padded: 3 and 10 give "3.10", 3 and 0 give "3.0". The widest pair of
  // bytes, "255.255", just fits the 7 characters.
  return Cut(std::to_string(major) + "." + std::to_string(minor),
             kVersionWidth);
}

}  // namespace

DesqviewAnswer AskDesqview() { return DesqviewAnswer{}; }
WindowsAnswer AskWindows() { return WindowsAnswer{}; }
Os2Answer AskOs2() { return Os2Answer{}; }

Multitaskers DecodeMultitaskers(const DesqviewAnswer& dv,
                                const WindowsAnswer& win,
                                const Os2Answer& os2) {
  Multitaskers m;
  if (dv.al != 0xFF) {
    m.in_desqview = true;
    m.version = Version(dv.bh, dv.bl);
    m.windows_mode = Cut(kBlankMode, kModeWidth);
  }
  if (win.ax == 0) {
    m.in_windows = true;
    m.version = Version(win.bh, win.bl);
    // The whole text is compared, so 4.10 keeps its number.
    if (m.version == "4.0") m.version = Cut("95 ", kVersionWidth);
    if (win.cx == 2) {
      m.windows_mode = Cut("Standard Mode", kModeWidth);
    } else if (win.cx == 3) {
      m.windows_mode = Cut("Enhanced Mode", kModeWidth);
    } else {
      m.windows_mode = Cut(kBlankMode, kModeWidth);
    }
  }
  if (os2.ax != 0x4010 && os2.ax != 0xFFFF) {
    m.in_os2 = true;
    // 0x1400 splits into 20 and 0, giving "20.0".
    m.version = Version(os2.ax >> 8, os2.ax & 0xFF);
    m.windows_mode = Cut(kBlankMode, kModeWidth);
  }
  return m;
}

Multitaskers DetectMultitaskers() {
  return DecodeMultitaskers(AskDesqview(), AskWindows(), AskOs2());
}

void BeginCriticalRegion() {}
void EndCriticalRegion() {}

}  // namespace dos
