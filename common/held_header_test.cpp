// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/held_header.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

const HeldLayout kDos = DosHost({}).held;
const RecordLayout& kAt = kDos.record;
// The bytes the DOS reading skips after the title.
const std::size_t kAfterTitle =
    kDos.header_size - kAt.title_offset - kDos.title_width;
const HeldLayout kLinux = HeldLayoutFor(WideRecordLayout(), false);

// A 256-byte header with every text field filled to its width with zero
// bytes after the text, followed by a body.
std::string Header(char type, char second_code, const std::string& route,
                   const std::string& sender, const std::string& recipient,
                   const std::string& bid, const std::string& title,
                   const HeldLayout& layout = kDos) {
  const RecordLayout& r = layout.record;
  std::string h(layout.header_size, '\0');
  h[r.type_offset] = type;
  h[r.second_code_offset] = second_code;
  h.replace(r.route_offset, route.size(), route);
  h.replace(r.sender_offset, sender.size(), sender);
  h.replace(r.recipient_offset, recipient.size(), recipient);
  h.replace(r.bid_offset, bid.size(), bid);
  h.replace(r.title_offset, title.size(), title);
  return h;
}

struct Fields {
  char type, second_code;
  std::string route, sender, recipient, bid, title;
};

struct HeaderCase {
  const char* what;
  std::string bytes;
  Fields want;
  std::string want_rest;  // what the reader delivers after the header
  HeldLayout layout = kDos;
};

std::string Set(std::string s, std::size_t at, const std::string& bytes) {
  return s.replace(at, bytes.size(), bytes);
}

