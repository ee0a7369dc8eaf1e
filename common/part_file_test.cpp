// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/part_file.h"

#include <unistd.h>

#include <string>

#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

TEST(IsStartLineTest, WordsAnywhereExactCase) {
  EXPECT_TRUE(IsStartLine(" go_7+. 001 of 003 NAME.7PL 0123456"));
  EXPECT_TRUE(IsStartLine("xxgo_text. NAME.TXT"));
  EXPECT_FALSE(IsStartLine("GO_7+. 001 of 003 NAME.7PL"));
  EXPECT_FALSE(IsStartLine("go_7+ 001 of 003 NAME.7PL"));
  EXPECT_FALSE(IsStartLine("go_text NAME.TXT"));
}

const std::string kProgStart =
    " go_7+. 001 of 002 PROG.ZIP 0012345 4A5F (7PLUS v2.1)";

TEST(LineCarriesTest, StartLineNamingTheFile) {
  struct Case {
    const char* what;
    std::string line, chosen;
    bool want;
  } const cases[] = {
      {"7plus start line", kProgStart, "PROG.ZIP", true},
      {"the name is looked for anywhere", kProgStart, "G.ZIP", true},
      {"text part", "go_text. README.TXT", "README.TXT", true},
      {"letter case counts", kProgStart, "prog.zip", false},
      {"start line of another file", kProgStart, "OTHER.ZIP", false},
      {"the name without a start line", "PROG.ZIP is here", "PROG.ZIP", false},
      {"start mark in capitals", " GO_7+. PROG.ZIP", "PROG.ZIP", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineCarries(c.line, c.chosen), c.want) << c.what;
  }
}

struct NameCase {
  const char* line;
  std::string want_name;
  int want_part;
  bool want_text;
};

void ExpectNames(const NameCase* begin, const NameCase* end) {
  for (const NameCase* c = begin; c != end; ++c) {
    PartName got = PartFileName(c->line);
    EXPECT_EQ(got.file_name, c->want_name) << c->line;
    EXPECT_EQ(got.part_number, c->want_part) << c->line;
    EXPECT_EQ(got.text_mode, c->want_text) << c->line;
  }
}

