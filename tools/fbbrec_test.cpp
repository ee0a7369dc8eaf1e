// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fbbrec.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/held_header.h"
#include "common/host.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace tools {
namespace {

struct Result {
  int code;
  std::string out, err;
};

// Runs fbbrec in the tree's directory, the machine taken as 64-bit.
Result Fbbrec(const std::vector<std::string>& args,
              const std::string& in = "") {
  std::istringstream input(in);
  std::ostringstream out, err;
  const dos::Environment env = {{"FBBRECORDS", "222"},
                                {"FBBCONF", "/no-fbb.conf"}};
  const int code = RunFbbrec(args, env, input, out, err);
  return {code, out.str(), err.str()};
}

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(FBB_SAMPLES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A held message that the BBS on amd64 wrote is read as the BBS meant it.
TEST(FbbrecTest, ReadsAHeldMessageOfTheBbsOnLinux) {
  dos::testing::TempTree tree;
  tree.Write("6B29AC65.hld", Sample("held_bulletin.hld"));
  Result show = Fbbrec({"--layout", "linux", "show", "6B29AC65.hld", "0"});
  EXPECT_EQ(show.code, kFbbrecOk) << show.err;
  EXPECT_EQ(show.out,
            "type=B\nstatus=H\nnumber=0\nroute=WW\nfrom=N0DEF\nto=ALL\n"
            "bid=TESTBID001\ntitle=Bulletin accepted\n");
  Result text = Fbbrec({"--layout", "linux", "text", "6B29AC65.hld"});
  EXPECT_EQ(text.out, "IT=0 accept\r\n");
}

// What fbbrec writes as a held message, the programs read back field by
// field, in both layouts; the BBS on Linux's overrun is in the text.
TEST(FbbrecTest, HeldFileReadByTheProgramsReader) {
  struct Case {
    const char* what;
    std::string layout;
    common::HeldLayout held;
    std::string first_line;  // as the reader delivers it
  };
  const Case cases[] = {
      {"dos", "dos", common::DosHost({}).held, " go_7+. 001 of 001 A.ZIP"},
      {"linux", "linux",
       common::HeldLayoutFor(common::WideRecordLayout(), false),
       std::string(7, '\0') + " 001 of 001 A.ZIP"},
  };
  for (const Case& c : cases) {
    dos::testing::TempTree tree;
    const std::string title(60, 'T');  // fills the held title: no zero byte
    Result r = Fbbrec({"--layout", c.layout, "held", "X.hld", "type=B",
                       "status=H", "route=WW", "from=N0CALL", "to=ALL",
                       "bid=12345_N0CALL", "title=" + title},
                      " go_7+. 001 of 001 A.ZIP\r\nmore\r\n");
    EXPECT_EQ(r.code, kFbbrecOk) << c.what << r.err;
    dos::File file;
    ASSERT_EQ(file.Open("X.hld", dos::Access::kRead), dos::kOk) << c.what;
    common::TextReader reader(file);
    const common::HeldHeader h = common::ReadHeldHeader(reader, c.held);
    EXPECT_EQ(std::string() + h.type + h.second_code, "BH") << c.what;
    EXPECT_EQ(h.route + "|" + h.sender + "|" + h.recipient + "|" + h.bid,
              "WW|N0CALL|ALL|12345_N0CALL")
        << c.what;
    EXPECT_EQ(h.title, title) << c.what;
    std::string line;
    EXPECT_TRUE(reader.ReadLine(&line, 255, common::LongLine::kDrop)) << c.what;
    EXPECT_EQ(line, c.first_line) << c.what;
    EXPECT_EQ(common::MendHeldText(c.held, line), " go_7+. 001 of 001 A.ZIP")
        << c.what;
  }
}

// A record written past the end: the records before it stay, the gap is
// zero records, and a record written again changes only itself.
TEST(FbbrecTest, RecordsInPlace) {
  dos::testing::TempTree tree;
  ASSERT_EQ(
      Fbbrec({"--layout", "dos", "record", "d.sys", "1", "number=7", "type=P",
              "status=N", "from=N0ABC", "to=N0SYS", "title=first"})
          .code,
      kFbbrecOk);
  ASSERT_EQ(Fbbrec({"--layout", "dos", "record", "d.sys", "3", "number=9",
                    "type=B", "bid=9_N0ABC", "route=WW"})
                .code,
            kFbbrecOk);
  ASSERT_EQ(
      Fbbrec({"--layout", "dos", "record", "d.sys", "0", "number=9"}).code,
      kFbbrecOk);
  EXPECT_EQ(tree.Read("d.sys").size(), 4u * 194);
  EXPECT_EQ(Fbbrec({"--layout", "dos", "list", "d.sys"}).out,
            "rec 0: last number 9\n"
            "rec 1: number=7 type=P status=N from=N0ABC to=N0SYS route= "
            "bid= title=first\n"
            "rec 2: number=0 type= status= from= to= route= bid= title=\n"
            "rec 3: number=9 type=B status= from= to= route=WW "
            "bid=9_N0ABC title=\n");
  // The same file read in the other layout is not whole records.
  EXPECT_EQ(
      Fbbrec({"--layout", "linux", "list", "d.sys"}).out.rfind("warning: ", 0),
      0u);
}

// Values the record cannot hold are refused and nothing is written.
TEST(FbbrecTest, RefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"title past 61 bytes",
       {"--layout", "dos", "record", "d.sys", "1",
        "title=" + std::string(62, 'x')}},
      {"held title past 60 bytes",
       {"--layout", "dos", "held", "d.sys", "title=" + std::string(61, 'x')}},
      {"BID past 13 bytes", {"record", "d.sys", "1", "bid=12345678901234"}},
      {"number past 4 signed bytes",
       {"--layout", "dos", "record", "d.sys", "1", "number=2147483648"}},
      {"number with a sign", {"record", "d.sys", "1", "number=-1"}},
      {"two characters of type", {"record", "d.sys", "1", "type=BP"}},
      {"unknown field", {"record", "d.sys", "1", "size=3"}},
      {"no FIELD=VALUE", {"record", "d.sys", "1", "title"}},
      {"unknown layout", {"--layout", "os2", "record", "d.sys", "1"}},
      {"no index", {"record", "d.sys"}},
      {"unknown command", {"erase", "d.sys"}},
  };
  for (const Case& c : cases) {
    dos::testing::TempTree tree;
    Result r = Fbbrec(c.args);
    EXPECT_EQ(r.code, kFbbrecUsage) << c.what;
    EXPECT_NE(r.err.find("usage: fbbrec"), std::string::npos) << c.what;
    EXPECT_FALSE(tree.Exists("d.sys")) << c.what;
  }
}

