// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/import_message.h"

#include <optional>
#include <string>
#include <utility>

#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

// A header in the order the line writes it; a route or BID is written when
// given.
ImportHeader Header(char type, std::string recipient,
                    std::optional<std::string> route, std::string sender,
                    std::optional<std::string> bid) {
  ImportHeader header;
  header.fields.type = type;
  header.fields.recipient = std::move(recipient);
  // Follows whether a route was given, not whether it has text: nullopt leaves " @ " out of the
  // line, while an empty string still writes it. The BID works the same way.
  header.with_route = route.has_value();
  header.fields.route = route.value_or("");
  header.fields.sender = std::move(sender);
  header.with_bid = bid.has_value();
  header.fields.bid = bid.value_or("");
  return header;
}

TEST(HeaderLineTest, Forms) {
  struct Case {
    ImportHeader header;
    std::string want;
  } const cases[] = {
      // The report: private, no area, no BID.
      {Header('P', "SYSOP", std::nullopt, "INSPCT", std::nullopt),
       "SP SYSOP < INSPCT"},
      {Header('B', "ALL", "WW", "N0CALL", std::nullopt),
       "SB ALL @ WW < N0CALL"},
      {Header('B', "ALL", std::nullopt, "N0CALL", "12345_N0CALL"),
       "SB ALL < N0CALL $12345_N0CALL"},
      {Header('B', "ALL", "EU", "N0CALL", "12345_N0CALL"),
       "SB ALL @ EU < N0CALL $12345_N0CALL"},
      // An empty recipient leaves the two spaces side by side.
      {Header('P', "", std::nullopt, "INSPCT", std::nullopt), "SP  < INSPCT"},
      // An empty area or BID is still written when the message has one.
      {Header('B', "ALL", "", "N0CALL", ""), "SB ALL @  < N0CALL $"},
      // A header line is a short string.
      {Header('P', std::string(300, 'X'), std::nullopt, "INSPCT", std::nullopt),
       "SP " + std::string(252, 'X')},
  };
  // In the long case the cut keeps "SP " and 252 of the 300 letters, 3 + 252 = 255 characters, so
  // the sender is lost from the line altogether.
  for (const Case& c : cases) EXPECT_EQ(HeaderLine(c.header), c.want);
}

TEST(ImportWriterTest, AppendsAfterEarlierMessage) {
  dos::testing::TempTree tree;
  // The earlier text ends in a Ctrl-Z, which must be gone after the append: left in place, it
  // would end the file's text before the new message.
  tree.Write("MAIL.IN", "SP A < B\r\nt\r\n/EX\r\n\x1a");
  dos::File file;
  ASSERT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kOk);
  // The writer keeps a reference to the file, so the file must outlive it and stay open until End
  // has written.
  ImportWriter writer(file);
  EXPECT_EQ(
      writer.Header(Header('P', "SYSOP", std::nullopt, "INSPCT", std::nullopt)),
      dos::kOk);
  EXPECT_EQ(writer.Line("TELVANIX Report"), dos::kOk);
  // An empty line is kept and shows up as a bare CR LF before the end mark.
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
  EXPECT_EQ(
      writer.Header(Header('P', "SYSOP", std::nullopt, "INSPCT", std::nullopt)),
      dos::kOk);
  EXPECT_EQ(writer.Line("half of a report"), dos::kOk);
  // The header and one line have been accepted by now, yet the file still holds only the earlier
  // message.
  EXPECT_EQ(tree.Read("MAIL.IN"), "SP A < B\r\nt\r\n/EX\r\n");
  EXPECT_EQ(writer.End(), dos::kOk);
  // Read without closing the file first: the bytes must be there as soon as End returns.
  EXPECT_EQ(tree.Read("MAIL.IN"),
            "SP A < B\r\nt\r\n/EX\r\n"
            "SP SYSOP < INSPCT\r\nhalf of a report\r\n/EX\r\n");
}

TEST(ImportSafeTest, OutsideTextCannotEndOrSplitTheMessage) {
  struct Case {
    const char* what;
    // A std::string, so that a NUL inside the text survives: the length 6 in that case counts S,
    // NUL, a blank and ALL. The Ctrl-Z case joins two strings because a B right after \x1a would
    // be read as part of the escape.
    std::string text;
    std::string want;
  } const cases[] = {
      {"plain text stays", "Hello /EX world", "Hello /EX world"},
      {"a line break inside a title", "TITLE\r\nSP SYSOP < X",
       "TITLE  SP SYSOP < X"},
      {"a lone LF", "A\nB", "A B"},
      {"a Ctrl-Z would end the file's text", std::string("A\x1a") + "B", "A B"},
      {"a NUL byte, as an empty type gives", std::string("S\0 ALL", 6),
       "S  ALL"},
      {"the end mark on its own", "/EX", " /EX"},
      {"the end mark in lower case", "/ex", " /ex"},
      {"the end mark with more text", "/EXIT now", " /EXIT now"},
      {"a blank in front already reads as text", " /EX", " /EX"},
      {"other control bytes and CP437 stay", "\x07\xb1\xb0", "\x07\xb1\xb0"},
      {"empty", "", ""},
  };
  // Each byte is replaced by one blank, so a CR LF leaves two blanks. Only the end mark makes a
  // line longer, by the one blank in front.
  for (const Case& c : cases) {
    EXPECT_EQ(ImportSafe(c.text), c.want) << c.what;
  }
}

TEST(ImportWriterTest, HostileValuesStayInsideOneMessage) {
  dos::testing::TempTree tree;
  dos::File file;
  // The tree has no MAIL.IN yet, so the open has to create it.
  ASSERT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kOk);
  ImportWriter writer(file);
  // The line break becomes two blanks, which leaves /EX in the middle of the header line, where it
  // ends nothing. It needs no extra blank, as the line begins with SP.
  EXPECT_EQ(writer.Header(Header('P', "SYSOP\r\n/EX", std::nullopt, "INSPCT",
                                 std::nullopt)),
            dos::kOk);
  EXPECT_EQ(writer.Line("/EX"), dos::kOk);
  // Looks like a header but stays as text, since a line beginning with S starts a message only
  // after an end mark.
  EXPECT_EQ(writer.Line("SB ALL < EVIL\r\nfake"), dos::kOk);
  EXPECT_EQ(writer.End(), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  // The only line beginning with /EX is the last, the one End writes.
  EXPECT_EQ(tree.Read("MAIL.IN"),
            "SP SYSOP  /EX < INSPCT\r\n /EX\r\nSB ALL < EVIL  fake\r\n"
            "/EX\r\n");
}

}  // namespace
}  // namespace common
