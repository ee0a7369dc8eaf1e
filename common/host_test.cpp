#include "common/host.h"

#include <optional>
#include <string>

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
  EXPECT_EQ(host.home, "C:\\FBB\\");
  EXPECT_EQ(host.dirmes, "C:\\FBB\\system\\dirmes.sys");
  EXPECT_EQ(host.mail_dir, "C:\\FBB\\mail\\");
  EXPECT_EQ(host.import_file, "C:\\FBB\\mail.in");
  EXPECT_EQ(host.layout.record_size, 194u);
}

}  // namespace
}  // namespace common