// The sizes a script reads to look at raw bytes are the programs' own.
TEST(FbbrecTest, LayoutForScripts) {
  const std::string dos = "\n" + Fbbrec({"--layout", "dos", "layout"}).out;
  const std::string linux = "\n" + Fbbrec({"--layout", "linux", "layout"}).out;
  const common::HeldLayout wide =
      common::HeldLayoutFor(common::WideRecordLayout(), false);
  EXPECT_NE(dos.find("\nrecord_size=194\n"), std::string::npos) << dos;
  EXPECT_NE(dos.find("\nheld_text_overrun=0\n"), std::string::npos) << dos;
  EXPECT_NE(linux.find("\nheld_text_overrun=" +
                       std::to_string(wide.text_overrun) + "\n"),
            std::string::npos)
      << linux;
  EXPECT_NE(linux.find("\ntitle_offset=" +
                       std::to_string(wide.record.title_offset) + "\n"),
            std::string::npos)
      << linux;
}

TEST(FbbrecTest, FileErrorsNameTheFile) {
  dos::testing::TempTree tree;
  Result r = Fbbrec({"--layout", "dos", "list", "missing.sys"});
  EXPECT_EQ(r.code, kFbbrecFileError);
  EXPECT_EQ(r.err, "fbbrec: missing.sys: DOS error 2\n");
  r = Fbbrec({"show", "missing.sys", "0"});
  EXPECT_EQ(r.err, "fbbrec: missing.sys: DOS error 2\n");
}

// DOSROOT does not move a path: scripts give host paths.
TEST(FbbrecTest, HostPathsWhateverDosroot) {
  dos::testing::TempTree tree;
  std::istringstream in;
  std::ostringstream out, err;
  const dos::Environment env = {{"DOSROOT", tree.root() + "/elsewhere"},
                                {"FBBCONF", "/no-fbb.conf"}};
  EXPECT_EQ(RunFbbrec({"record", tree.root() + "/d.sys", "0", "number=1"}, env,
                      in, out, err),
            kFbbrecOk)
      << err.str();
  EXPECT_EQ(tree.Read("d.sys").size(), 194u);
}

}  // namespace
}  // namespace tools
