// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/host.h"

#include <optional>
#include <string>

#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

// Checks how an environment and, on Linux, an fbb.conf become a Host, the set of paths and record
// layouts used to reach a BBS. The first tests take BbsHome, DosHost and the record layouts alone,
// from text and numbers. The later ones write a small file tree first and then let ResolveHost or
// ChooseHost pick between the DOS and the Linux layout. The last asks IsBbsImportFile about many
// spellings of the resulting import files. Most tests are tables whose `what` text names the
// failing case.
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
    // PATH is in each environment, so the unset case is an environment without FBB rather than an
    // empty one.
    dos::Environment env = {{"PATH", "/bin"}};
    // The unset case leaves the key out, while the empty case stores FBB with an empty value; both
    // must give \FBB\.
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
  // No overrun on DOS, where the held header has text fields; the Linux host below expects the
  // reverse, no text fields and an overrun of 7.
  EXPECT_EQ(host.held.text_overrun, 0u);
}

// The record of Debian's BBS on amd64, field by field.
TEST(RecordLayoutTest, WideRecordOfTheBbsOnLinux) {
  // The offsets must leave room for the fields between them: the sender at 74 and the addressee at
  // 81 have 7 bytes each, the BID at 88 has 13, and the title takes 61 bytes from 101, so it ends
  // at 161, inside the 222 of the record.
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
  // The expected default follows the machine the test is built for: 222 where long has 8 bytes, as
  // on 64-bit Linux, and 194 where it has 4. A fixed number here would fail on one of the two.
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
    // A new environment for each case, so that a setting from the case before cannot stand in for
    // an unset one.
    dos::Environment env;
    if (c.setting) env["FBBRECORDS"] = *c.setting;
    EXPECT_EQ(MachineRecordLayout(env).record_size, c.want) << c.what;
  }
}

TEST(ResolveHostTest, LinuxLayoutFromTheBbsConfiguration) {
  dos::testing::TempTree tree;
  // The tree is written with relative names and the environment names the same files from the
  // root, so etc/fbb.conf here is /etc/fbb.conf below. The data value ends in a slash and the
  // messages value does not, to cover both forms.
  tree.Write("etc/fbb.conf",
             "# the BBS\n"
             "data = /srv/fbb/\n"
             "messages = /srv/fbb/mail\n"
             "import = /srv/fbb/mail/mail.in\n"
             "pg = /srv/fbb/pg\n"
             "tdir = /srv/fbb/tool\n");
  // Leaves out data and import, so the second host has to fill in both.
  tree.Write("etc/bare.conf", "callsign = N0BBS\nmessages = /m\n");
  const Host host =
      ResolveHost({{"FBBCONF", "/etc/fbb.conf"}, {"FBBRECORDS", "222"}});
  EXPECT_EQ(host.kind, HostKind::kLinux);
  // The final slash of the data value gives way to a backslash: /srv/fbb/ becomes /srv/fbb\.
  // BbsHome differs, as it keeps such a slash and adds the backslash after it.
  EXPECT_EQ(host.home, "/srv/fbb\\");
  // On Linux dirmes.sys lies directly in the home, without the system directory of the DOS layout.
  EXPECT_EQ(host.dirmes, "/srv/fbb\\dirmes.sys");
  EXPECT_EQ(host.mail_dir, "/srv/fbb/mail\\");
  EXPECT_EQ(host.part_dir, "/srv/fbb/mail\\7plus\\");
  EXPECT_EQ(host.finished_dir, "/srv/fbb/mail\\7plus\\finished\\");
  // The import key names a file, not a directory, so it is taken as written and gets no backslash.
  EXPECT_EQ(host.import_file, "/srv/fbb/mail/mail.in");
  EXPECT_EQ(host.pg_dir, "/srv/fbb/pg\\");
  EXPECT_EQ(host.tool_dir, "/srv/fbb/tool\\");
  // FBBRECORDS fixes the size, so this holds on a machine whose own build would have 194 too.
  EXPECT_EQ(host.layout.record_size, 222u);
  EXPECT_EQ(host.held.record.route_offset, 33u);
  EXPECT_FALSE(host.held.text_fields);
  EXPECT_EQ(host.held.text_overrun, 7u);

  // Keys left out: the BBS's own values; the import file below messages.
  const Host bare = ResolveHost({{"FBBCONF", "/etc/bare.conf"}});
  EXPECT_EQ(bare.home, "/var/ax25/fbb\\");
  EXPECT_EQ(bare.mail_dir, "/m\\");
  // Built from the messages directory /m, not from the default home.
  EXPECT_EQ(bare.import_file, "/m\\mail.in");
}

