// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/record_bytes.h"

#include <string>

#include "gtest/gtest.h"

namespace common {
namespace {

// Every field written comes back, in both layouts, also when it fills its
// width; the number lies little endian at its offset.
TEST(RecordBytesTest, FieldsComeBackInBothLayouts) {
  struct Case {
    const char* what;
    RecordLayout layout;
  };
  const Case cases[] = {{"dos", DosRecordLayout()},
                        {"linux", WideRecordLayout()}};
  for (const Case& c : cases) {
    const RecordLayout& r = c.layout;
    RecordFields f;
    f.type = 'B';
    f.second_code = 'H';
    f.number = 0x010203;
    f.route = std::string(r.route_width, 'R');
    f.sender = "N0CALL";
    f.recipient = "ALL";
    f.bid = std::string(r.bid_width, 'B');
    f.title = "A title";
    const std::string bytes = RecordBytes(f, r);
    EXPECT_EQ(bytes.size(), r.record_size) << c.what;
    EXPECT_EQ(bytes.substr(r.number_offset, 4), std::string("\3\2\1\0", 4))
        << c.what;
    const RecordFields got = ReadRecordFields(bytes, r);
    EXPECT_EQ(std::string() + got.type + got.second_code, "BH") << c.what;
    EXPECT_EQ(got.number, f.number) << c.what;
    EXPECT_EQ(got.route, f.route) << c.what;
    EXPECT_EQ(got.sender + "|" + got.recipient + "|" + got.title,
              "N0CALL|ALL|A title")
        << c.what;
    EXPECT_EQ(got.bid, f.bid) << c.what;
  }
}

// A held file: the header, zero bytes where the wide record runs over it,
// the rest of the text; the text read back without them.
TEST(RecordBytesTest, HeldFileAndItsText) {
  struct Case {
    const char* what;
    HeldLayout held;
    std::string want_text;
  };
  const Case cases[] = {
      {"dos", HeldLayoutFor(DosRecordLayout(), true), "0123456789\r\n"},
      {"linux", HeldLayoutFor(WideRecordLayout(), false), "789\r\n"},
  };
  for (const Case& c : cases) {
    RecordFields f;
    f.title = std::string(c.held.record.title_width, 'T');  // one too long
    const std::string file = HeldFileBytes(f, "0123456789\r\n", c.held);
    EXPECT_EQ(file.size(), c.held.header_size + 12) << c.what;
    EXPECT_EQ(file.substr(c.held.header_size, c.held.text_overrun),
              std::string(c.held.text_overrun, '\0'))
        << c.what;
    EXPECT_EQ(HeldText(file, c.held), c.want_text) << c.what;
    EXPECT_EQ(ReadRecordFields(file, c.held.record).title,
              std::string(c.held.title_width, 'T'))
        << c.what;
  }
}

}  // namespace
}  // namespace common