TEST(ReadHeldHeaderTest, Fields) {
  const std::string plain =
      Header('B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title");
  const std::string linux_plain = Header('B', 'H', "WW", "N0CALL", "ALL",
                                         "12345_N0CALL", "A title", kLinux);
  const std::string full_route(41, 'R');
  const std::string full_title(60, 'T');
  const HeaderCase cases[] = {
      {"ordinary",
       plain + "body\r\n",
       {'B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       "body\r\n"},
      // A field without a zero byte is taken whole and ends at its width.
      {"full fields",
       Set(Set(Set(plain, kAt.route_offset, full_route), kAt.bid_offset,
               "ABCDEFGHIJKLM"),
           kAt.title_offset, full_title) +
           "body",
       {'B', 'N', full_route, "N0CALL", "ALL", "ABCDEFGHIJKLM", full_title},
       "body"},
      // A zero first byte makes the field empty, whatever follows it.
      {"zero first byte",
       Set(plain, kAt.sender_offset, std::string("\0XYZ", 4)) + "body",
       {'B', 'N', "WW", "", "ALL", "12345_N0CALL", "A title"},
       "body"},
      // A CR ends the route there; the later fields start at the CR and are
      // empty, and the skips count from the CR, so the body is not reached.
      {"cr in route",
       Set(plain, kAt.route_offset + 2, "\r") + "body",
       {'B', 'N', "WW", "", "", "", ""},
       plain.substr(kAt.route_offset + 2 + kAfterTitle) + "body"},
      // A Ctrl-Z in a field ends it the same way; the skips take the mark.
      {"ctrl-z in sender",
       Set(plain, kAt.sender_offset + 2, "\x1a") + "body",
       {'B', 'N', "WW", "N0", "", "", ""},
       plain.substr(kAt.sender_offset + 2 + kAfterTitle) + "body"},
      // The one-byte reads and the skips take a CR or Ctrl-Z as it stands.
      {"codes and skips raw",
       Set(Set(plain, 0, "\r\x1a"), 5, "\r\x1a") + "body",
       {'\r', '\x1a', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       "body"},
      // Code page 437 letters are kept.
      {"high bytes",
       Set(plain, kAt.title_offset, "\x8e\x99"),
       {'B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "\x8e\x99title"},
       ""},
      // Past the physical end the codes read as Ctrl-Z, the fields as empty.
      {"empty file", "", {26, 26, "", "", "", "", ""}, ""},
      {"short file",
       plain.substr(0, kAt.recipient_offset),
       {'B', 'N', "WW", "N0CALL", "", "", ""},
       ""},
      // The BBS on Linux: the wide record's offsets; the text follows the
      // 256-byte area, its first bytes zero.
      {"linux layout",
       linux_plain + std::string(7, '\0') + " of",
       {'B', 'H', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       std::string(7, '\0') + " of",
       kLinux},
      // Leftovers after a field's zero byte are no text: a CR or Ctrl-Z
      // among them moves nothing.
      {"linux leftovers",
       Set(Set(linux_plain, kLinux.record.route_offset + 3, "\r"),
           kLinux.record.title_offset + 63, "\x1a") +
           "body",
       {'B', 'H', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       "body",
       kLinux},
      {"linux short file",
       linux_plain.substr(0, kLinux.record.bid_offset + 3),
       {'B', 'H', "WW", "N0CALL", "ALL", "123", ""},
       "",
       kLinux},
  };
  for (const HeaderCase& c : cases) {
    dos::testing::TempTree tree;
    tree.Write("M1.HLD", c.bytes);
    dos::File file;
    ASSERT_EQ(file.Open("M1.HLD", dos::Access::kRead), dos::kOk);
    TextReader reader(file);
    HeldHeader got = ReadHeldHeader(reader, c.layout);
    EXPECT_EQ(got.type, c.want.type) << c.what;
    EXPECT_EQ(got.second_code, c.want.second_code) << c.what;
    EXPECT_EQ(got.route, c.want.route) << c.what;
    EXPECT_EQ(got.sender, c.want.sender) << c.what;
    EXPECT_EQ(got.recipient, c.want.recipient) << c.what;
    EXPECT_EQ(got.bid, c.want.bid) << c.what;
    EXPECT_EQ(got.title, c.want.title) << c.what;
    std::string rest;
    for (int b = reader.GetByte(); b >= 0; b = reader.GetByte()) {
      rest.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(rest, c.want_rest) << c.what;
  }
}

// A bulletin that Debian's BBS on amd64 held, byte for byte as it wrote it:
// leftovers of the BBS's own address behind the route's zero byte, the
// first 7 bytes of the text "EXIT=0 accept" overwritten.
TEST(ReadHeldHeaderTest, FileOfTheBbsOnLinux) {
  std::ifstream in(FBB_SAMPLES "/held_bulletin.hld", std::ios::binary);
  ASSERT_TRUE(in) << FBB_SAMPLES;
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  dos::testing::TempTree tree;
  tree.Write("6B29AC65.HLD", bytes);
  dos::File file;
  ASSERT_EQ(file.Open("6B29AC65.HLD", dos::Access::kRead), dos::kOk);
  TextReader reader(file);
  HeldHeader got = ReadHeldHeader(reader, kLinux);
  EXPECT_EQ(got.type, 'B');
  EXPECT_EQ(got.second_code, 'H');
  EXPECT_EQ(got.route, "WW");
  EXPECT_EQ(got.sender, "N0DEF");
  EXPECT_EQ(got.recipient, "ALL");
  EXPECT_EQ(got.bid, "TESTBID001");
  EXPECT_EQ(got.title, "Bulletin accepted");
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line, 255, LongLine::kDrop));
  EXPECT_EQ(line, std::string(7, '\0') + "IT=0 accept");
  EXPECT_EQ(MendHeldText(kLinux, line), "IT=0 accept");
}

TEST(HeldLayoutTest, OverrunFollowsTheRecord) {
  EXPECT_EQ(kDos.text_overrun, 0u);
  EXPECT_TRUE(kDos.text_fields);
  EXPECT_EQ(kLinux.text_overrun, 7u);
  EXPECT_EQ(HeldLayoutFor(DosRecordLayout(), false).text_overrun, 0u);
}

TEST(MendHeldTextTest, RestoresTheSevenPlusStartOrDropsTheZeros) {
  const std::string z7(7, '\0');
  const std::string rest = " 001 of 001 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";
  struct Case {
    const char* what;
    std::string text;
    std::string want_linux;
    std::string want_dos;  // the DOS layout leaves the text alone
  } const cases[] = {
      {"as the BBS stored a 7plus start", z7 + rest, " go_7+." + rest,
       z7 + rest},
      {"short numbers", z7 + " 1 of 3 A.7PL", " go_7+. 1 of 3 A.7PL",
       z7 + " 1 of 3 A.7PL"},
      {"ordinary text overwritten", z7 + "the link is up", "the link is up",
       z7 + "the link is up"},
      {"six zeros are no 7plus start", std::string(6, '\0') + rest, rest,
       std::string(6, '\0') + rest},
      {"eight zeros are no 7plus start", std::string(8, '\0') + rest, rest,
       std::string(8, '\0') + rest},
      {"no total", z7 + " 001 of  PROG.ZIP", " 001 of  PROG.ZIP",
       z7 + " 001 of  PROG.ZIP"},
      {"no name", z7 + " 001 of 001 ", " 001 of 001 ", z7 + " 001 of 001 "},
      {"letters for the part", z7 + " one of 001 X", " one of 001 X",
       z7 + " one of 001 X"},
      {"nothing but zeros", z7, "", z7},
      {"no zeros: unchanged", " go_7+." + rest, " go_7+." + rest,
       " go_7+." + rest},
      {"zeros later in the line stay", "ab" + z7, "ab" + z7, "ab" + z7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MendHeldText(kLinux, c.text), c.want_linux) << c.what;
    EXPECT_EQ(MendHeldText(kDos, c.text), c.want_dos) << c.what;
  }
}

using Lines = std::vector<std::string>;

// The body as the three readers of held messages take it: only the first
// line is mended, every line is cut to a short string.
TEST(HeldBodyReaderTest, MendsTheFirstLineOnly) {
  const std::string z7(7, '\0');
  const std::string start = " 1 of 3 A.7PL";
  const std::string wide(300, 'x');
  struct Case {
    const char* what;
    HeldLayout layout;
    std::string body;
    Lines want;
  } const cases[] = {
      {"7plus start put back",
       kLinux,
       z7 + start + "\nline\n",
       {" go_7+." + start, "line"}},
      {"later lines stay as they are",
       kLinux,
       "text\n" + z7 + start + "\n",
       {"text", z7 + start}},
      {"zeros of ordinary text dropped",
       kLinux,
       z7 + "hello\r\nbye",
       {"hello", "bye"}},
      {"DOS layout: unchanged", kDos, z7 + start + "\n", {z7 + start}},
      {"long lines cut",
       kLinux,
       wide + "\n" + wide,
       {wide.substr(0, 255), wide.substr(0, 255)}},
      {"empty body", kLinux, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::TempTree tree;
    tree.Write(
        "A.HLD",
        Header('B', 'H', "WW", "N0DEF", "ALL", "BID", "T", c.layout) + c.body);
    dos::File file;
    ASSERT_EQ(file.Open("A.HLD", dos::Access::kRead), dos::kOk);
    TextReader reader(file);
    ReadHeldHeader(reader, c.layout);
    HeldBodyReader body(reader, c.layout);
    Lines got;
    std::string line;
    while (body.NextLine(&line)) got.push_back(line);
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace common
