#include "filter/dir_record.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "dos/error.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

TEST(FieldText, EndsAtTheFirstZeroByteOrFillsTheWidth) {
  std::vector<std::uint8_t> record(194, 0);
  auto put = [&](std::size_t offset, const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
  };
  put(76, std::string("ABC\0XYZ", 7));  // leftovers after the zero byte
  put(89, std::string(61, 'T'));        // a title without a zero byte
  EXPECT_EQ(FieldText(record, 76, 13), "ABC");
  EXPECT_EQ(FieldText(record, 89, 61), std::string(61, 'T'));
  EXPECT_EQ(FieldText(record, 21, 41), "");
}

TEST(DirRecord, ReadsTheNumberedRecord) {
  testing_bbs::BbsTree tree;
  tree.Record(0, {"WW", "N0A", "ALL", "BID0", "first"});
  tree.Record(3, {"EU", "N0B", "SYSOP", "BID3", "fourth"});
  common::Host host = common::DosHost(tree.Env());
  DirRecord record(host);
  record.Read(3);
  EXPECT_EQ(record.route(), "EU");
  EXPECT_EQ(record.to(), "SYSOP");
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
  record.Read(0);
  EXPECT_EQ(record.title(), "");
  EXPECT_FALSE(record.read_once());
  tree.Record(0, {"WW", "", "", "", "kept"});
  record.Read(0);
  std::remove(tree.Host("FBB/system/dirmes.sys").c_str());
  record.Read(0);
  EXPECT_EQ(record.title(), "kept");
}

}  // namespace
}  // namespace filter
