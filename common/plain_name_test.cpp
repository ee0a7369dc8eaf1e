// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/plain_name.h"

#include <string>

#include "dos/testing/temp_tree.h"
#include "gtest/gtest.h"

namespace common {
namespace {

TEST(PlainNameTest, OnlyANameInTheDirectory) {
  struct Case {
    const char* what;
    std::string name;
    bool plain;
  } const cases[] = {
      {"name and extension", "M1.H7P", true},
      {"no extension", "README", true},
      {"a leading dot", ".hidden.H7P", true},
      {"a backslash leads up", "..\\..\\OUT\\old.H7P", false},
      {"a backslash inside", "A\\B.H7P", false},
      {"a slash", "a/b", false},
      {"a drive", "C:M1.H7P", false},
      {"the directory itself", ".", false},
      {"its parent", "..", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlainName(c.name), c.plain) << c.what;
  }
}

// A host file whose name holds backslashes is met by the search and left
// out; the plain names around it come in order.
TEST(PlainNameTest, SearchLeavesOutWhatIsNoPlainName) {
  dos::testing::TempTree tree;
  tree.Write("mail/A.H7P", "a");
  tree.Write("mail/..\\..\\OUT\\old.H7P", "outside");
  tree.Write("mail/Z.H7P", "z");
  const std::vector<std::string> want = {"A.H7P", "Z.H7P"};
  EXPECT_EQ(PlainFiles("\\mail\\*.H7P"), want);
}

}  // namespace
}  // namespace common
