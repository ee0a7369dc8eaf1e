// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

// The probes foresee exactly what the change then meets, and change nothing
// themselves.
TEST(ProbeTest, ForeseesCreateAndErase) {
  // The two codes part in one row only: a missing file in an existing directory can be created but
  // not erased, so NEW.TXT expects kOk and kFileNotFound.
  struct Case {
    const char* what;
    const char* path;
    int create;
    int erase;
  } const cases[] = {
      {"a file that is there", "DATA.TXT", kOk, kOk},
      {"a missing file in a directory that is there", "NEW.TXT", kOk,
       kFileNotFound},
      {"a missing directory on the way", "NODIR\\NEW.TXT", kPathNotFound,
       kPathNotFound},
      {"a directory", "DIR", kAccessDenied, kAccessDenied},
      {"a read-only file", "RO.TXT", kAccessDenied, kAccessDenied},
      {"a name in another letter case", "data.txt", kOk, kOk},
      {"below a file", "DATA.TXT\\X", kPathNotFound, kPathNotFound},
  };
  for (const Case& c : cases) {
    // Each case needs a tree of its own, because Erase and Create below really change it.
    testing::TempTree tree;
    tree.Write("DATA.TXT", "hello");
    tree.Write("RO.TXT", "keep");
    // ProbeCreate looks at the owner's write bit itself, so mode 0444 is refused even for root,
    // whom faccessat would let write.
    ASSERT_EQ(chmod(tree.Host("RO.TXT").c_str(), 0444), 0);
    tree.MakeDir("DIR");

    EXPECT_EQ(CheckErasable(c.path), c.erase) << c.what;
    EXPECT_EQ(ProbeCreate(c.path), c.create) << c.what;
    // Read before the real changes, so a probe that truncated or created something shows here.
    EXPECT_EQ(tree.Read("DATA.TXT"), "hello") << c.what;
    EXPECT_FALSE(tree.Exists("NEW.TXT")) << c.what;
    // The changes themselves, on the same tree.
    EXPECT_EQ(Erase(c.path), c.erase) << c.what;
    File file;
    EXPECT_EQ(file.Create(c.path), c.create) << c.what;
  }
}

}  // namespace
}  // namespace dos
