// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fbb_conf.h"

#include <optional>
#include <string>
#include <vector>

#include "common/text_file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

// One text holds every kind of line that AddLine must take or drop, so each row probes one rule of
// Value against the same parsed entries. DATA and datafiles both shorten to "data", and the search
// from the back meets datafiles first, giving /srv/fbb/data.
TEST(FbbConfTest, ValuesAsTheBbsLooksThemUp) {
  const FbbConf conf = FbbConf::Parse(
      "# test BBS\r\n"
      "version = FBB7.0.11\n"
      "  messages   =   /srv/fbb/mail  \n"
      "DATA=/srv/fbb/first\n"
      "datafiles = /srv/fbb/data\n"
      "#pg = /commented/out\n"
      "pg=/srv/fbb/pg\n"
      "import = /srv/fbb/in # kept\n"
      "no equals sign here\n"
      " = no key\n"
      " \t # conf = /indented/comment\n"
      " \t \r\n"
      "tdir =\n");
  struct Case {
    // Printed when a row fails, since the rows share one EXPECT_EQ.
    const char* what;
    const char* key;
    // nullopt means that no line gives the key; an empty string means that a line gives it with
    // nothing after the '='.
    std::optional<std::string> want;
  } const cases[] = {
      {"blanks around key and value dropped", "messages", "/srv/fbb/mail"},
      {"four letters of the asked key count", "mess", "/srv/fbb/mail"},
      {"last of two lines for one key wins, any case", "data", "/srv/fbb/data"},
      {"a two-letter key", "pg", "/srv/fbb/pg"},
      {"a longer asked key is cut too", "pgdir", std::nullopt},
      {"a comment after the value is part of it", "import",
       "/srv/fbb/in # kept"},
      {"an empty value", "tdir", ""},
      {"not given", "fdir", std::nullopt},
      {"a comment after blanks is a comment", "conf", std::nullopt},
      {"three letters are another key", "dat", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(conf.Value(c.key), c.want) << c.what;
}

TEST(FbbConfTest, ReadsTheFileOrNothing) {
  dos::testing::TempTree tree;
  tree.Write("etc/fbb.conf", "data = /d\r\nmessages = /m\r\n");
  std::optional<FbbConf> conf = FbbConf::Read("/etc/fbb.conf");
  ASSERT_TRUE(conf.has_value());
  EXPECT_EQ(conf->Value("data"), "/d");
  EXPECT_EQ(conf->Value("messages"), "/m");
  EXPECT_FALSE(FbbConf::Read("/etc/missing.conf").has_value());
  // Named as the BBS on Linux opens it: a name in other letters is not its
  // file.
  EXPECT_FALSE(FbbConf::Read("/etc/FBB.CONF").has_value());
  // The letter case of a directory counts as much as that of the file.
  EXPECT_FALSE(FbbConf::Read("/ETC/fbb.conf").has_value());
}

TEST(FbbConfTest, ReadIsParseOfTheLinesAsTheTextReaderGivesThem) {
  const std::string long_value(1100, 'v');
  // The text with a NUL needs its explicit length, as a string made from the bare literal would
  // end at that byte.
  const std::string cases[] = {
      "data = /d\r\nmessages = /m\r\n",
      "data = /d\rmessages = /m\r",      // lone CRs end lines too
      "data = /d\n\x1amessages = /m\n",  // nothing after the end mark
      "data = /first\ndata = /second\n# data = /comment\n",
      "pg = " + long_value + "\ntdir = /t\n",  // cut at its 1024th byte
      std::string("import = /a\0b\nmess=/m", 22),
      "  version =  7  \r\n\r\n = none\nno sign\n",
      "",
  };
  const char* keys[] = {"data", "messages", "import", "pg",
                        "tdir", "version",  "mess",   "none"};
  dos::testing::TempTree tree;
  for (const std::string& text : cases) {
    tree.Write("etc/fbb.conf", text);
    std::optional<FbbConf> read = FbbConf::Read("/etc/fbb.conf");
    ASSERT_TRUE(read.has_value());
    // The limit must equal kLineMax in fbb_conf.cpp, or the long pg value would be cut at
    // different places: "pg = " takes 5 of the 1024 bytes, leaving 1019 of the 1100 letters.
    const std::optional<std::vector<std::string>> lines =
        ReadTextLines("/etc/fbb.conf", 1024);
    ASSERT_TRUE(lines.has_value());
    // The raw text cannot go to Parse directly, because Parse splits at LF only: "data =
    // /d\rmessages = /m\r" would become a single data entry.
    std::string joined;
    for (const std::string& line : *lines) joined += line + "\n";
    const FbbConf parsed = FbbConf::Parse(joined);
    for (const char* key : keys) {
      // Keys that neither side has compare equal as nullopt, as "none" does.
      EXPECT_EQ(read->Value(key), parsed.Value(key))
          << key << " in " << ::testing::PrintToString(text);
    }
  }
}

TEST(FbbConfTest, PathFromFbbconf) {
  EXPECT_EQ(FbbConfPath({}), "/etc/ax25/fbb/fbb.conf");
  EXPECT_EQ(FbbConfPath({{"FBBCONF", ""}}), "/etc/ax25/fbb/fbb.conf");
  // Taken as the file itself as long as no directory has that name; otherwise fbb.conf would be
  // added to it.
  EXPECT_EQ(FbbConfPath({{"FBBCONF", "/srv/fbb.conf"}}), "/srv/fbb.conf");
}

}  // namespace
}  // namespace common
