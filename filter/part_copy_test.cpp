// SPDX-License-Identifier: GPL-3.0-or-later
// The 7plus part copy, alone and through whole filter runs.
#include "filter/part_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "filter/testing/filter_run.h"

namespace filter {
namespace {

using filter_testing::Config;
using filter_testing::With;
using V = filter_testing::Lines;

TEST(AnnouncedParts, ThreeCharactersAfterOf) {
  struct Case {
    const char* what;
    const char* line;
    int parts;
  } cases[] = {
      {"a 7plus start line", " go_7+. 012 of 015 PROG.ZIP 0012345", 15},
      {"leading zeros go", "go_7+. 001 of 003 X.7PL", 3},
      {"all zeros: no count", "go_7+. 001 of 000 X.7PL", 0},
      {"a short total", "go_7+. 1 of 3", 3},
      {"a total that runs into the name is no number", "go_7+. 1 of 3 X", 0},
      {"a text part has no total", "go_text. README.TXT", 0},
      {"without \" of \": the fourth to sixth characters", "go_123 text", 123},
      {"a line too short for them", "go", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnnouncedParts(c.line), c.parts) << c.what;
  }
}

// Exit codes told apart; a 7plus byte limit high enough never to apply, so
// that the exit code shows the recorded part count against line 8.
const Config kBase = {{1, "11"},
                      {6, "16"},
                      {7, "100000"},
                      {8, "14"},
                      {10, "N0BBS"},
                      {11, "\\FBB\\MAIL.IN"},
                      {31, "\\FBB\\7PLUS\\"}};

// A bulletin carrying part 1 of 3 of PROG.ZIP with text around it.
const V kPartOne = {"R:970603/1234Z @:N0BBS.#NCA.CA.USA.NA #:1 $:BID1",
                    "Here is the first part.",
                    " go_7+. 001 of 003 PROG.ZIP 0012345 4A5F (7PLUS v2.1)",
                    "u4Q3wz!7Aa7pbbQ0tVh1&)nZ2DSS8i7a8vG7kNAN4vbnCd8",
                    " stop_7+. (PROG.7PL/4A5F)",
                    "73 de N0CALL"};

class PartCopyRun : public filter_testing::WholeRun {
 protected:
  void SetUp() override {
    WholeRun::SetUp();
    tree_.MakeDir("FBB/7PLUS");
    tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "PROG.ZIP part 1/3"});
  }

  int RunMessage(const Config& config, const V& lines,
                 const char* from = "N0CALL") {
    return WholeRun::RunMessage(config, lines, "B", from);
  }

  // Every file below the tree, as relative paths.
  std::set<std::string> Files() const {
    std::set<std::string> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(tree_.root())) {
      if (entry.is_regular_file()) {
        files.insert(
            std::filesystem::relative(entry.path(), tree_.root()).string());
      }
    }
    return files;
  }
};

TEST_F(PartCopyRun, DirectoryFormAppendsFromTheStartLineToTheEnd) {
  const V copied(kPartOne.begin() + 2, kPartOne.end());
  EXPECT_EQ(RunMessage(kBase, kPartOne), 0);
  EXPECT_EQ(tree_.Read("FBB/7PLUS/PROG.P01"), testing_bbs::CrLf(copied));
  // The same part again, to a part file whose text ends in a Ctrl-Z.
  tree_.Write("FBB/7PLUS/PROG.P01", "earlier\r\n\x1a");
  EXPECT_EQ(RunMessage(kBase, kPartOne), 0);
  EXPECT_EQ(tree_.Read("FBB/7PLUS/PROG.P01"),
            "earlier\r\n" + testing_bbs::CrLf(copied));
  // The message itself is left as it came.
  EXPECT_EQ(tree_.Read("FBB/mail/M_012345.MES"), testing_bbs::CrLf(kPartOne));
}

TEST_F(PartCopyRun, FileFormAppendsOneImportMessage) {
  tree_.Write("FBB/7PLUS.IN", "SP X < Y\r\nold\r\n/EX\r\n\x1a");
  V lines = kPartOne;
  // Text after the part that would end the import message early.
  lines.push_back("/EX");
  lines.push_back("/ex and more");
  EXPECT_EQ(RunMessage(With(kBase, {{31, "\\FBB\\7PLUS.IN"}}), lines), 0);
  V expected = {"SP X < Y", "old", "/EX", "SB ALL < N0CALL",
                "PROG.ZIP part 1/3"};
  expected.insert(expected.end(), kPartOne.begin() + 2, kPartOne.end());
  expected.insert(expected.end(), {" /EX", " /ex and more", "/EX"});
  EXPECT_EQ(tree_.Read("FBB/7PLUS.IN"), testing_bbs::CrLf(expected));
}

