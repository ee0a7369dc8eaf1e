// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_file.h"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/piece_writer.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

using Lines = std::vector<std::string>;

Lines ReadAllLines(const std::string& path, std::size_t limit, LongLine mode) {
  dos::File file;
  EXPECT_EQ(file.Open(path, dos::Access::kRead), dos::kOk);
  TextReader reader(file);
  Lines lines;
  std::string line;
  while (reader.ReadLine(&line, limit, mode)) lines.push_back(line);
  return lines;
}

// The same through the form that shows each line where it lies.
Lines ReadAllViews(const std::string& path, std::size_t limit) {
  dos::File file;
  EXPECT_EQ(file.Open(path, dos::Access::kRead), dos::kOk);
  TextReader reader(file);
  Lines lines;
  std::string scratch;
  std::string_view line;
  while (reader.ReadLine(&line, &scratch, limit, LongLine::kDrop)) {
    lines.emplace_back(line);
  }
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::size_t limit;
  LongLine mode;
  Lines want;
};

TEST(TextReaderTest, LineEndsAndEndOfText) {
  const std::string block_edge(4095, 'x');
  const LineCase cases[] = {
      // The DOS line end.
      {"crlf", "ab\r\ncd\r\n", 80, LongLine::kDrop, {"ab", "cd"}},
      // The BBS on Linux ends lines with LF alone.
      {"lf", "ab\ncd\n", 80, LongLine::kDrop, {"ab", "cd"}},
      // A lone CR ends a line too.
      {"lone cr", "ab\rcd\r", 80, LongLine::kDrop, {"ab", "cd"}},
      // CR then CR LF: a lone CR and an empty line.
      {"cr crlf", "ab\r\r\ncd", 80, LongLine::kDrop, {"ab", "", "cd"}},
      // LF then CR: two line ends, not one.
      {"lf cr", "ab\n\rcd", 80, LongLine::kDrop, {"ab", "", "cd"}},
      // The last line needs no line end.
      {"no final end", "ab\ncd", 80, LongLine::kDrop, {"ab", "cd"}},
      // Blank lines are lines.
      {"blank lines", "\n\nab\n", 80, LongLine::kDrop, {"", "", "ab"}},
      {"empty file", "", 80, LongLine::kDrop, {}},
      // Ctrl-Z ends the text; what follows it is never read.
      {"ctrl-z line",
       "ab\r\n\x1a"
       "cd\r\n",
       80,
       LongLine::kDrop,
       {"ab"}},
      {"ctrl-z in line",
       "ab\x1a"
       "cd\r\n",
       80,
       LongLine::kDrop,
       {"ab"}},
      {"ctrl-z first",
       "\x1a"
       "ab\r\n",
       80,
       LongLine::kDrop,
       {}},
      // A CR just before the mark still ends its line, and no empty line
      // follows.
      {"cr ctrl-z", "ab\r\x1a", 80, LongLine::kDrop, {"ab"}},
      // The CR LF pair is split by the end of the read buffer.
      {"crlf across buffer",
       block_edge + "\r\nz",
       5000,
       LongLine::kDrop,
       {block_edge, "z"}},
      // Code page 437 bytes and zero bytes are text like any other.
      {"high bytes",
       std::string("\xb1\x00\xb0\n", 4),
       80,
       LongLine::kDrop,
       {std::string("\xb1\x00\xb0", 3)}},
  };
  for (const LineCase& c : cases) {
    dos::testing::TempTree tree;
    tree.Write("T.TXT", c.bytes);
    EXPECT_EQ(ReadAllLines("T.TXT", c.limit, c.mode), c.want) << c.what;
    if (c.mode == LongLine::kDrop) {
      EXPECT_EQ(ReadAllViews("T.TXT", c.limit), c.want) << c.what << " (views)";
    }
  }
}

