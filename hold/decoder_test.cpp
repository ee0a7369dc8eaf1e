// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/decoder.h"

#include <stdlib.h>

#include <string>

#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "gtest/gtest.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/tree_files.h"

namespace hold {
namespace {

TEST(DecoderTest, CommandTail) {
  const std::string long_home = "\\" + std::string(120, 'H') + "\\";
  struct Case {
    const char* what;
    std::string working, result_file, want;
  };
  // In the long case the text before the result file takes 17 characters, so 109 of the 122
  // characters of `long_home` survive the cut and the file name is lost.
  const Case cases[] = {
      {"default home", "..\\FILE", "\\FBB\\TANSIK.RES",
       "-k -y ..\\FILE >> \\FBB\\TANSIK.RES"},
      {"cut to 126 characters", "..\\FILE", long_home + "TANSIK.RES",
       ("-k -y ..\\FILE >> " + long_home + "TANSIK.RES").substr(0, 126)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecoderTail(c.working, c.result_file), c.want) << c.what;
  }
  EXPECT_EQ(WorkingName("FILE.P01"), "..\\FILE");
  // The cut is at the first dot, not the last, so "B" goes along with the extension.
  EXPECT_EQ(WorkingName("A.B.P01"), "..\\A");
}

// The stand-in decoder records its directory and arguments and exits with
// the code it is told.
TEST(DecoderTest, StatusLineAndFirstPart) {
  struct Case {
    const char* what;
    bool installed;  // the stand-in as \BIN\7PLUS.EXE, else a missing path
    const char* exit_pairs;
    std::string console;
    bool first_part_kept;
    bool started;
  };
  const Case cases[] = {
      {"status 0: first part erased", true, "*=0", "0\n", false, true},
      {"status 3: nothing erased", true, "*=3", "3\n", true, true},
      {"no such decoder: one line with the error, nothing erased", false, "*=0",
       "Cannot start \\NOWHERE\\7PLUS.EXE{host}: error 2\n", true, false},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.MakeDir("FBB/mail/7plus/finished");
    tree.Write("FBB/mail/7plus/FILE.P01", "part 1\r\n");
    tree.Write("FBB/mail/7plus/FILE.P02", "part 2\r\n");
    const std::string decoder =
        c.installed
            ? testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE")
            : "\\NOWHERE\\7PLUS.EXE";
    const std::string log = tree.Host("decoder.log");
    setenv("STAND_IN_LOG", log.c_str(), 1);
    setenv("STAND_IN_EXIT", c.exit_pairs, 1);
    std::string console;
    dos::SetConsoleForTesting(&console);
    const HoldArea area = MakeHoldArea(common::DosHost(tree.Env()));
    // DecodeFile starts the program in ".", so the caller has to enter the finished directory
    // first; the log line below shows that directory.
    ASSERT_EQ(dos::ChangeDirectory(area.finished_dir), dos::kOk);
    DecodeFile(area, decoder, "FILE.P01");
    // Ends the capture while the local string it points to still exists.
    dos::SetConsoleForTesting(nullptr);
    unsetenv("STAND_IN_LOG");
    unsetenv("STAND_IN_EXIT");
    // The decoder as configured, and the host path tried beside it.
    std::string want = c.console;
    // The host path depends on this case's tree, so the table holds a six-character marker that is
    // filled in here.
    if (const std::size_t at = want.find("{host}"); at != std::string::npos) {
      want.replace(at, 6, " (" + tree.Host("NOWHERE/7PLUS.EXE") + ")");
    }
    EXPECT_EQ(console, want) << c.what;
    EXPECT_EQ(tree.Exists("FBB/mail/7plus/FILE.P01"), c.first_part_kept)
        << c.what;
    // Just the part named in the call may be erased, so the second part stays whatever the status.
    EXPECT_TRUE(tree.Exists("FBB/mail/7plus/FILE.P02")) << c.what;
    const std::string want_log = c.started
                                     ? tree.Host("FBB/mail/7plus/finished") +
                                           " -k -y ../FILE >> " +
                                           tree.Host("FBB/TANSIK.RES") + "\n"
                                     : "<missing>";
    EXPECT_EQ(tree.Read("decoder.log"), want_log) << c.what;
  }
}

}  // namespace
}  // namespace hold
