#include "common/host.h"

#include <optional>
#include <string>

#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

TEST(BbsHomeTest, FromFbb) {
  struct Case {
    const char* what;
    std::optional<std::string> fbb;  // nullopt: unset
    std::string want;
  } const cases[] = {
      {"unset", std::nullopt, "\\FBB\\"},
      {"empty", "", "\\FBB\\"},
      {"backslash added", "C:\\FBB", "C:\\FBB\\"},
      {"backslash kept", "D:\\BBS\\", "D:\\BBS\\"},
      // Only a backslash counts as the end of a directory.
      {"slash end", "/var/fbb/", "/var/fbb/\\"},
  };
  for (const Case& c : cases) {
    dos::Environment env = {{"PATH", "/bin"}};
    if (c.fbb) env["FBB"] = *c.fbb;
    EXPECT_EQ(BbsHome(env), c.want) << c.what;
  }
}

TEST(DosHostTest, PathsBelowHome) {
  Host host = DosHost({{"FBB", "C:\\FBB"}});
  EXPECT_EQ(host.kind, HostKind::kDos);
  EXPECT_EQ(host.home, "C:\\FBB\\");
  EXPECT_EQ(host.dirmes, "C:\\FBB\\system\\dirmes.sys");
  EXPECT_EQ(host.mail_dir, "C:\\FBB\\mail\\");
  EXPECT_EQ(host.part_dir, "C:\\FBB\\mail\\7plus\\");
  EXPECT_EQ(host.finished_dir, "C:\\FBB\\mail\\7plus\\finished\\");
  EXPECT_EQ(host.import_file, "C:\\FBB\\mail.in");
  EXPECT_EQ(host.layout.record_size, 194u);
  EXPECT_TRUE(host.held.text_fields);
  EXPECT_EQ(host.held.text_overrun, 0u);
}

// The record of Debian's BBS on amd64, field by field.
TEST(RecordLayoutTest, WideRecordOfTheBbsOnLinux) {
  const RecordLayout r = WideRecordLayout();
  struct Case {
    const char* what;
    std::size_t got, want;
  } const cases[] = {
      {"record size", r.record_size, 222},
      {"number", r.number_offset, 2},
      {"number width", r.number_width, 8},
      {"route", r.route_offset, 33},
      {"sender", r.sender_offset, 74},
      {"addressee", r.recipient_offset, 81},
      {"bid", r.bid_offset, 88},
      {"title", r.title_offset, 101},
      {"title width", r.title_width, 61},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(RecordLayoutTest, MachineBuildOrTheSetting) {
  const std::size_t build = sizeof(long) == 8 ? 222 : 194;
  struct Case {
    const char* what;
    std::optional<std::string> setting;
    std::size_t want;
  } const cases[] = {
      {"the machine's build", std::nullopt, build},
      {"194 chosen", "194", 194},
      {"222 chosen", "222", 222},
      {"another value is not taken", "256", build},
      {"empty", "", build},
  };
  for (const Case& c : cases) {
    dos::Environment env;
    if (c.setting) env["FBBRECORDS"] = *c.setting;
    EXPECT_EQ(MachineRecordLayout(env).record_size, c.want) << c.what;
  }
}

TEST(ResolveHostTest, LinuxLayoutFromTheBbsConfiguration) {
  dos::testing::TempTree tree;
  tree.Write("etc/fbb.conf",
             "# the BBS\n"
             "data = /srv/fbb/\n"
             "messages = /srv/fbb/mail\n"
             "import = /srv/fbb/mail/mail.in\n"
             "pg = /srv/fbb/pg\n"
             "tdir = /srv/fbb/tool\n");
  tree.Write("etc/bare.conf", "callsign = N0BBS\nmessages = /m\n");
  const Host host =
      ResolveHost({{"FBBCONF", "/etc/fbb.conf"}, {"FBBRECORDS", "222"}});
  EXPECT_EQ(host.kind, HostKind::kLinux);
  EXPECT_EQ(host.home, "/srv/fbb\\");
  EXPECT_EQ(host.dirmes, "/srv/fbb\\dirmes.sys");
  EXPECT_EQ(host.mail_dir, "/srv/fbb/mail\\");
  EXPECT_EQ(host.part_dir, "/srv/fbb/mail\\7plus\\");
  EXPECT_EQ(host.finished_dir, "/srv/fbb/mail\\7plus\\finished\\");
  EXPECT_EQ(host.import_file, "/srv/fbb/mail/mail.in");
  EXPECT_EQ(host.pg_dir, "/srv/fbb/pg\\");
  EXPECT_EQ(host.tool_dir, "/srv/fbb/tool\\");
  EXPECT_EQ(host.layout.record_size, 222u);
  EXPECT_EQ(host.held.record.route_offset, 33u);
  EXPECT_FALSE(host.held.text_fields);
  EXPECT_EQ(host.held.text_overrun, 7u);

  // Keys left out: the BBS's own values; the import file below messages.
  const Host bare = ResolveHost({{"FBBCONF", "/etc/bare.conf"}});
  EXPECT_EQ(bare.home, "/var/ax25/fbb\\");
  EXPECT_EQ(bare.mail_dir, "/m\\");
  EXPECT_EQ(bare.import_file, "/m\\mail.in");
}

TEST(ResolveHostTest, DosLayoutWithFbbOrWithoutConfiguration) {
  dos::testing::TempTree tree;
  tree.Write("etc/fbb.conf", "data = /srv/fbb\n");
  struct Case {
    const char* what;
    dos::Environment env;
    HostKind want;
  } const cases[] = {
      {"FBB set",
       {{"FBB", "\\FBB"}, {"FBBCONF", "/etc/fbb.conf"}},
       HostKind::kDos},
      {"no configuration file",
       {{"FBBCONF", "/etc/missing.conf"}},
       HostKind::kDos},
      {"FBB empty counts as unset",
       {{"FBB", ""}, {"FBBCONF", "/etc/fbb.conf"}},
       HostKind::kLinux},
  };
  for (const Case& c : cases) {
    const Host host = ResolveHost(c.env);
    EXPECT_EQ(host.kind, c.want) << c.what;
    if (c.want == HostKind::kDos) {
      EXPECT_EQ(host.dirmes, DosHost(c.env).dirmes) << c.what;
      EXPECT_EQ(host.layout.record_size, 194u) << c.what;
    }
  }
}

}  // namespace
}  // namespace common
