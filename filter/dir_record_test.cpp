// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/dir_record.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "dos/error.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

// Checks how text is cut from the fixed-width fields of a directory record and how DirRecord reads
// records by number. The first test works on bytes in memory. The others put records into a BBS
// tree, build a Host from that tree's environment and read through a DirRecord made from it. Each
// Read looks at the file as it is at that moment, so the order of writing, reading and removing
// matters.
TEST(FieldText, EndsAtTheFirstZeroByteOrFillsTheWidth) {
  const common::RecordLayout r = common::DosRecordLayout();
  std::vector<std::uint8_t> record(r.record_size, 0);
  auto put = [&](std::size_t offset, const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
  };
  // leftovers after the zero byte
  put(r.bid_offset, std::string("ABC\0XYZ", 7));
  // a title without a zero byte
  put(r.title_offset, std::string(r.title_width, 'T'));
  EXPECT_EQ(FieldText(record, r.bid_offset, r.bid_width), "ABC");
  EXPECT_EQ(FieldText(record, r.title_offset, r.title_width),
            std::string(r.title_width, 'T'));
  // Nothing was put into the route field, so its first byte is zero and the text is empty, not a
  // run of zero bytes.
  EXPECT_EQ(FieldText(record, r.route_offset, r.route_width), "");
}

TEST(DirRecord, ReadsTheNumberedRecord) {
  testing_bbs::BbsTree tree;
  tree.Record(0, {"WW", "N0A", "ALL", "BID0", "first"});
  // Record 3 is the last one, which makes 4 the first number past the end.
  tree.Record(3, {"EU", "N0B", "SYSOP", "BID3", "fourth"});
  common::Host host = common::DosHost(tree.Env());
  DirRecord record(host);
  record.Read(3);
  EXPECT_EQ(record.route(), "EU");
  EXPECT_EQ(record.recipient(), "SYSOP");
  EXPECT_EQ(record.bid(), "BID3");
  EXPECT_EQ(record.title(), "fourth");
  // Past the end, or a negative number: the file is open, so it is fatal.
  for (std::int16_t bad : {std::int16_t{4}, std::int16_t{-1}}) {
    try {
      record.Read(bad);
      ADD_FAILURE() << "record " << bad << " was read";
    } catch (const dos::Fatal& e) {
      EXPECT_EQ(e.code(), dos::kReadError) << bad;
    }
  }
}

TEST(DirRecord, MissingFileKeepsWhatTheRecordHeld) {
  testing_bbs::BbsTree tree;
  common::Host host = common::DosHost(tree.Env());
  DirRecord record(host);
  // No file exists yet: Read returns without throwing, and read_once() stays false.
  record.Read(0);
  EXPECT_EQ(record.title(), "");
  EXPECT_FALSE(record.read_once());
  tree.Record(0, {"WW", "", "", "", "kept"});
  record.Read(0);
  // The file goes away after a good read, so the next Read has nothing to replace "kept" with.
  std::remove(tree.Host("FBB/system/dirmes.sys").c_str());
  record.Read(0);
  EXPECT_EQ(record.title(), "kept");
}

// The BBS on Linux: dirmes.sys in its data directory, 222-byte records.
TEST(DirRecord, ReadsTheWideRecordOfTheBbsOnLinux) {
  testing_bbs::BbsTree tree;
  tree.Write("etc/fbb.conf", "data = /bbs/data\nmessages = /bbs/mail\n");
  dos::Environment env = tree.EnvWithoutFbb();
  env["FBBCONF"] = "/etc/fbb.conf";
  env["FBBRECORDS"] = "222";
  const common::Host host = common::ResolveHost(env);
  tree.Record(0, {"EU", "N0A", "ALL", "BID0", "first"}, host.layout,
              "bbs/data/DIRMES.SYS");
  tree.Record(1, {"WW", "N0B", "SYSOP", "BID1", "second"}, host.layout,
              "bbs/data/DIRMES.SYS");
  DirRecord record(host);
  // Record 1 starts one whole record into the file, so a wrong record size would show here; record
  // 0 starts at byte 0 under any size.
  record.Read(1);
  EXPECT_EQ(record.route(), "WW");
  EXPECT_EQ(record.recipient(), "SYSOP");
  EXPECT_EQ(record.bid(), "BID1");
  EXPECT_EQ(record.title(), "second");
}

}  // namespace
}  // namespace filter
