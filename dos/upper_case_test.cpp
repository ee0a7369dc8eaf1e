// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/upper_case.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(Upper, FoldsOnlyAToZ) {
  // 0x84 and 0x8E are a-umlaut and A-umlaut in code page 437.
  EXPECT_EQ(Upper("mail.in \x84z{"), "MAIL.IN \x84Z{");
  EXPECT_EQ(Upper('@'), '@');  // 'A' - 1 and 'a' - 1 are no letters
  EXPECT_EQ(Upper('`'), '`');
  EXPECT_EQ(Upper('{'), '{');
  EXPECT_EQ(Upper('z'), 'Z');
}

// The oracle of the eight-bytes-at-a-time trick: every byte value at every
// place of texts from 0 to 24 bytes, with the letters' neighbours ('@', '[',
// '`', '{') and their high-bit twins around them, upper-cased in place and
// copied, against one byte at a time.
TEST(Upper, EightAtATimeAgreesWithOneByOne) {
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  const std::string all = all_bytes;
  const std::string edges = "@AZ[`az{\xC0\xC1\xDA\xDB\xE0\xE1\xFA\xFB";
  for (std::size_t len = 0; len <= 24; ++len) {
    for (std::size_t start = 0; start + len <= all.size(); ++start) {
      for (const std::string* from : {&all, &edges}) {
        if (start + len > from->size()) continue;
        const std::string text = from->substr(start, len);
        std::string want = text;
        for (char& c : want) c = Upper(c);
        std::string in_place = text;
        Upper(in_place.data(), in_place.size());
        std::string copied(text.size(), '?');
        Upper(text, copied.data());
        ASSERT_EQ(in_place, want) << "at " << start << ", " << len;
        ASSERT_EQ(copied, want) << "at " << start << ", " << len;
        ASSERT_EQ(Upper(text), want) << "at " << start << ", " << len;
      }
    }
  }
}

}  // namespace
}  // namespace dos
