// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/reader.h"

#include <gtest/gtest.h>

#include <random>

#include "dos/directory.h"
#include "dos/error.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// Every line the scan would get from the message bytes.
std::vector<std::string> Lines(const std::string& bytes,
                               ReaderOptions options = {}) {
  testing_bbs::BbsTree tree;
  tree.Message("M.MES", bytes);
  MessageReader reader("\\FBB\\mail\\M.MES", options);
  reader.Open();
  std::vector<std::string> lines;
  do {
    std::string line;
    reader.ReadLine(&line);
    lines.push_back(line);
  } while (reader.MoreData());
  reader.Close();
  return lines;
}

std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

using V = std::vector<std::string>;

TEST(MessageReader, LineEndsAndLongLines) {
  std::string spaced = Digits(100);
  spaced[29] = ' ';
  spaced[74] = ' ';
  std::string tail = Digits(82);
  tail[69] = ' ';
  std::string routing = "R:" + Digits(98);
  routing[59] = ' ';
  struct Case {
    const char* what;
    std::string bytes;
    V lines;
  } cases[] = {
      {"empty file: one empty line", "", {""}},
      {"last line without a line feed", "a\nb", {"a", "b"}},
      {"a single character", "x", {"x"}},
      {"CR LF, LF and stray CRs read alike",
       "one\r\ntwo\nth\rree\r\n",
       {"one", "two", "three"}},
      {"break at the last space within 80 columns",
       spaced + "\n",
       {spaced.substr(0, 74), spaced.substr(75)}},
      {"no space: 80 characters, then the rest",
       Digits(100) + "\n",
       {Digits(80), Digits(100).substr(80)}},
      {"a routing line loses what was cut off; the rest of the physical line "
       "comes next",
       routing + "\n",
       {routing.substr(0, 59), routing.substr(82)}},
      // The last byte is taken with the long line; what is carried is
      // still delivered.
      {"a long last line without a line feed",
       tail,
       {tail.substr(0, 69), tail.substr(70)}},
      {"control characters other than CR and LF stay in the line",
       std::string("a\tb\x0c\x0b\x01"
                   "c\x00"
                   "d\x0e\x0f\r\ne\x01\x0e\n",
                   17),
       {std::string("a\tb\x0c\x0b\x01"
                    "c\x00"
                    "d\x0e\x0f",
                    11),
        "e\x01\x0e"}},
      {"exactly 80 characters; the last line feed ends the data",
       Digits(80) + "\r\nz\r\n",
       {Digits(80), "z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(c.bytes), c.lines) << c.what;
  }
}

TEST(MessageReader, BellsAreRemovedAfterTheLineIsTaken) {
  std::string line = Digits(85);
  for (int i : {3, 10, 20, 30, 40}) line[i] = '\a';
  std::string kept;
  for (int i = 0; i < 82; ++i) {
    if (line[i] != '\a') kept += line[i];
  }
  ReaderOptions options;
  options.remove_bells = true;
  EXPECT_EQ(Lines(line + "\n", options), (V{kept, line.substr(82)}));
}

TEST(MessageReader, WhitePagesLinesCarryNothingOver) {
  ReaderOptions options;
  options.white_pages = true;
  // Bytes 81 and 82 go; the rest of the physical line is the next line.
  EXPECT_EQ(Lines(Digits(100) + "\nnext\n", options),
            (V{Digits(80), Digits(100).substr(82), "next"}));
}

TEST(MessageReader, FullBlockAtTheEndIsFollowedByAnEmptyRead) {
  std::string line = std::string(79, 'a') + "\n";  // 80 bytes
  std::string bytes;
  while (bytes.size() < kBlockSize) bytes += line;
  ASSERT_EQ(bytes.size(), kBlockSize);
  V lines = Lines(bytes);
  ASSERT_EQ(lines.size(), kBlockSize / 80);
  EXPECT_EQ(lines.back(), std::string(79, 'a'));
}

TEST(MessageReader, LinesAcrossBlockBoundaries) {
  std::string bytes;
  V expected;
  for (int i = 0; i < 400; ++i) {
    std::string line = "line " + std::to_string(i) + " " + Digits(i % 37);
    bytes += line + "\r\n";
    expected.push_back(line);
  }
  EXPECT_EQ(Lines(bytes), expected);
}

TEST(MessageReader, ReleaseMarkerBytesAreInTheFirstBlock) {
  testing_bbs::BbsTree tree;
  tree.Message("M.MES", "R:980214/0905Z @:KIVO [x]\r\n");
  MessageReader reader("\\FBB\\mail\\M.MES", {});
  reader.Open();
  EXPECT_EQ(reader.FirstBlock().substr(17, 5), "KIVO ");
  reader.Close();
}

TEST(MessageReader, RewriteGoesThroughAWorkingCopy) {
  testing_bbs::BbsTree tree;
  tree.Message("M123.TMP", "one\ntwo\r\n");
  tree.Message("M123.TEL", "stale copy of an earlier run");
  ReaderOptions options;
  options.rewrite = true;
  MessageReader reader("\\FBB\\MAIL\\M123.TMP", options);
  reader.Open();
  std::string line;
  do {
    reader.ReadLine(&line);
    reader.WriteLine(line);
  } while (reader.MoreData());
  reader.Close();
  EXPECT_EQ(tree.Read("FBB/mail/M123.TMP"), "one\r\ntwo\r\n");
  EXPECT_FALSE(tree.Exists("FBB/mail/M123.TEL"));
}

TEST(MessageReader, MissingMessageIsFatal) {
  testing_bbs::BbsTree tree;
  MessageReader reader("\\FBB\\mail\\NONE.MES", {});
  try {
    reader.Open();
    FAIL() << "opened a missing message";
  } catch (const dos::Fatal& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
  }
}

TEST(MessageReader, FailedRunLeavesTheReceivedMessage) {
  testing_bbs::BbsTree tree;
  tree.Message("M1.MES", "received text\r\n");
  ReaderOptions options;
  options.rewrite = true;
  {
    MessageReader reader("\\FBB\\mail\\M1.MES", options);
    reader.Open();
    std::string line;
    reader.ReadLine(&line);
    reader.WriteLine("half");
    // A fatal error ends the run here, before Close.
  }
  EXPECT_EQ(tree.Read("FBB/mail/M1.MES"), "received text\r\n");
  EXPECT_FALSE(tree.Exists("FBB/mail/M1.TEL"));
}

// A working copy is never the only text of a message: with the message
// itself missing, the run ends before it touches the copy.
TEST(MessageReader, MissingMessageLeavesAWorkingCopyAlone) {
  testing_bbs::BbsTree tree;
  tree.Message("M1.TEL", "some text\r\n");
  ReaderOptions options;
  options.rewrite = true;
  MessageReader reader("\\FBB\\mail\\M1.MES", options);
  try {
    reader.Open();
    ADD_FAILURE() << "opened a missing message";
  } catch (const dos::Fatal& e) {
    EXPECT_EQ(e.code(), dos::kFileNotFound);
  }
  EXPECT_EQ(tree.Read("FBB/mail/M1.TEL"), "some text\r\n");
}

TEST(WorkingCopyName, ReplacesTheExtensionOfTheFileOnly) {
  EXPECT_EQ(WorkingCopyName("C:\\FBB\\MAIL\\TEMP\\M123.TMP"),
            "C:\\FBB\\MAIL\\TEMP\\M123.TEL");
  EXPECT_EQ(WorkingCopyName("/var/fbb.d/binmail/temp.01"),
            "/var/fbb.d/binmail/temp.TEL");
  EXPECT_EQ(WorkingCopyName("MSG"), "MSG.TEL");
  // The copy is never the message itself.
  EXPECT_EQ(WorkingCopyName("\\FBB\\MAIL\\M1.TEL"), "\\FBB\\MAIL\\M1.TE$");
  EXPECT_EQ(WorkingCopyName("\\FBB\\MAIL\\m1.tel"), "\\FBB\\MAIL\\m1.TE$");
}

// The rewritten message ends under the name the received one has on the
// disk, and nothing else is left beside it.
TEST(MessageReader, RewriteEndsUnderTheMessagesOwnName) {
  struct Case {
    const char* what;
    std::string host_name;  // below FBB/mail/
    std::string path;       // as the BBS passes it
    std::vector<std::pair<std::string, std::string>> before;  // other files
  } cases[] = {
      {"same letter case", "M_000101.MES", "\\FBB\\MAIL\\M_000101.MES", {}},
      {"path in other letter case",
       "m_000101.mes",
       "\\FBB\\MAIL\\M_000101.MES",
       {}},
      {"the message's own extension is .TEL",
       "m_000101.tel",
       "\\FBB\\MAIL\\M_000101.TEL",
       {}},
      {"a stale copy from a run cut short is an unfinished rewrite",
       "m_000101.mes",
       "\\FBB\\MAIL\\M_000101.MES",
       {{"M_000101.TEL", "half a rewr"}}},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    tree.Message(c.host_name, "one\ntwo\n");
    for (const auto& [name, bytes] : c.before) tree.Message(name, bytes);
    ReaderOptions options;
    options.rewrite = true;
    MessageReader reader(c.path, options);
    reader.Open();
    std::string line;
    do {
      reader.ReadLine(&line);
      reader.WriteLine(line);
    } while (reader.MoreData());
    reader.Close();
    EXPECT_EQ(tree.Read("FBB/mail/" + c.host_name), "one\r\ntwo\r\n") << c.what;
    std::vector<std::string> names;
    dos::Finder finder;
    for (int rc = finder.First("\\FBB\\MAIL\\*.*", dos::kAttrFiles);
         rc == dos::kOk; rc = finder.Next()) {
      names.push_back(finder.entry().name);
    }
    EXPECT_EQ(names, std::vector<std::string>{c.host_name}) << c.what;
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// Whatever the line lengths, breaking long lines loses nothing but the
// spaces it breaks at: every other byte reaches the lines, in order, and no
// line is longer than 80 characters.
TEST(MessageReader, BreakingLinesLosesNoText) {
  std::mt19937 random(1234);
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    int lines = std::uniform_int_distribution<int>(1, 30)(random);
    for (int i = 0; i < lines; ++i) {
      int length = std::uniform_int_distribution<int>(0, 300)(random);
      for (int j = 0; j < length; ++j) {
        int pick = std::uniform_int_distribution<int>(0, 40)(random);
        bytes += pick < 6    ? ' '
                 : pick == 6 ? '\r'
                             : static_cast<char>('a' + pick % 26);
      }
      if (i + 1 < lines || round % 2 == 0) bytes += "\r\n";
    }
    std::string expected;
    for (char c : bytes) {
      if (c != ' ' && c != '\r' && c != '\n') expected += c;
    }
    std::string got;
    for (const std::string& line : Lines(bytes)) {
      ASSERT_LE(line.size(), kLineWidth);
      for (char c : line) {
        if (c != ' ') got += c;
      }
    }
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// Reading several blocks at once gives the lines that reading block by
// block gives, on messages of many blocks with lines of every length, and
// on messages that end on a block's end.
TEST(MessageReader, LinesDoNotDependOnTheBlocksReadAtOnce) {
  std::mt19937 random(5120);
  std::vector<std::string> messages;
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    const std::size_t size =
        std::uniform_int_distribution<std::size_t>(0, 30 * kBlockSize)(random);
    while (bytes.size() < size) {
      int pick = std::uniform_int_distribution<int>(0, 60)(random);
      bytes += pick < 8     ? ' '
               : pick < 10  ? '\r'
               : pick < 12  ? '\n'
               : pick == 12 ? 'R'
               : pick == 13 ? ':'
                            : static_cast<char>('a' + pick % 26);
    }
    messages.push_back(bytes);
  }
  for (std::size_t blocks : {13, 14, 27}) {
    std::string line = std::string(78, 'x') + "\r\n";
    std::string bytes;
    while (bytes.size() < blocks * kBlockSize) bytes += line;
    messages.push_back(bytes.substr(0, blocks * kBlockSize));
  }
  for (const std::string& bytes : messages) {
    for (bool white_pages : {false, true}) {
      ReaderOptions one;
      one.blocks_per_read = 1;
      one.white_pages = white_pages;
      ReaderOptions many = one;
      many.blocks_per_read = 13;
      EXPECT_EQ(Lines(bytes, many), Lines(bytes, one))
          << bytes.size() << " bytes, white pages " << white_pages;
    }
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {}  // namespace
}  // namespace filter

namespace filter {
namespace {

// The line rules taken one byte at a time, as plainly as they can be said:
// at most 82 bytes are taken for a line, a line feed ends it, a carriage
// return is dropped; then bells go (when asked), a line over 80 characters
// is broken at its last space within them (or after 80), and what is cut
// off a routing line, or off any line of a white-pages message, is lost.
std::vector<std::string> PlainLines(const std::string& bytes,
                                    const ReaderOptions& options) {
  std::vector<std::string> lines;
  std::string carry;
  std::size_t pos = 0;
  do {
    std::string line;
    line.swap(carry);
    bool line_feed = false;
    while (line.size() < 82 && !line_feed && pos < bytes.size()) {
      const char c = bytes[pos++];
      if (c == '\n') {
        line_feed = true;
      } else if (c != '\r') {
        line += c;
      }
    }
    if (options.remove_bells) std::erase(line, '\a');
    if (line.size() > kLineWidth) {
      std::size_t space = line.rfind(' ', kLineWidth - 1);
      std::size_t cut = space == std::string::npos ? kLineWidth : space;
      carry = line.substr(space == std::string::npos ? cut : cut + 1);
      line.resize(cut);
    }
    if (line.starts_with("R:") || options.white_pages) carry.clear();
    lines.push_back(line);
  } while (pos < bytes.size() || !carry.empty());
  return lines;
}

// The lines as handed out, each copied before the next is asked for.
std::vector<std::string> ViewedLines(const std::string& bytes,
                                     const ReaderOptions& options) {
  testing_bbs::BbsTree tree;
  tree.Message("M.MES", bytes);
  MessageReader reader("\\FBB\\mail\\M.MES", options);
  reader.Open();
  std::vector<std::string> lines;
  do {
    std::string_view line = reader.NextLine();
    lines.emplace_back(line);
  } while (reader.MoreData());
  reader.Close();
  return lines;
}

// Random messages of many blocks, rich in what the rules turn on: line
// ends of each kind (also a CR or LF on a block's end), lone CRs, long
// lines with and without spaces, bells, routing lines; read with one block
// or several at once, with and without bells removed and white pages, they
// give the lines of the plain rules.
TEST(MessageReader, LinesInTheBlockFollowThePlainRules) {
  std::mt19937 random(8020);
  std::vector<std::string> messages = {"",
                                       "\n",
                                       "\r",
                                       "\r\n",
                                       "a",
                                       "a\r",
                                       "R:" + std::string(100, 'x') + "\r\n"};
  for (int round = 0; round < 24; ++round) {
    std::string bytes;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(
        0, (round % 3 == 0 ? 30 : 3) * kBlockSize)(random);
    // Long lines in some messages, short ones in others.
    const int line_end = std::uniform_int_distribution<int>(1, 90)(random);
    while (bytes.size() < size) {
      int pick = std::uniform_int_distribution<int>(0, 40 + line_end)(random);
      bytes += pick < 5    ? std::string(" ")
               : pick == 5 ? std::string("\r")
               : pick == 6 ? std::string("\a")
               : pick == 7 ? std::string("R:")
               : pick == 8 ? std::string("\n")
               : pick < 11 ? std::string("\r\n")
               : pick < 40 ? std::string(1, static_cast<char>('a' + pick % 26))
                           : std::string(1, 'A' + pick % 26);
    }
    messages.push_back(bytes);
  }
  // Line ends just before, on and after the ends of the blocks read at once.
  for (std::size_t shift : {0, 1, 2, 3}) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
      std::string bytes(13 * kBlockSize - shift, 'y');
      for (std::size_t i = 70; i < bytes.size(); i += 71) bytes[i] = ' ';
      bytes += end;
      messages.push_back(bytes + "next line\r\n");
      // The message ends on a block's end, or just before or after it.
      messages.push_back(bytes.substr(0, 13 * kBlockSize));
      messages.push_back(bytes);
    }
  }
  for (const std::string& bytes : messages) {
    for (int variant = 0; variant < 8; ++variant) {
      ReaderOptions options;
      options.blocks_per_read = variant % 2 == 0 ? 1 : 13;
      options.remove_bells = (variant / 2) % 2 == 1;
      options.white_pages = variant / 4 == 1;
      EXPECT_EQ(ViewedLines(bytes, options), PlainLines(bytes, options))
          << bytes.size() << " bytes, variant " << variant;
    }
  }
}

}  // namespace
}  // namespace filter

namespace filter {
namespace {

// The rewritten message is every line written and CR LF, in order, however
// the lines come: as read, where they lie in the block (ended there by CR
// LF, LF or a break), left out, changed, or other texts between them; over
// messages of many blocks read one or several at once.
TEST(MessageReader, WrittenLinesReachTheCopyInOrder) {
  std::mt19937 random(2911);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    const std::size_t size = std::uniform_int_distribution<std::size_t>(
        0, (round % 4 == 0 ? 40 : 2) * kBlockSize)(random);
    while (bytes.size() < size) {
      int pick = std::uniform_int_distribution<int>(0, 60)(random);
      bytes += pick < 6    ? " "
               : pick < 9  ? "\r\n"
               : pick == 9 ? "\n"
               : pick == 10
                   ? "\r"
                   : std::string(1, static_cast<char>('a' + pick % 26));
    }
    for (std::size_t blocks : {1, 13}) {
      testing_bbs::BbsTree tree;
      tree.Message("M.MES", bytes);
      ReaderOptions options;
      options.rewrite = true;
      options.blocks_per_read = blocks;
      MessageReader reader("\\FBB\\mail\\M.MES", options);
      reader.Open();
      std::string want;
      std::mt19937 choose(round);
      do {
        std::string_view line = reader.NextLine();
        const int how = std::uniform_int_distribution<int>(0, 9)(choose);
        std::string text;
        if (how == 0) continue;  // left out
        if (how == 1) {
          text = std::string(line) + "!";  // changed
        } else if (how == 2) {
          text = "another text";  // between the lines
          reader.WriteLine(text);
          want += text + "\r\n";
          text = line;
        } else {
          text = line;
        }
        reader.WriteLine(how == 1 ? std::string_view(text) : line);
        want += text + "\r\n";
      } while (reader.MoreData());
      reader.Close();
      EXPECT_EQ(tree.Read("FBB/mail/M.MES"), want)
          << "round " << round << ", " << blocks << " block(s) at once";
    }
  }
}

}  // namespace
}  // namespace filter
