// SPDX-License-Identifier: GPL-3.0-or-later
// The kept listings behind case-insensitive lookups: the layer's own changes
// and other programs' changes both show in the next lookup.
#include "dos/folded_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

// Moves the directory's times well away from any it had, as a change in a
// later tick of the file system's clock does.
void MarkChangedLater(const std::string& host_dir) {
  struct stat st;
  // A failed assertion returns from this helper only; the case that called it goes on.
  ASSERT_EQ(stat(host_dir.c_str(), &st), 0);
  // Counted from the directory's present time, not from the clock, so the result lies ahead of
  // whatever the last change left there.
  const struct timespec later = {st.st_mtim.tv_sec + 10, 0};
  const struct timespec times[2] = {later, later};
  ASSERT_EQ(utimensat(AT_FDCWD, host_dir.c_str(), times, 0), 0);
}

// Each case starts with D holding only a.txt and its listing already kept, so the change must
// reach the next lookup through the layer's own report or through a moved stamp.
TEST(DosFoldedNamesTest, LookupsFollowEveryChange) {
  struct Case {
    const char* what;
    std::function<void(const testing::TempTree&)> change;
    const char* asked;  // looked up below D after the change
    const char* want;   // name found, "" when none
  };
  const Case cases[] = {
      {"created through the layer",
       [](const testing::TempTree&) {
         File f;
         ASSERT_EQ(f.Create("\\D\\new.txt"), kOk);
       },
       "NEW.TXT", "new.txt"},
      {"erased through the layer",
       [](const testing::TempTree&) { ASSERT_EQ(Erase("\\D\\a.txt"), kOk); },
       "A.TXT", ""},
      {"renamed through the layer",
       [](const testing::TempTree&) {
         ASSERT_EQ(Rename("\\D\\a.txt", "\\D\\b.H7P"), kOk);
       },
       "B.h7p", "b.H7P"},
      {"one of two variants erased: the other is found",
       [](const testing::TempTree& t) {
         t.Write("D/A.TXT", "x");
         MarkChangedLater(t.Host("D"));
         // A is 0x41 and a is 0x61, so A.TXT comes first of the two and becomes the key, with a
         // count of 2. Erasing it leaves a count of 1 and no known first name, and the final
         // lookup reads a.txt from the directory.
         ASSERT_EQ(Resolve("\\D\\A.txt").path, t.Host("D/A.TXT"));
         ASSERT_EQ(Erase("\\D\\A.TXT"), kOk);
       },
       "A.Txt", "a.txt"},
      {"a variant created through the layer sorts first",
       [](const testing::TempTree&) {
         File f;
         // The entry for a.txt is already there: its count goes to 2 and the key changes to A.TXT,
         // which is lower in byte order.
         ASSERT_EQ(f.CreateAsWritten("\\D\\A.TXT"), kOk);
       },
       "a.Txt", "A.TXT"},
      {"a variant created through the layer sorts last",
       [](const testing::TempTree&) {
         File f;
         // Folds to a different name, so it must not be counted with a.txt.
         ASSERT_EQ(f.CreateAsWritten("\\D\\a.txt2"), kOk);
         ASSERT_EQ(f.CreateAsWritten("\\D\\b.txt"), kOk);
         ASSERT_EQ(f.CreateAsWritten("\\D\\b.TXT"), kOk);
       },
       "B.TXT", "b.TXT"},
      {"renamed through the layer to a variant of itself",
       [](const testing::TempTree&) {
         ASSERT_EQ(Rename("\\D\\a.txt", "\\D\\A.txt"), kOk);
       },
       "a.TXT", "A.txt"},
      {"the first of three variants erased: the next is found",
       [](const testing::TempTree& t) {
         t.Write("D/A.txt", "x");
         t.Write("D/A.TXT", "x");
         MarkChangedLater(t.Host("D"));
         // Byte order is A.TXT, A.txt, a.txt. Each erase takes away the current key, so the lookup
         // after it has to find the new first name in the directory.
         ASSERT_EQ(Resolve("\\D\\a.tXt").path, t.Host("D/A.TXT"));
         ASSERT_EQ(Erase("\\D\\A.TXT"), kOk);
         ASSERT_EQ(Resolve("\\D\\a.tXt").path, t.Host("D/A.txt"));
         ASSERT_EQ(Erase("\\D\\A.txt"), kOk);
       },
       "A.tXT", "a.txt"},
      {"created by another program",
       [](const testing::TempTree& t) {
         // Nothing reports this file to the listing; only the directory's stamp can show it.
         t.Write("D/other.txt", "x");
         MarkChangedLater(t.Host("D"));
       },
       "OTHER.TXT", "other.txt"},
      {"removed by another program",
       [](const testing::TempTree& t) {
         ASSERT_EQ(unlink(t.Host("D/a.txt").c_str()), 0);
         MarkChangedLater(t.Host("D"));
       },
       "A.TXT", ""},
  };
  for (const Case& c : cases) {
    testing::TempTree tree;
    tree.Write("D/a.txt", "a");
    // With the time set ahead, an entry added or removed by the case brings it back to the
    // present, which gives a stamp unlike the kept one.
    MarkChangedLater(tree.Host("D"));
    // Keeps the listing of D.
    ASSERT_EQ(Resolve("\\D\\MISSING").path, tree.Host("D/MISSING")) << c.what;
    c.change(tree);
    EXPECT_EQ(FindFolded(tree.Host("D"), c.asked), c.want) << c.what;
  }
}

}  // namespace
}  // namespace dos