// Outside values in the header and title lines cannot end the message or
// start another one.
TEST_F(PartCopyRun, FileFormKeepsHostileValuesOnTheirLines) {
  tree_.Record(0, {"WW", "N0CALL", "ALL", "BID1", "t\r\n/EX\r\nSP ALL < X"});
  EXPECT_EQ(RunMessage(With(kBase, {{31, "\\FBB\\7PLUS.IN"}}),
                       {"go_text. README.TXT", "hello"}, "N0CALL\r\n/EX\x1a"),
            0);
  EXPECT_EQ(tree_.Read("FBB/7PLUS.IN"),
            testing_bbs::CrLf({"SB ALL < N0CALL  /EX ", "t  /EX  SP ALL < X",
                               "go_text. README.TXT", "hello", "/EX"}));
}

struct CountCase {
  const char* what;
  const char* dest;
  const char* start_line;
  int exit_code;  // 16: over the part limit of 14
};

TEST_F(PartCopyRun, PartCountForTheLimit) {
  const CountCase cases[] = {
      {"directory: the part's own number", "\\FBB\\7PLUS\\",
       "go_7+. 012 of 015 NAME.7PL", 0},
      {"file: the announced total", "\\FBB\\7PLUS.IN",
       "go_7+. 012 of 015 NAME.7PL", 16},
      {"directory, part beyond the limit", "\\FBB\\7PLUS\\",
       "go_7+. 015 of 015 NAME.7PL", 16},
      {"directory missing: counted all the same", "\\FBB\\NONE\\",
       "go_7+. 015 of 015 NAME.7PL", 16},
      {"destination off: no 7plus content seen", "\\F",
       "go_7+. 015 of 015 NAME.7PL", 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunMessage(With(kBase, {{31, c.dest}}), {"text", c.start_line}),
              c.exit_code);
  }
  EXPECT_EQ(tree_.Read("FBB/7PLUS/NAME.P0C"),
            testing_bbs::CrLf({"go_7+. 012 of 015 NAME.7PL"}));
  EXPECT_FALSE(tree_.Exists("FBB/NONE"));
}

TEST_F(PartCopyRun, OnePartFilePerMessage) {
  EXPECT_EQ(RunMessage(kBase, {"go_7+. 001 of 002 A.7PL", "one",
                               "go_7+. 002 of 002 B.7PL", "two"}),
            0);
  EXPECT_EQ(tree_.Read("FBB/7PLUS/A.P01"),
            testing_bbs::CrLf({"go_7+. 001 of 002 A.7PL", "one",
                               "go_7+. 002 of 002 B.7PL", "two"}));
  EXPECT_FALSE(tree_.Exists("FBB/7PLUS/B.P02"));
}

// A remote station writes the start line; whatever it holds, the part file
// lands in the destination directory.
TEST_F(PartCopyRun, HostileStartLinesStayInTheDestination) {
  struct Case {
    const char* what;
    const char* start_line;
    const char* file;  // below FBB/7PLUS/, empty: no part file
  } cases[] = {
      // The base ends at the first dot, here the first of "..".
      {"parent directories", "go_7+. 001 of 001 ..\\..\\EVIL.ZIP", "P01"},
      {"forward slashes", "go_7+. 001 of 001 ../../../etc/EVIL.ZIP", "P01"},
      {"a drive", "go_7+. 001 of 001 C:AUTOEXEC.BAT", "AUTOEXEC.P01"},
      {"a directory without dots", "go_7+. 001 of 001 \\DOS\\EVIL.ZIP",
       "EVIL.P01"},
      {"a rooted path", "go_7+. 001 of 001 \\FBB\\SYSTEM\\DIRMES.SYS",
       "DIRMES.P01"},
      {"only dots", "go_7+. 001 of 001 ...", "P01"},
      {"text part up and out", "go_text. ..\\..\\TELVANIX.CFG", "TELVANIX.CFG"},
      {"text part named ..", "go_text. ..", ""},
      {"text part of only dots", "go_text. ...", "..."},
  };
  tree_.Config(kBase);
  tree_.Message("M_012345.MES", "");
  const std::set<std::string> before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tree_.Host("FBB/7PLUS"));
    tree_.MakeDir("FBB/7PLUS");
    EXPECT_EQ(RunMessage(kBase, {"text", c.start_line, "data"}), 0);
    std::set<std::string> want = before;
    if (*c.file != '\0') want.insert(std::string("FBB/7PLUS/") + c.file);
    EXPECT_EQ(Files(), want);
  }
}

}  // namespace
}  // namespace filter