TEST(TextReaderTest, LongLines) {
  const LineCase cases[] = {
      // kDrop keeps the start and skips the rest through its line end.
      {"drop", "abcdefg\r\nxy\n", 3, LongLine::kDrop, {"abc", "xy"}},
      {"drop exact", "abc\nxy\n", 3, LongLine::kDrop, {"abc", "xy"}},
      {"drop at mark",
       "abcdefg\x1a"
       "xy\n",
       3,
       LongLine::kDrop,
       {"abc"}},
      // kSplit hands on the rest as further lines.
      {"split", "abcdefg\nxy", 3, LongLine::kSplit, {"abc", "def", "g", "xy"}},
      // A line that fills the piece exactly leaves its line end behind, read
      // as an empty line (CR LF counts as one line end).
      {"split exact lf", "abc\nxy", 3, LongLine::kSplit, {"abc", "", "xy"}},
      {"split exact crlf", "abc\r\nxy", 3, LongLine::kSplit, {"abc", "", "xy"}},
      {"split twice exact",
       "abcdef\n",
       3,
       LongLine::kSplit,
       {"abc", "def", ""}},
      // No line end after a full piece: nothing more to deliver.
      {"split exact at end", "abc", 3, LongLine::kSplit, {"abc"}},
      {"split short", "ab\ncd\n", 3, LongLine::kSplit, {"ab", "cd"}},
  };
  for (const LineCase& c : cases) {
    dos::testing::TempTree tree;
    tree.Write("T.TXT", c.bytes);
    EXPECT_EQ(ReadAllLines("T.TXT", c.limit, c.mode), c.want) << c.what;
    if (c.mode == LongLine::kDrop) {
      EXPECT_EQ(ReadAllViews("T.TXT", c.limit), c.want) << c.what << " (views)";
    }
  }
}

// The lines byte by byte, as the reader's rules say them: the reader takes
// runs of plain bytes at once, across the ends of its buffer.
Lines ByteByByte(const std::string& bytes, std::size_t limit, LongLine mode) {
  Lines lines;
  std::size_t i = 0;
  auto at_end = [&] { return i >= bytes.size() || bytes[i] == kCtrlZ; };
  while (!at_end()) {
    std::string line;
    while (!at_end()) {
      if (mode == LongLine::kSplit && line.size() >= limit) break;
      const char c = bytes[i++];
      if (c == '\n') break;
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      if (line.size() < limit) line.push_back(c);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(TextReaderTest, AgreesWithByteByByteOnRandomText) {
  std::mt19937 random(43);
  const std::string alphabet = "ab \r\n\n\x1a";
  dos::testing::TempTree tree;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Some texts longer than the reader's buffer, so runs cross its end.
    const int size = std::uniform_int_distribution<int>(
        0, round % 10 == 0 ? 9000 : 40)(random);
    for (int i = 0; i < size; ++i) {
      bytes += alphabet[std::uniform_int_distribution<std::size_t>(
          0,
          round % 3 == 0 ? alphabet.size() - 1 : alphabet.size() - 2)(random)];
    }
    const std::size_t limit =
        std::uniform_int_distribution<std::size_t>(1, 6)(random);
    tree.Write("T.TXT", bytes);
    EXPECT_EQ(ReadAllViews("T.TXT", limit),
              ByteByByte(bytes, limit, LongLine::kDrop))
        << "limit " << limit << " views " << testing::PrintToString(bytes);
    for (LongLine mode : {LongLine::kDrop, LongLine::kSplit}) {
      EXPECT_EQ(ReadAllLines("T.TXT", limit, mode),
                ByteByByte(bytes, limit, mode))
          << "limit " << limit
          << (mode == LongLine::kDrop ? " drop " : " split ")
          << testing::PrintToString(bytes);
    }
  }
}

TEST(TextReaderTest, StopsBeforeTheEndMarkAndCountsBytes) {
  dos::testing::TempTree tree;
  tree.Write("T.TXT",
             "ab\r\n\x1a"
             "cd");
  dos::File file;
  ASSERT_EQ(file.Open("T.TXT", dos::Access::kRead), dos::kOk);
  TextReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line, 80, LongLine::kDrop));
  EXPECT_FALSE(reader.ReadLine(&line, 80, LongLine::kDrop));
  EXPECT_TRUE(reader.AtEnd());
  // The mark stays in place for byte reads, which do not interpret it.
  EXPECT_EQ(reader.GetByte(), 26);
  EXPECT_EQ(reader.GetByte(), 'c');
  EXPECT_EQ(reader.GetByte(), 'd');
  EXPECT_EQ(reader.GetByte(), -1);
}

TEST(TextReaderTest, ReadErrorIsFatal) {
  dos::testing::TempTree tree;
  tree.Write("T.TXT", "ab\r\n");
  dos::File file;
  ASSERT_EQ(file.Open("T.TXT", dos::Access::kWrite), dos::kOk);
  TextReader reader(file);
  std::string line;
  EXPECT_THROW(reader.ReadLine(&line, 80, LongLine::kDrop), dos::Fatal);
}