TEST(PartFileNameTest, SevenPlusParts) {
  const NameCase cases[] = {
      // The base keeps its dot; the extension becomes P and two hex digits.
      {"go_7+. 001 of 003 NAME.7PL 0001234 (7PLUS v2.1)", "NAME.P01", 1, false},
      {"go_7+. 012 of 015 NAME.7PL", "NAME.P0C", 12, false},
      {"go_7+. 026 of 030 NAME.7PL", "NAME.P1A", 26, false},
      // Only the low byte of the 16-bit part number names the part.
      {"go_7+. 256 of 300 NAME.7PL", "NAME.P00", 256, false},
      // Not a number: part 0.
      {"go_7+. 0x1 of 003 NAME.7PL", "NAME.P00", 0, false},
      {"go_7+. 1a of 003 NAME.7PL", "NAME.P00", 0, false},
      // Pascal's Val takes a "$" hex number and a sign.
      {"go_7+. $1B of 030 NAME.7PL", "NAME.P1B", 27, false},
      {"go_7+. +2 of 003 NAME.7PL", "NAME.P02", 2, false},
      // A name without a dot has no base.
      {"go_7+. 001 of 003 NAME", "P01", 1, false},
      // Several spaces between the words count as one.
      {"go_7+.   002   of   003   NAME.7PL", "NAME.P02", 2, false},
      // Only the first dot ends the base.
      {"go_7+. 001 of 003 A.B.C", "A.P01", 1, false},
      // Text before the words: everything up to the first "_" goes.
      {"xx go_7+. 003 of 003 NAME.7PL", "NAME.P03", 3, false},
      // The line stops after the total.
      {"go_7+. 001 of 003", "P01", 1, false},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

TEST(PartFileNameTest, TextParts) {
  const NameCase cases[] = {
      {"go_text. NAME.TXT", "NAME.TXT", 0, true},
      // The name ends at its first space.
      {"go_text.  NAME.TXT 1234 bytes", "NAME.TXT", 0, true},
      // No space to pass over: the word itself is left as the name.
      {"go_text.", "text.", 0, true},
      // A space but no name.
      {"go_text. ", "", 0, true},
      // Both words: "go_text." decides the mode.
      {"go_text. go_7+. X.TXT", "go_7+.", 0, true},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

// What the status shows of a start line is what the copy reads of it: the
// total after "of" and the file the parts make up, also where the line is
// short of words or numbers.
TEST(PartFileNameTest, TheTotalAndTheNamedFile) {
  struct Case {
    const char* line;
    int part, total;
    const char* named;
    const char* file;
  } const cases[] = {
      {" go_7+. 001 of 003 PROG.ZIP 0012345 4A5F (7PLUS v2.1)", 1, 3,
       "PROG.ZIP", "PROG.P01"},
      {"go_7+. 2 of 12 A.7PL", 2, 12, "A.7PL", "A.P02"},
      {" go_7+. 001 of 001", 1, 1, "", "P01"},
      {" go_7+. one of 003 PROG.ZIP", 0, 3, "PROG.ZIP", "PROG.P00"},
      {"go_7+. 001 of 003 ..\\..\\X.7PL", 1, 3, "X.7PL", "P01"},
      {"go_text. README.TXT", 0, 1, "README.TXT", "README.TXT"},
      {"go_text. ", 0, 1, "", ""},
  };
  for (const Case& c : cases) {
    const PartName got = PartFileName(c.line);
    EXPECT_EQ(got.part_number, c.part) << c.line;
    EXPECT_EQ(got.total, c.total) << c.line;
    EXPECT_EQ(got.named, c.named) << c.line;
    EXPECT_EQ(got.file_name, c.file) << c.line;
  }
}

// The start line comes from a remote station; the part file must stay in the
// part directory whatever the line says.
TEST(PartFileNameTest, NeverLeavesTheDirectory) {
  const NameCase cases[] = {
      // The base of ..\..\AUTOEXEC.7PL is "." and so nothing usable.
      {"go_7+. 001 of 003 ..\\..\\AUTOEXEC.7PL", "P01", 1, false},
      {"go_7+. 001 of 003 C:\\DOS\\X.7PL", "X.P01", 1, false},
      {"go_7+. 002 of 003 /etc/passwd.7pl", "passwd.P02", 2, false},
      {"go_7+. 001 of 003 C:X.7PL", "X.P01", 1, false},
      {"go_7+. 001 of 003 a/b\\c.7PL", "c.P01", 1, false},
      {"go_7+. 001 of 003 \\X.7PL", "X.P01", 1, false},
      {"go_text. ../../x.txt", "x.txt", 0, true},
      {"go_text. ..\\..\\FBB\\SYSTEM\\DIRMES.SYS", "DIRMES.SYS", 0, true},
      {"go_text. C:NAME.TXT", "NAME.TXT", 0, true},
      {"go_text. C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT", 0, true},
      {"go_text. /etc/passwd", "passwd", 0, true},
      {"go_text. ..", "", 0, true},
      {"go_text. .", "", 0, true},
      {"go_text. dir\\..", "", 0, true},
      {"go_text. dir/", "", 0, true},
      {"go_text. C:", "", 0, true},
      {"go_text. C:..", "", 0, true},
  };
  ExpectNames(std::begin(cases), std::end(cases));
}

TEST(OpenPartFileTest, AppendsOrCreates) {
  dos::testing::TempTree tree;
  tree.Write("7PLUS/NAME.P01", "old part\r\n\x1a");
  dos::File file;
  ASSERT_EQ(OpenPartFile("\\7PLUS\\NAME.P01", &file), dos::kOk);
  ASSERT_EQ(file.Write("again\r\n"), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(tree.Read("7PLUS/NAME.P01"), "old part\r\nagain\r\n");

  ASSERT_EQ(OpenPartFile("\\7PLUS\\NAME.P02", &file), dos::kOk);
  ASSERT_EQ(file.Close(), dos::kOk);
  EXPECT_EQ(tree.Read("7PLUS/NAME.P02"), "");

  EXPECT_NE(OpenPartFile("\\NODIR\\NAME.P01", &file), dos::kOk);
  EXPECT_FALSE(file.is_open());
}

// A part file that is a symbolic link is refused, whether or not what it
// names exists: the part would otherwise land outside the part directory
// (and the file there be cut at its Ctrl-Z first).
TEST(OpenPartFileTest, NeverWritesThroughALink) {
  struct Case {
    const char* what;
    bool target_exists;
  } const cases[] = {{"a link to a file outside", true},
                     {"a link to nothing yet", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::TempTree tree;
    tree.MakeDir("7PLUS");
    if (c.target_exists) tree.Write("OUTSIDE.TXT", "keep\r\n\x1amore");
    ASSERT_EQ(symlink(tree.Host("OUTSIDE.TXT").c_str(),
                      tree.Host("7PLUS/NAME.P01").c_str()),
              0);
    dos::File file;
    EXPECT_EQ(OpenPartFile("\\7PLUS\\NAME.P01", &file), dos::kAccessDenied);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(tree.Read("OUTSIDE.TXT"),
              c.target_exists ? "keep\r\n\x1amore" : "<missing>");
  }
}

}  // namespace
}  // namespace common
