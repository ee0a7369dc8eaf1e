#include "common/held_header.h"

#include <string>

#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

// A 256-byte header with every text field filled to its width with zero
// bytes after the text, followed by a body.
std::string Header(char type, char second_code, const std::string& route,
                   const std::string& sender, const std::string& recipient,
                   const std::string& bid, const std::string& title) {
  std::string h(256, '\0');
  h[0] = type;
  h[1] = second_code;
  h.replace(21, route.size(), route);
  h.replace(62, sender.size(), sender);
  h.replace(69, recipient.size(), recipient);
  h.replace(76, bid.size(), bid);
  h.replace(89, title.size(), title);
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
};

std::string Set(std::string s, std::size_t at, const std::string& bytes) {
  return s.replace(at, bytes.size(), bytes);
}

TEST(ReadHeldHeaderTest, Fields) {
  const std::string plain =
      Header('B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title");
  const std::string full_route(41, 'R');
  const std::string full_title(60, 'T');
  const HeaderCase cases[] = {
      {"ordinary",
       plain + "body\r\n",
       {'B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       "body\r\n"},
      // A field without a zero byte is taken whole and ends at its width.
      {"full fields",
       Set(Set(Set(plain, 21, full_route), 76, "ABCDEFGHIJKLM"), 89,
           full_title) +
           "body",
       {'B', 'N', full_route, "N0CALL", "ALL", "ABCDEFGHIJKLM", full_title},
       "body"},
      // A zero first byte makes the field empty, whatever follows it.
      {"zero first byte",
       Set(plain, 62, std::string("\0XYZ", 4)) + "body",
       {'B', 'N', "WW", "", "ALL", "12345_N0CALL", "A title"},
       "body"},
      // A CR ends the route there; the later fields start at the CR and are
      // empty, and the skips count from the CR, so the body is not reached.
      {"cr in route",
       Set(plain, 23, "\r") + "body",
       {'B', 'N', "WW", "", "", "", ""},
       plain.substr(23 + 44 + 63) + "body"},
      // A Ctrl-Z in a field ends it the same way; the skips take the mark.
      {"ctrl-z in sender",
       Set(plain, 64, "\x1a") + "body",
       {'B', 'N', "WW", "N0", "", "", ""},
       plain.substr(64 + 44 + 63) + "body"},
      // The one-byte reads and the skips take a CR or Ctrl-Z as it stands.
      {"codes and skips raw",
       Set(Set(plain, 0, "\r\x1a"), 5, "\r\x1a") + "body",
       {'\r', '\x1a', "WW", "N0CALL", "ALL", "12345_N0CALL", "A title"},
       "body"},
      // Code page 437 letters are kept.
      {"high bytes",
       Set(plain, 89, "\x8e\x99"),
       {'B', 'N', "WW", "N0CALL", "ALL", "12345_N0CALL", "\x8e\x99title"},
       ""},
      // Past the physical end the codes read as Ctrl-Z, the fields as empty.
      {"empty file", "", {26, 26, "", "", "", "", ""}, ""},
      {"short file",
       plain.substr(0, 69),
       {'B', 'N', "WW", "N0CALL", "", "", ""},
       ""},
  };
  for (const HeaderCase& c : cases) {
    dos::testing::TempTree tree;
    tree.Write("M1.HLD", c.bytes);
    dos::File file;
    ASSERT_EQ(file.Open("M1.HLD", dos::Access::kRead), dos::kOk);
    TextReader reader(file);
    HeldHeader got = ReadHeldHeader(reader);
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

}  // namespace
}  // namespace common