struct ReadLinesCase {
  const char* what;
  std::optional<std::string> bytes;  // nothing: no such file
  std::size_t line_limit;
  std::size_t max_lines;
  std::optional<Lines> want;
};

TEST(ReadTextLinesTest, LinesLimitsAndMissingFile) {
  const ReadLinesCase cases[] = {
      {"missing file", std::nullopt, 80, 0, std::nullopt},
      {"empty file", "", 80, 0, Lines{}},
      {"every line end", "ab\r\ncd\nef\rgh", 80, 0,
       Lines{"ab", "cd", "ef", "gh"}},
      {"ctrl-z ends the text",
       "ab\r\n\x1a"
       "cd\r\n",
       80, 0, Lines{"ab"}},
      {"long line keeps its start", "abcdef\r\ngh\r\n", 3, 0,
       Lines{"abc", "gh"}},
      {"at most max_lines", "a\nb\nc\n", 80, 2, Lines{"a", "b"}},
      {"fewer lines than max_lines", "a\nb\n", 80, 5, Lines{"a", "b"}},
  };
  for (const ReadLinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::TempTree tree;
    if (c.bytes) tree.Write("T.TXT", *c.bytes);
    EXPECT_EQ(ReadTextLines("T.TXT", c.line_limit, c.max_lines), c.want);
  }
}

struct AppendCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file
  bool create_missing;
  int want_rc;
  bool want_created;
  std::string want_after;  // the file after "NEW" was written
};

TEST(OpenForAppendTest, EndMarkRule) {
  const std::string filler(128, 'x');
  const AppendCase cases[] = {
      {"plain text", "old\r\n", false, dos::kOk, false, "old\r\nNEW"},
      {"empty file", "", false, dos::kOk, false, "NEW"},
      // New text takes the place of the end mark.
      {"mark at end", "old\r\n\x1a", false, dos::kOk, false, "old\r\nNEW"},
      // Everything from the first mark on goes.
      {"mark and garbage", "old\x1agarb\x1age", false, dos::kOk, false,
       "oldNEW"},
      // The first of the last 128 bytes is still looked at.
      {"mark 128 from end", "a\x1a" + filler.substr(1), false, dos::kOk, false,
       "aNEW"},
      // A mark earlier than the last 128 bytes is kept.
      {"mark 129 from end", "a\x1a" + filler, false, dos::kOk, false,
       "a\x1a" + filler + "NEW"},
      {"missing, created", std::nullopt, true, dos::kOk, true, "NEW"},
  };
  for (const AppendCase& c : cases) {
    dos::testing::TempTree tree;
    if (c.before) tree.Write("MAIL.IN", *c.before);
    dos::File file;
    bool created = !c.want_created;
    ASSERT_EQ(OpenForAppend("MAIL.IN", &file, c.create_missing, &created),
              c.want_rc)
        << c.what;
    EXPECT_EQ(created, c.want_created) << c.what;
    EXPECT_EQ(file.Write("NEW"), dos::kOk) << c.what;
    EXPECT_EQ(file.Close(), dos::kOk) << c.what;
    EXPECT_EQ(tree.Read("MAIL.IN"), c.want_after) << c.what;
  }
}

TEST(OpenForAppendTest, Failures) {
  {
    // Without create_missing a missing file stays missing.
    dos::testing::TempTree tree;
    dos::File file;
    bool created = true;
    EXPECT_EQ(OpenForAppend("MAIL.IN", &file, false, &created),
              dos::kFileNotFound);
    EXPECT_FALSE(created);
    EXPECT_FALSE(tree.Exists("MAIL.IN"));
  }
  {
    // A read-only file is neither opened nor cut.
    dos::testing::TempTree tree;
    tree.Write("MAIL.IN", "old\x1a");
    ASSERT_EQ(chmod(tree.Host("MAIL.IN").c_str(), 0444), 0);
    dos::File file;
    EXPECT_EQ(OpenForAppend("MAIL.IN", &file, true), dos::kAccessDenied);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(tree.Read("MAIL.IN"), "old\x1a");
  }
  {
    // Only a missing file is created, not a missing directory.
    dos::testing::TempTree tree;
    dos::File file;
    EXPECT_NE(OpenForAppend("NODIR\\MAIL.IN", &file, true), dos::kOk);
    EXPECT_FALSE(file.is_open());
  }
}