TEST(ResolveHostTest, DosLayoutWithFbbOrWithoutConfiguration) {
  dos::testing::TempTree tree;
  tree.Write("etc/fbb.conf", "data = /srv/fbb\n");
  struct Case {
    const char* what;
    // The first and last cases name the same existing fbb.conf, so only the value of FBB decides
    // between them.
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
      // Falling back must give the same paths as asking for the DOS host directly; without FBB
      // that is \FBB\system\dirmes.sys.
      EXPECT_EQ(host.dirmes, DosHost(c.env).dirmes) << c.what;
      // A DOS host keeps the 194-byte record even where the machine's own build would have 222.
      EXPECT_EQ(host.layout.record_size, 194u) << c.what;
    }
  }
}

// Debian's start script exports FBB as the daemon's program, CONFDIR and
// MAILIN, and sets FBBCONF to a directory without exporting it; a sysop may
// export it all the same, or name the file.
TEST(ResolveHostTest, UnderTheEnvironmentsTheBbsIsStartedWith) {
  dos::testing::TempTree tree;
  // A plain file, so that FBB names a file in the Debian cases. A name with nothing behind it,
  // such as C:\FBB further down, counts as a home.
  tree.Write("usr/sbin/xfbbd", "the daemon");
  tree.Write("etc/ax25/fbb/fbb.conf", "data = /var/ax25/fbb\n");
  tree.Write("srv/other.conf", "data = /srv/other\n");
  tree.MakeDir("var/ax25/fbb");
  // A directory that exists but holds no fbb.conf, for the cases where the configuration cannot be
  // read.
  tree.MakeDir("empty");
  const dos::Environment debian = {{"FBB", "/usr/sbin/xfbbd"},
                                   {"CONFDIR", "/etc/ax25/fbb"},
                                   {"DATADIR", "/var/ax25/fbb"},
                                   {"MAILIN", "/var/ax25/fbb/mail/mail.in"}};
  // Works on a copy, so the cases do not affect each other. Assigning through the index replaces a
  // value Debian's environment already has, such as FBB; an insert would keep the old one and the
  // case would test nothing new.
  auto with = [&](std::initializer_list<dos::Environment::value_type> more) {
    dos::Environment env = debian;
    for (const auto& [name, value] : more) env[name] = value;
    return env;
  };
  struct Case {
    const char* what;
    dos::Environment env;
    HostKind kind;
    std::string home;
    // Empty when FBB names the home, as no configuration is consulted then. When the file cannot
    // be read it still holds the path that was tried.
    std::string fbb_conf;  // the configuration file looked for
    std::string reason;
  } const cases[] = {
      {"Debian's start script", debian, HostKind::kLinux, "/var/ax25/fbb\\",
       "/etc/ax25/fbb/fbb.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from "
       "CONFDIR"},
      {"FBBCONF exported as the script's directory",
       with({{"FBBCONF", "/etc/ax25/fbb"}}), HostKind::kLinux,
       "/var/ax25/fbb\\", "/etc/ax25/fbb/fbb.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from "
       "FBBCONF (its directory)"},
      {"FBBCONF a directory with a final slash",
       with({{"FBBCONF", "/etc/ax25/fbb/"}}), HostKind::kLinux,
       "/var/ax25/fbb\\", "/etc/ax25/fbb/fbb.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from "
       "FBBCONF (its directory)"},
      {"FBBCONF naming the file goes before CONFDIR",
       with({{"FBBCONF", "/srv/other.conf"}}), HostKind::kLinux, "/srv/other\\",
       "/srv/other.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from "
       "FBBCONF"},
      {"FBBCONF a directory without fbb.conf", with({{"FBBCONF", "/empty"}}),
       HostKind::kDos, "\\FBB\\", "/empty/fbb.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf (from "
       "FBBCONF (its directory)) cannot be read"},
      {"the daemon's program, no configuration anywhere",
       {{"FBB", "/usr/sbin/xfbbd"}, {"CONFDIR", "/empty"}},
       HostKind::kDos,
       "\\FBB\\",
       "/empty/fbb.conf",
       "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf (from "
       "CONFDIR) cannot be read"},
      {"FBB unset, CONFDIR",
       {{"CONFDIR", "/etc/ax25/fbb"}},
       HostKind::kLinux,
       "/var/ax25/fbb\\",
       "/etc/ax25/fbb/fbb.conf",
       "FBB is unset; fbb.conf from CONFDIR"},
      {"FBB unset, nothing set",
       {},
       HostKind::kLinux,
       "/var/ax25/fbb\\",
       "/etc/ax25/fbb/fbb.conf",
       "FBB is unset; fbb.conf from the BBS's default"},
      // A DOS BBS names its home: an existing directory or not, with or
      // without a drive or a final backslash, the configuration aside.
      {"FBB an existing directory", with({{"FBB", "/var/ax25/fbb"}}),
       HostKind::kDos, "/var/ax25/fbb\\", "", "FBB names the BBS home"},
      {"FBB a home not made yet", with({{"FBB", "C:\\FBB"}}), HostKind::kDos,
       "C:\\FBB\\", "", "FBB names the BBS home"},
      {"FBB a home with a final backslash", with({{"FBB", "\\BBS\\"}}),
       HostKind::kDos, "\\BBS\\", "", "FBB names the BBS home"},
  };
  for (const Case& c : cases) {
    const HostChoice choice = ChooseHost(c.env);
    EXPECT_EQ(choice.host.kind, c.kind) << c.what;
    EXPECT_EQ(choice.host.home, c.home) << c.what;
    EXPECT_EQ(choice.fbb_conf, c.fbb_conf) << c.what;
    EXPECT_EQ(choice.reason, c.reason) << c.what;
    // ResolveHost and ChooseHost must agree on the host; ChooseHost also tells the path and the
    // reason.
    EXPECT_EQ(ResolveHost(c.env).dirmes, choice.host.dirmes) << c.what;
    // MAILIN has to reach the host for both kinds, also when FBB alone decides, and be the same as
    // GetEnv gives when it is unset.
    EXPECT_EQ(choice.host.env_import_file, dos::GetEnv(c.env, "MAILIN"))
        << c.what;
    if (c.kind == HostKind::kDos) {
      EXPECT_EQ(choice.host.dirmes, c.home + "system\\dirmes.sys") << c.what;
      EXPECT_EQ(choice.host.layout.record_size, 194u) << c.what;
    }
  }
}

