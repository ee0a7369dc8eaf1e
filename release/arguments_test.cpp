// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/arguments.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"

namespace release {
namespace {

// Text after the digits, even a lone CR, turns the whole number into 0; no leading part is kept,
// so "12\r" gives 0 and not 12.
TEST(ArgumentNumberTest, ReadsLikeTheBbsWritesIt) {
  struct Case {
    const char* what;
    std::string text;
    // Expected values follow from counting modulo 65536: 65539 is 65536 + 3 and gives 3, and
    // 100000000000000000001 gives 1 because 10^20 is a multiple of 2^16.
    std::int16_t want;
  } const cases[] = {
      {"plain", "3", 3},
      {"leading blanks", "  12", 12},
      {"plus sign", "+7", 7},
      {"minus sign", "-8", -8},
      {"empty", "", 0},
      {"sign alone", "-", 0},
      {"not a number", "abc", 0},
      {"trailing text", "12x", 0},
      {"trailing CR", "12\r", 0},
      {"hex is not decimal", "$10", 0},
      {"largest", "32767", 32767},
      {"wraps into the sign bit", "32768", -32768},
      {"low 16 bits", "65539", 3},
      {"low 16 bits of a long number", "100000000000000000001", 1},
      {"BBS flags of the sysop", "3752", 3752},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    EXPECT_EQ(ArgumentNumber(c.text), c.want) << c.what;
  }
}

// In two's complement -8 has the bit of value 8 set, so only the sign check turns it away. 3752 is
// 3744 + 8, so the two Linux rows differ in that bit alone.
TEST(IsSysopTest, OnlyTheSysopBitCounts) {
  struct Case {
    const char* what;
    std::int16_t flags;
    bool want;
  } const cases[] = {
      {"the bit alone", 8, true},
      {"with others", 24, true},
      {"below it", 7, false},
      {"none", 0, false},
      {"negative", -8, false},
      {"the sysop on the Linux BBS", 3752, true},
      {"an ordinary user on the Linux BBS", 3744, false},
      {"a high bit without the sysop bit", 2048, false},
      {"a high bit with it", 2056, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSysop(c.flags), c.want) << c.what;
}

TEST(ReadArgumentsTest, TakesTheFiveArguments) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Filled by position as level, flags, from_bbs, reply: swapping the two integer fields in the
    // struct would still compile but change what each row means.
    PgArguments want;
  } const cases[] = {
      {"first step", {"N0CALL-0", "0", "3752", "0"}, {0, 3752, true, ""}},
      {"reply with the BBS's CR",
       {"N0CALL", "2", "8", "1", "Y\r"},
       {2, 8, true, "Y"}},
      {"reply with CR LF",
       {"N0CALL", "2", "8", "1", "n\r\n"},
       {2, 8, true, "n"}},
      {"a CR alone is an empty reply",
       {"N0CALL", "1", "8", "1", "\r"},
       {1, 8, true, ""}},
      {"only the fifth argument is the reply",
       {"N0CALL", "0", "8", "1", "Yes", "please\r"},
       {0, 8, true, "Yes"}},
      {"no fourth argument", {"N0CALL", "0", "8"}, {0, 8, false, ""}},
      {"an empty fourth argument",
       {"N0CALL", "0", "8", "", "Y"},
       {0, 8, false, "Y"}},
      {"nothing", {}, {0, 0, false, ""}},
  };
  for (const Case& c : cases) {
    PgArguments got = ReadArguments(c.args);
    EXPECT_EQ(got.level, c.want.level) << c.what;
    EXPECT_EQ(got.flags, c.want.flags) << c.what;
    // Presence counts, not value: "0" as fourth argument gives true, an empty one false.
    EXPECT_EQ(got.from_bbs, c.want.from_bbs) << c.what;
    EXPECT_EQ(got.reply, c.want.reply) << c.what;
  }
}

}  // namespace
}  // namespace release
