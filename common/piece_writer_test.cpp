// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/piece_writer.h"

#include <string>

#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

// Text appended after an earlier one (its Ctrl-Z replaced), short and longer
// than a piece; taken back, it leaves the earlier text, unless another run
// appended behind it.
TEST(PieceWriterTest, AppendsAndTakesBackOnlyItsOwnText) {
  const std::string long_line(1000, 'x');
  struct Case {
    const char* what;
    int lines;          // of long_line
    bool cut_back;      // after the flush
    bool other_behind;  // another run appended before the cut
  };
  const Case cases[] = {
      {"short text, one write", 3, false, false},
      {"longer than a piece", 200, false, false},
      {"short text taken back", 3, true, false},
      {"long text taken back", 200, true, false},
      {"taken back with a text behind it: both stay", 3, true, true},
  };
  for (const Case& c : cases) {
    dos::testing::TempTree tree;
    tree.Write("P.TXT", "old\r\n\x1a");
    dos::File file;
    ASSERT_EQ(OpenForAppend("P.TXT", &file, true), dos::kOk) << c.what;
    PieceWriter writer(file);
    std::string text;
    EXPECT_EQ(writer.Begin(), dos::kOk) << c.what;
    for (int i = 0; i < c.lines; ++i) {
      EXPECT_EQ(writer.Line(long_line), dos::kOk) << c.what;
      text += long_line + "\r\n";
    }
    EXPECT_EQ(writer.Flush(), dos::kOk) << c.what;
    EXPECT_EQ(writer.start(), 5) << c.what;
    EXPECT_EQ(writer.end(), 5 + static_cast<std::int64_t>(text.size()))
        << c.what;
    std::string want = "old\r\n" + text;
    if (c.other_behind) {
      dos::File other;
      ASSERT_EQ(OpenForAppend("P.TXT", &other, false), dos::kOk) << c.what;
      EXPECT_EQ(AppendWhole(other, "other\r\n"), dos::kOk) << c.what;
      EXPECT_EQ(other.Close(), dos::kOk) << c.what;
      want += "other\r\n";
    }
    if (c.cut_back) {
      writer.CutBack();
      if (!c.other_behind) want = "old\r\n";
    }
    EXPECT_EQ(file.Close(), dos::kOk) << c.what;
    EXPECT_EQ(tree.Read("P.TXT"), want) << c.what;
  }
}

}  // namespace
}  // namespace common
