#include "common/import_message.h"

#include <string>

#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

TEST(HeaderLineTest, Forms) {
  struct Case {
    ImportHeader header;
    std::string want;
  } const cases[] = {
      // The report: private, no area, no BID.
      {{{'P', 0, "", "INSPCT", "SYSOP"}, false, false}, "SP SYSOP < INSPCT"},
      {{{'B', 0, "WW", "N0CALL", "ALL"}, true, false}, "SB ALL @ WW < N0CALL"},
      {{{'B', 0, "WW", "N0CALL", "ALL", "12345_N0CALL"}, false, true},
       "SB ALL < N0CALL $12345_N0CALL"},
      {{{'B', 0, "EU", "N0CALL", "ALL", "12345_N0CALL"}, true, true},
       "SB ALL @ EU < N0CALL $12345_N0CALL"},
      // An empty recipient leaves the two spaces side by side.
      {{{'P', 0, "", "INSPCT", ""}, false, false}, "SP  < INSPCT"},
      // An empty area or BID is still written when the message has one.
      {{{'B', 0, "", "N0CALL", "ALL", ""}, true, true}, "SB ALL @  < N0CALL $"},
      // A header line is a short string.
      {{{'P', 0, "", "INSPCT", std::string(300, 'X')}, false, false},
       "SP " + std::string(252, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderLine(c.header), c.want);
}

TEST(ImportWriterTest, AppendsAfterEarlierMessage) {
  dos::testing::TempTree tree;
  tree.Write("MAIL.IN", "SP A < B\r\nt\r\n/EX\r\n\x1a");
  dos::File file;
  ASSERT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kOk);
  ImportWriter writer(file);
  EXPECT_EQ(writer.Header({{'P', 0, "", "INSPCT", "SYSOP"}}),
            dos::kOk);
  EXPECT_EQ(writer.Line("TELVANIX Report"), dos::kOk);
  EXPECT_EQ(writer.Line(""), dos::kOk);
  EXPECT_EQ(writer.End(), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(tree.Read("MAIL.IN"),
            "SP A < B\r\nt\r\n/EX\r\n"
            "SP SYSOP < INSPCT\r\nTELVANIX Report\r\n\r\n/EX\r\n");
}

// Nothing reaches the file before the end mark: a run that ends part way
// leaves no half message behind.
TEST(ImportWriterTest, TheMessageReachesTheFileWholeAtItsEnd) {
  dos::testing::TempTree tree;
  tree.Write("MAIL.IN", "SP A < B\r\nt\r\n/EX\r\n");
  dos::File file;
  ASSERT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kOk);
  ImportWriter writer(file);
  writer.Header({{'P', 0, "", "INSPCT", "SYSOP"}});
  writer.Line("half of a report");
  EXPECT_EQ(tree.Read("MAIL.IN"), "SP A < B\r\nt\r\n/EX\r\n");
  EXPECT_EQ(writer.End(), dos::kOk);
  EXPECT_EQ(tree.Read("MAIL.IN"),
            "SP A < B\r\nt\r\n/EX\r\n"
            "SP SYSOP < INSPCT\r\nhalf of a report\r\n/EX\r\n");
}

TEST(ImportSafeTest, OutsideTextCannotEndOrSplitTheMessage) {
  struct Case {
    const char* what;
    std::string text;
    std::string want;
  } const cases[] = {
      {"plain text stays", "Hello /EX world", "Hello /EX world"},
      {"a line break inside a title", "TITLE\r\nSP SYSOP < X",
       "TITLE  SP SYSOP < X"},
      {"a lone LF", "A\nB", "A B"},
      {"a Ctrl-Z would end the file's text", std::string("A\x1a") + "B", "A B"},
      {"the end mark on its own", "/EX", " /EX"},
      {"the end mark in lower case", "/ex", " /ex"},
      {"the end mark with more text", "/EXIT now", " /EXIT now"},
      {"a blank in front already reads as text", " /EX", " /EX"},
      {"other control bytes and CP437 stay", "\x07\xb1\xb0", "\x07\xb1\xb0"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImportSafe(c.text), c.want) << c.what;
  }
}

TEST(ImportWriterTest, HostileValuesStayInsideOneMessage) {
  dos::testing::TempTree tree;
  dos::File file;
  ASSERT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kOk);
  ImportWriter writer(file);
  EXPECT_EQ(writer.Header({{'P', 0, "", "INSPCT", "SYSOP\r\n/EX"}}),
            dos::kOk);
  EXPECT_EQ(writer.Line("/EX"), dos::kOk);
  EXPECT_EQ(writer.Line("SB ALL < EVIL\r\nfake"), dos::kOk);
  EXPECT_EQ(writer.End(), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(tree.Read("MAIL.IN"),
            "SP SYSOP  /EX < INSPCT\r\n /EX\r\nSB ALL < EVIL  fake\r\n"
            "/EX\r\n");
}

}  // namespace
}  // namespace common