TEST(IsBbsImportFileTest, EveryNameOfTheFileTheBbsReads) {
  dos::testing::TempTree tree;
  // The file of the import key is never written, only its directory, so its cases must match a
  // name that does not exist yet.
  tree.Write("etc/fbb.conf",
             "data = /var/fbb\nmessages = /var/fbb/mail\n"
             "import = /var/fbb/in/import.txt\n");
  tree.Write("var/fbb/mail/mail.in", "waiting\r\n");
  tree.MakeDir("var/fbb/in");
  // Needed twice: the path with .. passes through it, and it is the place of the equal name that
  // must not match.
  tree.MakeDir("var/fbb/other");
  // Gives the host three import files to know: the import key's, the one MAILIN names, and mail.in
  // in the home.
  const Host host = ResolveHost(
      {{"FBBCONF", "/etc/fbb.conf"}, {"MAILIN", "/var/fbb/mail/mail.in"}});
  const Host dos_host = DosHost({{"FBB", "\\FBB"}});
  struct Case {
    const char* what;
    // A reference, so both hosts are declared before the table and must outlive it.
    const Host& host;
    std::string path;
    bool want;
  } const cases[] = {
      {"the import key", host, "/var/fbb/in/import.txt", true},
      {"the import key, other letter case", host, "/VAR/FBB/IN/IMPORT.TXT",
       true},
      {"the import key, DOS separators and a drive", host,
       "C:\\var\\fbb\\in\\import.txt", true},
      {"the import key through ..", host, "/var/fbb/other/../in/import.txt",
       true},
      {"MAILIN, the file there", host, "/var/fbb/mail/MAIL.IN", true},
      {"mail.in in the home", host, "/var/fbb/mail.in", true},
      {"another file beside it", host, "/var/fbb/in/parts.txt", false},
      {"the same name elsewhere", host, "/var/fbb/other/import.txt", false},
      {"the DOS home's mail.in", dos_host, "\\FBB\\MAIL.IN", true},
      {"a file of its own in the DOS home", dos_host, "\\FBB\\7PLUS.IN", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBbsImportFile(c.host, c.path), c.want) << c.what;
  }
}

}  // namespace
}  // namespace common