// Runs that open the import file at the same moment each append their text
// whole after what is there when they write, never at the end they saw at
// the open; a Ctrl-Z that another program ended the text with in between
// is cut away first.
TEST(AppendWholeTest, RunsThatOpenedTheFileAtOnceKeepEachOthersText) {
  struct Case {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    std::string between;                // written by another program
    std::string want;
  };
  const Case cases[] = {
      {"both created it", std::nullopt, "", "FIRST\r\nSECOND\r\n"},
      {"after earlier text", "old\r\n\x1a", "", "old\r\nFIRST\r\nSECOND\r\n"},
      {"a Ctrl-Z added after the open", "old\r\n", "\x1a",
       "old\r\nFIRST\r\nSECOND\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::TempTree tree;
    if (c.before) tree.Write("MAIL.IN", *c.before);
    dos::File first, second;
    ASSERT_EQ(OpenForAppend("MAIL.IN", &first, true), dos::kOk);
    ASSERT_EQ(OpenForAppend("MAIL.IN", &second, true), dos::kOk);
    EXPECT_EQ(AppendWhole(first, "FIRST\r\n"), dos::kOk);
    if (!c.between.empty()) {
      dos::File other;
      ASSERT_EQ(other.OpenAppend("MAIL.IN", false, nullptr), dos::kOk);
      ASSERT_EQ(other.Write(c.between), dos::kOk);
    }
    EXPECT_EQ(AppendWhole(second, "SECOND\r\n"), dos::kOk);
    EXPECT_EQ(first.Close(), dos::kOk);
    EXPECT_EQ(second.Close(), dos::kOk);
    EXPECT_EQ(tree.Read("MAIL.IN"), c.want);
  }
}

// The Ctrl-Z rule is applied once to what the open found: the write after
// the open does not cut again at an earlier mark that the open's cut brought
// into the last 128 bytes, so the text between the two marks stays. Each
// way the suite appends a text after OpenForAppend.
TEST(AppendWholeTest, TheRuleCutsOnceFromTheOpenToTheWrite) {
  // Marks at bytes 3 and 64 of 165: only the second lies in the last 128.
  const std::string kept = "old\x1a" + std::string(60, 'k');
  const std::string before = kept + "\x1a" + std::string(100, 'g');
  const std::string long_line(PieceWriter::kPieceSize, 'p');
  struct Case {
    const char* what;
    std::function<int(dos::File&)> append;
    std::string text;
  };
  const Case cases[] = {
      {"whole", [](dos::File& f) { return AppendWhole(f, "NEW"); }, "NEW"},
      {"in one piece",
       [](dos::File& f) {
         PieceWriter writer(f);
         int rc = writer.Begin();
         if (rc == dos::kOk) rc = writer.Line("NEW");
         return rc == dos::kOk ? writer.Flush() : rc;
       },
       "NEW\r\n"},
      {"in pieces",
       [&](dos::File& f) {
         PieceWriter writer(f);
         int rc = writer.Begin();
         if (rc == dos::kOk) rc = writer.Line(long_line);
         return rc == dos::kOk ? writer.Flush() : rc;
       },
       long_line + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::TempTree tree;
    tree.Write("MAIL.IN", before);
    dos::File file;
    ASSERT_EQ(OpenForAppend("MAIL.IN", &file, false), dos::kOk);
    EXPECT_EQ(c.append(file), dos::kOk);
    EXPECT_EQ(file.Close(), dos::kOk);
    // Compared in parts: a 64 KB text would fill the failure message.
    const std::string after = tree.Read("MAIL.IN");
    EXPECT_EQ(after.substr(0, kept.size() + 3), kept + c.text.substr(0, 3));
    EXPECT_EQ(after.size(), kept.size() + c.text.size());
    EXPECT_TRUE(after.ends_with(c.text));
  }
}

TEST(WriteLineTest, EndsWithCrLf) {
  dos::testing::TempTree tree;
  dos::File file;
  ASSERT_EQ(file.Create("T.TXT"), dos::kOk);
  EXPECT_EQ(WriteLine(file, "ab"), dos::kOk);
  EXPECT_EQ(WriteLine(file, ""), dos::kOk);
  EXPECT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(tree.Read("T.TXT"), "ab\r\n\r\n");
}

}  // namespace
}  // namespace common
