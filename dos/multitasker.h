// SPDX-License-Identifier: GPL-3.0-or-later
// Multitasker detection. The answers are what the DOS software interrupts
// return; on Linux there is no multitasker, and the answers say so. The
// decoding of the answers is ordinary code, tested with what each system
// returns.
#ifndef DOS_MULTITASKER_H_
#define DOS_MULTITASKER_H_

#include <cstdint>
#include <string>

namespace dos {

// INT 21h AX=2B01h CX=4445h DX=5351h: AL=FFh means no DESQview.
struct DesqviewAnswer {
  std::uint8_t al = 0xFF, bh = 0, bl = 0;
};
// INT 2Fh AX=160Ah: AX=0 means Windows; BH.BL version, CX mode.
struct WindowsAnswer {
  std::uint16_t ax = 0x160A;
  std::uint8_t bh = 0, bl = 0;
  std::uint16_t cx = 0;
};
// INT 2Fh AX=4010h: AX unchanged or FFFFh means no OS/2; AH.AL version.
struct Os2Answer {
  std::uint16_t ax = 0x4010;
};

// What the host answers: none of the three on Linux.
DesqviewAnswer AskDesqview();
WindowsAnswer AskWindows();
Os2Answer AskOs2();

struct Multitaskers {
  bool in_desqview = false;
  bool in_windows = false;
  bool in_os2 = false;
  std::string version;       // "3.10", "95 ", at most 7 characters
  std::string windows_mode;  // "Standard Mode", "Enhanced Mode" or 13 spaces
};

// Decodes the three answers in the order DESQview, Windows, OS/2; each system
// found overwrites the version and the mode.
Multitaskers DecodeMultitaskers(const DesqviewAnswer& dv,
                                const WindowsAnswer& win, const Os2Answer& os2);
// Detects on the host.
Multitaskers DetectMultitaskers();

// The DESQview critical region: a no-op on the host.
void BeginCriticalRegion();
void EndCriticalRegion();

}  // namespace dos

#endif  // DOS_MULTITASKER_H_
