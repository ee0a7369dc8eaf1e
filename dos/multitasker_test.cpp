// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/multitasker.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {
namespace {

// Feeds DecodeMultitaskers made-up answers row by row and compares the three flags and both texts,
// then checks that DetectMultitaskers finds nothing on the host. The decoder takes its answers as
// arguments, so the rows need none of the three systems present. This blank text is the mode
// expected for a system found without a known Windows mode; it differs from the empty text, which
// means that nothing was found.
const std::string kBlankMode(13, ' ');

TEST(DosMultitaskerTest, DecodesWhatEachSystemAnswers) {
  // The braces fill the answers in field order: {0, 3, 10, 3} is ax 0, bh 3, bl 10, cx 3, and {0,
  // 2, 42} is al 0, bh 2, bl 42. Reordering the fields of an answer would change what the rows
  // mean.
  struct Case {
    const char* comment;
    DesqviewAnswer dv;
    WindowsAnswer win;
    Os2Answer os2;
    bool in_desqview, in_windows, in_os2;
    std::string version, mode;
  };
  // The defaults are the answers for an absent system: al 0xFF, ax 0x160A and ax 0x4010.
  const DesqviewAnswer kNoDv;
  const WindowsAnswer kNoWin;
  const Os2Answer kNoOs2;
  const Case kCases[] = {
      {"none", kNoDv, kNoWin, kNoOs2, false, false, false, "", ""},
      {"Windows 3.1 enhanced",
       kNoDv,
       {0, 3, 10, 3},
       kNoOs2,
       false,
       true,
       false,
       "3.10",
       "Enhanced Mode"},
      {"Windows 3.0 standard",
       kNoDv,
       {0, 3, 0, 2},
       kNoOs2,
       false,
       true,
       false,
       "3.0",
       "Standard Mode"},
      {"Windows 95",
       kNoDv,
       {0, 4, 0, 3},
       kNoOs2,
       false,
       true,
       false,
       "95 ",
       "Enhanced Mode"},
      {"Windows 98 keeps its number",
       kNoDv,
       {0, 4, 10, 3},
       kNoOs2,
       false,
       true,
       false,
       "4.10",
       "Enhanced Mode"},
      {"Windows in an unknown mode",
       kNoDv,
       {0, 3, 11, 1},
       kNoOs2,
       false,
       true,
       false,
       "3.11",
       kBlankMode},
      {"widest version",
       kNoDv,
       {0, 255, 255, 3},
       kNoOs2,
       false,
       true,
       false,
       "255.255",
       "Enhanced Mode"},
      {"DESQview 2.42",
       {0, 2, 42},
       kNoWin,
       kNoOs2,
       true,
       false,
       false,
       "2.42",
       kBlankMode},
      {"DESQview inside Windows: Windows' version",
       {0, 2, 42},
       {0, 3, 11, 3},
       kNoOs2,
       true,
       true,
       false,
       "3.11",
       "Enhanced Mode"},
      {"OS/2 2.0",
       kNoDv,
       kNoWin,
       {0x1400},
       false,
       false,
       true,
       "20.0",
       kBlankMode},
      {"OS/2 after Windows overwrites both",
       kNoDv,
       {0, 3, 10, 2},
       {0x1E00},
       false,
       true,
       true,
       "30.0",
       kBlankMode},
      {"OS/2 saying FFFF is none",
       kNoDv,
       kNoWin,
       {0xFFFF},
       false,
       false,
       false,
       "",
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    const Multitaskers m = DecodeMultitaskers(c.dv, c.win, c.os2);
    EXPECT_EQ(m.in_desqview, c.in_desqview);
    EXPECT_EQ(m.in_windows, c.in_windows);
    EXPECT_EQ(m.in_os2, c.in_os2);
    EXPECT_EQ(m.version, c.version);
    EXPECT_EQ(m.windows_mode, c.mode);
  }
}

TEST(DosMultitaskerTest, TheHostRunsNone) {
  const Multitaskers m = DetectMultitaskers();
  EXPECT_FALSE(m.in_desqview || m.in_windows || m.in_os2);
  // Only a system that was found writes the version, so it stays empty.
  EXPECT_EQ(m.version, "");
}

}  // namespace
}  // namespace dos
