// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "dos/error.h"
#include "dos/path.h"
#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

// Clears the write bits of a file that must already exist, so it has to follow the Write that
// makes it. Mode bits alone do not stop root, so the cases marked "also for root" hold only if the
// code under test looks at the mode itself.
void MakeReadOnly(const testing::TempTree& tree, const std::string& relative) {
  // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
  // runs on with a file that can still be written.
  ASSERT_EQ(chmod(tree.Host(relative).c_str(), 0444), 0);
}

// getcwd gives an absolute path with links resolved, so comparing it with a tree path works only
// while that path holds no link. On failure the result is empty and matches no absolute path.
std::string HostCwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// Sets TZ for the life of a test, so that local times are known.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may not survive the
  // setenv that follows. tzset then makes the C library take up the new zone at once.
  explicit ScopedTimeZone(const char* tz) {
    // The comma joins both assignments under the one condition, so had_ becomes true only when TZ
    // was set.
    if (const char* old = getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      // An unset TZ means the system's own zone while an empty one means UTC, so a variable that
      // was not there has to be removed rather than set to "".
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  // Tells a TZ that was unset from one that was set but empty; saved_ is "" in both cases.
  bool had_ = false;
};

// Sets the access and the modification time to the same whole second. Any later write to the file
// would move the time again, so this has to come after the contents are in place.
void SetMtime(const std::string& host, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

TEST(DosRenameTest, NeverMovesOntoAnotherFile) {
  struct Case {
    const char* comment;
    const char* from;
    const char* to;
    int code;
    // Names are compared in exact letter case: the refused rename onto "c.txt" expects C.TXT to be
    // there and c.txt not to be.
    std::vector<std::string> present;  // host names afterwards
    std::vector<std::string> absent;
  };
  // Two cases lie close together. Renaming a.txt to A.TXT finds the same file at both ends and
  // must succeed, while c.txt finds a different file, C.TXT, and must give error 5. A check for an
  // existing target therefore has to ask whether it is the source itself.
  const Case kCases[] = {
      {"plain rename", "A.TXT", "B.TXT", kOk, {"B.TXT"}, {"A.TXT"}},
      {"onto an existing file",
       "A.TXT",
       "C.TXT",
       kAccessDenied,
       {"A.TXT", "C.TXT"},
       {}},
      {"onto an existing file in other case",
       "\\A.TXT",
       "c.txt",
       kAccessDenied,
       {"A.TXT", "C.TXT"},
       {"c.txt"}},
      {"onto a directory",
       "A.TXT",
       "SUB",
       kAccessDenied,
       {"A.TXT"},
       {"SUB/A.TXT"}},
      {"letter case only", "A.TXT", "a.txt", kOk, {"a.txt"}, {"A.TXT"}},
      {"onto itself", "a.txt", "A.TXT", kOk, {"A.TXT"}, {}},
      {"into a subdirectory",
       "A.TXT",
       "sub\\A.TXT",
       kOk,
       {"SUB/A.TXT"},
       {"A.TXT"}},
      {"a directory", "\\SUB", "\\NEW", kOk, {"NEW/OLD.TXT"}, {"SUB"}},
      {"missing source",
       "NONE.TXT",
       "B.TXT",
       kFileNotFound,
       {"A.TXT"},
       {"B.TXT"}},
      {"missing source directory",
       "\\NODIR\\A.TXT",
       "B.TXT",
       kPathNotFound,
       {"A.TXT"},
       {"B.TXT"}},
      {"missing target directory",
       "A.TXT",
       "\\NODIR\\B.TXT",
       kPathNotFound,
       {"A.TXT"},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // Each case gets a new tree, because a rename that succeeds would take A.TXT or SUB away from
    // the cases after it.
    testing::TempTree tree;
    tree.Write("A.TXT", "a");
    tree.Write("C.TXT", "c");
    tree.Write("SUB/OLD.TXT", "old");
    EXPECT_EQ(Rename(c.from, c.to), c.code);
    for (const std::string& name : c.present) {
      EXPECT_TRUE(tree.Exists(name)) << name;
    }
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(tree.Exists(name)) << name;
    }
    // C.TXT is the file that a wrong rename would overwrite, so its bytes are checked after every
    // case, also where the call succeeds.
    EXPECT_EQ(tree.Read("C.TXT"), "c");
  }
}

TEST(DosReplaceTest, PutsTheNewFileInTheOldOnesPlace) {
  using Files = std::vector<std::pair<std::string, std::string>>;  // host
  // The state expected after every refusal: the source is still there under its own name, and
  // neither possible target has changed its bytes.
  const Files kUntouched = {
      {"NEW.TMP", "new"}, {"C.TXT", "c"}, {"RO.TXT", "ro"}};
  struct Case {
    const char* comment;
    const char* from;
    const char* to;
    int code;
    Files files;                      // host name: bytes afterwards
    // For a replace through "c.txt" this lists c.txt itself, which shows that the new bytes went
    // in under the disk's name C.TXT and that no second file appeared beside it.
    std::vector<std::string> absent;  // host names gone afterwards
  };
  const Case kCases[] = {
      {"over an existing file",
       "NEW.TMP",
       "C.TXT",
       kOk,
       {{"C.TXT", "new"}},
       {"NEW.TMP", "c.txt"}},
      {"over one in other letter case: the disk's name stays",
       "new.tmp",
       "c.txt",
       kOk,
       {{"C.TXT", "new"}},
       {"NEW.TMP", "c.txt"}},
      {"a rooted path in other letter case",
       "NEW.TMP",
       "\\c.TXT",
       kOk,
       {{"C.TXT", "new"}},
       {"NEW.TMP", "c.TXT"}},
      {"no file there yet",
       "NEW.TMP",
       "D.TXT",
       kOk,
       {{"D.TXT", "new"}},
       {"NEW.TMP"}},
      {"over a read-only file",
       "NEW.TMP",
       "RO.TXT",
       kAccessDenied,
       kUntouched,
       {}},
      {"over a directory", "NEW.TMP", "SUB", kAccessDenied, kUntouched, {}},
      {"over a link to a read-only file",
       "NEW.TMP",
       "LINK.TXT",
       kAccessDenied,
       kUntouched,
       {}},
      {"missing source", "NONE.TMP", "C.TXT", kFileNotFound, kUntouched, {}},
      {"missing target directory",
       "NEW.TMP",
       "\\NODIR\\C.TXT",
       kPathNotFound,
       kUntouched,
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    testing::TempTree tree;
    tree.Write("NEW.TMP", "new");
    tree.Write("C.TXT", "c");
    tree.Write("RO.TXT", "ro");
    MakeReadOnly(tree, "RO.TXT");
    // The link target is relative, so it is looked up in the directory of the link and leads to
    // the read-only file beside it. The link's own mode says nothing about that, so a refusal has
    // to come from following it.
    ASSERT_EQ(symlink("RO.TXT", tree.Host("LINK.TXT").c_str()), 0);
    tree.MakeDir("SUB");
    EXPECT_EQ(Replace(c.from, c.to), c.code);
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(tree.Read(name), bytes) << name;
    }
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(tree.Exists(name)) << name;
    }
  }
}

TEST(DosEraseTest, RefusesReadOnlyFilesAndDirectories) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
    // Null for a refused erase, where no file may disappear. For "a.txt" it is "A.TXT", the name
    // on the disk rather than the one asked for.
    const char* gone;  // host name removed, if any
  };
  const Case kCases[] = {
      {"plain file", "\\A.TXT", kOk, "A.TXT"},
      {"other letter case", "a.txt", kOk, "A.TXT"},
      {"read-only file, also for root", "RO.TXT", kAccessDenied, nullptr},
      {"directory", "SUB", kAccessDenied, nullptr},
      {"missing file", "NONE.TXT", kFileNotFound, nullptr},
      {"missing directory", "\\NODIR\\A.TXT", kPathNotFound, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    testing::TempTree tree;
    tree.Write("A.TXT", "a");
    tree.Write("RO.TXT", "ro");
    MakeReadOnly(tree, "RO.TXT");
    tree.MakeDir("SUB");
    EXPECT_EQ(Erase(c.path), c.code);
    if (c.gone != nullptr) {
      EXPECT_FALSE(tree.Exists(c.gone));
    }
    // Checked in every case, so that an erase of one name cannot take the read-only file or the
    // directory with it unnoticed.
    EXPECT_TRUE(tree.Exists("RO.TXT"));
    EXPECT_TRUE(tree.Exists("SUB"));
  }
}

// What would stop an erase, found without erasing.
TEST(DosCheckErasableTest, SaysWhatAnEraseWouldSay) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
  };
  const Case kCases[] = {
      {"plain file", "\\A.TXT", kOk},
      {"read-only file, also for root", "RO.TXT", kAccessDenied},
      {"directory", "SUB", kAccessDenied},
      {"missing file", "NONE.TXT", kFileNotFound},
      {"missing directory", "\\NODIR\\A.TXT", kPathNotFound},
  };
  // One tree serves all cases, since the call must change nothing. A check that erased would be
  // caught after the loop, where A.TXT, the one file answered with kOk, must still exist.
  testing::TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("RO.TXT", "ro");
  MakeReadOnly(tree, "RO.TXT");
  tree.MakeDir("SUB");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(CheckErasable(c.path), c.code);
  }
  EXPECT_TRUE(tree.Exists("A.TXT"));
}

TEST(DosGetAttributesTest, MapsHostModesOntoDosBits) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
    // The bits add up: a read-only plain file is 0x20 | 0x01 = 0x21, a hidden one 0x20 | 0x02 =
    // 0x22. A directory is 0x10 alone, without the archive bit.
    std::uint8_t attributes;
  };
  const Case kCases[] = {
      {"plain file is archived", "A.TXT", kOk, kAttrArchive},
      {"read-only file", "\\ro.txt", kOk, kAttrArchive | kAttrReadOnly},
      {"dot name is hidden", ".hidden", kOk, kAttrArchive | kAttrHidden},
      {"directory", "SUB", kOk, kAttrDirectory},
      {"missing file", "NONE", kFileNotFound, 0},
      {"missing directory", "NODIR\\A.TXT", kPathNotFound, 0},
  };
  testing::TempTree tree;
  tree.Write("A.TXT", "a");
  tree.Write("RO.TXT", "ro");
  MakeReadOnly(tree, "RO.TXT");
  tree.Write(".hidden", "h");
  tree.MakeDir("SUB");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // Reset for each case, so that bits from the case before cannot pass for an answer; after an
    // error the value has to be 0.
    std::uint8_t attributes = 0;
    EXPECT_EQ(GetAttributes(c.path, &attributes), c.code);
    EXPECT_EQ(attributes, c.attributes);
  }
}

TEST(DosMakeDirectoryTest, MakesOneLevel) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
  };
  // On a host file system that tells letter case apart, a plain mkdir of "sub" beside SUB would
  // succeed, so error 5 needs a lookup that ignores case. A missing parent gives ENOENT, which
  // FromErrno maps to 2, so the expected 3 needs the parent to be told apart.
  const Case kCases[] = {
      {"new directory", "\\NEW", kOk},
      {"existing directory in other case", "sub", kAccessDenied},
      {"name of a file", "A.TXT", kAccessDenied},
      {"missing parent", "\\NODIR\\NEW", kPathNotFound},
  };
  testing::TempTree tree;
  tree.Write("A.TXT", "a");
  tree.MakeDir("SUB");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(MakeDirectory(c.path), c.code);
  }
  // A code of kOk alone would not show that something was made, so the new entry is looked up and
  // must be a directory.
  std::uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes("\\NEW", &attributes), kOk);
  EXPECT_EQ(attributes, kAttrDirectory);
}

TEST(DosChangeDirectoryTest, ChangesOrSaysPathNotFound) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
    const char* host;  // the current directory afterwards, below the root
  };
  // The cases form one walk and their order matters: FBB/MAIL, up to FBB, down to FBB/MAIL again,
  // then two failures that must leave it there, and last the root. A relative case moved elsewhere
  // would start from another directory.
  const Case kCases[] = {
      {"rooted, other letter case", "c:\\fbb\\mail", kOk, "FBB/MAIL"},
      {"relative up", "..", kOk, "FBB"},
      {"relative down", "MAIL", kOk, "FBB/MAIL"},
      {"missing directory", "\\NODIR", kPathNotFound, "FBB/MAIL"},
      {"a file", "\\FBB\\A.TXT", kPathNotFound, "FBB/MAIL"},
      {"the root", "\\", kOk, ""},
  };
  testing::TempTree tree;
  tree.Write("FBB/A.TXT", "a");
  tree.MakeDir("FBB/MAIL");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(ChangeDirectory(c.path), c.code);
    // An empty host name stands for the root of the tree, which is compared through root() rather
    // than Host().
    EXPECT_EQ(HostCwd(), *c.host ? tree.Host(c.host) : tree.root());
  }
}

TEST(DosGetCurrentDirectoryTest, ChangingBackLandsInTheSamePlace) {
  struct Case {
    const char* comment;
    const char* dosroot;  // below the tree
    const char* cwd;      // below the tree
    const char* dos;
  };
  // Directories outside the DOS root are written with ".." steps from it. With the root at
  // bbs/FBB/MAIL and the current directory at bbs, two steps lead up, which gives "C:\..\..".
  const Case kCases[] = {
      {"at the root", "bbs", "bbs", "C:\\"},
      {"below the root", "bbs", "bbs/FBB/MAIL", "C:\\FBB\\MAIL"},
      {"outside the root", "bbs", "other/deep", "C:\\..\\other\\deep"},
      {"above the root", "bbs/FBB/MAIL", "bbs", "C:\\..\\.."},
      {"root given through a link", "link/FBB", "other", "C:\\..\\..\\other"},
  };
  testing::TempTree tree;
  tree.MakeDir("bbs/FBB/MAIL");
  tree.MakeDir("other/deep");
  ASSERT_EQ(symlink(tree.Host("bbs").c_str(), tree.Host("link").c_str()), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // Each case moves the DOS root, so the same tree gives different DOS forms. The directory is
    // then entered with the host's chdir, so that the first call tested is GetCurrentDirectory.
    setenv("DOSROOT", tree.Host(c.dosroot).c_str(), 1);
    ASSERT_EQ(chdir(tree.Host(c.cwd).c_str()), 0);
    std::string dos_dir;
    ASSERT_EQ(GetCurrentDirectory(&dos_dir), kOk);
    EXPECT_EQ(dos_dir, c.dos);
    // Leaves the directory before going back. Without this step a ChangeDirectory that did nothing
    // would still pass the check below, as the process would already be in the right place.
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
    ASSERT_EQ(ChangeDirectory(dos_dir), kOk);
    EXPECT_EQ(HostCwd(), tree.Host(c.cwd));
  }
}

TEST(DosGetFileTimeTest, TruncatesToTwoSeconds) {
  struct Case {
    const char* comment;
    time_t mtime;  // UTC
    DateTime time;
  };
  // 1614834367 is 05:06:07 UTC on 4 March 2021; the odd second 7 drops to 6, the same result as
  // for the second before. 23:59:59 becomes 23:59:58, so rounding never carries into the next
  // minute, day or year.
  const Case kCases[] = {
      {"odd second rounds down", 1614834367, {2021, 3, 4, 5, 6, 6, 0}},
      {"even second kept", 1614834366, {2021, 3, 4, 5, 6, 6, 0}},
      {"last second of the minute", 946684799, {1999, 12, 31, 23, 59, 58, 0}},
  };
  // The expected times are local times, so the zone has to be fixed before the first conversion;
  // elsewhere the hours would differ from the table.
  ScopedTimeZone utc("UTC0");
  testing::TempTree tree;
  tree.Write("A.TXT", "a");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    SetMtime(tree.Host("A.TXT"), c.mtime);
    DateTime time;
    ASSERT_EQ(GetFileTime("\\a.txt", &time), kOk);
    EXPECT_EQ(time, c.time);
  }
  DateTime time;
  EXPECT_EQ(GetFileTime("NONE", &time), kFileNotFound);
  EXPECT_EQ(GetFileTime("\\NODIR\\A.TXT", &time), kPathNotFound);
}

// Runs a whole search; the names in the order found, or the error of First.
std::vector<std::string> FindAll(const std::string& pattern, std::uint8_t mask,
                                 int* first_code) {
  std::vector<std::string> names;
  Finder finder;
  *first_code = finder.First(pattern, mask);
  // After a failed First there is no current entry, so entry() must not be called; the caller gets
  // an empty list and the code.
  if (*first_code != kOk) return names;
  int code;
  // First already stands on an entry, so the name is read before Next is called. A loop that
  // called Next first would lose the first match.
  do {
    names.push_back(finder.entry().name);
  } while ((code = finder.Next()) == kOk);
  EXPECT_EQ(code, kNoMoreFiles);
  // Asking again after the end must give the same answer, rather than start over or step past the
  // last entry.
  EXPECT_EQ(finder.Next(), kNoMoreFiles);
  return names;
}

TEST(DosFinderTest, FindsInNameOrderByPatternAndMask) {
  struct Case {
    const char* comment;
    const char* pattern;
    std::uint8_t mask;
    int code;
    std::vector<std::string> names;
  };
  // The expected order is by byte value: a dot, then digits, capitals and small letters, so a.p02
  // comes after SUB.P99. The mask only adds entries: with 0 the read-only RO.P05 is still found,
  // and .dotdir needs the hidden and the directory bit together. "*.*" also matches README, which
  // has no extension.
  const Case kCases[] = {
      {"parts, files only",
       "\\MAIL\\*.P*",
       0,
       kOk,
       {"A.P01", "B.P01", "FILE.P1", "FILE.P12", "RO.P05", "a.p02"}},
      {"hidden files on request",
       "\\MAIL\\*.P*",
       kAttrFiles,
       kOk,
       {".hidden.p03", "A.P01", "B.P01", "FILE.P1", "FILE.P12", "RO.P05",
        "a.p02"}},
      {"directories on request",
       "\\MAIL\\*.P*",
       kAttrDirectory,
       kOk,
       {"A.P01", "B.P01", "FILE.P1", "FILE.P12", "RO.P05", "SUB.P99", "a.p02"}},
      {"hidden directory needs both bits",
       "\\MAIL\\*.*",
       kAttrDirectory,
       kOk,
       {"00012.HLD", "A.P01", "B.P01", "FILE.P1", "FILE.P12", "FILE.TXT",
        "README", "RO.P05", "SUB.P99", "a.p02", "x.hld"}},
      {"everything",
       "c:/mail/*.*",
       kAttrHidden | kAttrDirectory,
       kOk,
       {".dotdir", ".hidden.p03", "00012.HLD", "A.P01", "B.P01", "FILE.P1",
        "FILE.P12", "FILE.TXT", "README", "RO.P05", "SUB.P99", "a.p02",
        "x.hld"}},
      {"held messages, lower-case pattern",
       "C:\\MAIL\\*.hld",
       kAttrFiles,
       kOk,
       {"00012.HLD", "x.hld"}},
      {"question marks", "\\mail\\FILE.P??", 0, kOk, {"FILE.P1", "FILE.P12"}},
      {"a name without wildcards", "\\MAIL\\readme", 0, kOk, {"README"}},
      {"relative pattern", "MAIL\\*.TXT", 0, kOk, {"FILE.TXT"}},
      {"the current directory", "*.TXT", 0, kOk, {"ROOT.TXT"}},
      {"drive and current directory", "C:*.*", 0, kOk, {"ROOT.TXT"}},
      {"nothing matches", "\\MAIL\\*.ZZZ", kAttrFiles, kFileNotFound, {}},
      {"only a directory matches", "\\MAIL\\SUB.*", 0, kFileNotFound, {}},
      {"missing directory", "\\NODIR\\*.*", kAttrFiles, kPathNotFound, {}},
  };
  testing::TempTree tree;
  // Written out of name order, so that a search handing back the order of creation would fail the
  // comparison.
  for (const char* name :
       {"B.P01", "a.p02", "A.P01", "FILE.P1", "FILE.P12", "FILE.TXT", "README",
        ".hidden.p03", "00012.HLD", "x.hld", "RO.P05"}) {
    tree.Write(std::string("MAIL/") + name, name);
  }
  tree.MakeDir("MAIL/SUB.P99");
  tree.MakeDir("MAIL/.dotdir");
  tree.Write("ROOT.TXT", "");
  MakeReadOnly(tree, "MAIL/RO.P05");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    int code = -1;
    // This has to run before the next check, since FindAll fills in the code. An error from First
    // shows up here as an empty list.
    EXPECT_EQ(FindAll(c.pattern, c.mask, &code), c.names);
    EXPECT_EQ(code, c.code);
  }
}

TEST(DosFinderTest, FillsAttributesSizeAndTime) {
  ScopedTimeZone utc("UTC0");
  testing::TempTree tree;
  tree.Write("MAIL/RO.P05", "12345");
  MakeReadOnly(tree, "MAIL/RO.P05");
  // Set after the contents are written, because writing would replace the time; the change of mode
  // before it leaves the modification time alone.
  SetMtime(tree.Host("MAIL/RO.P05"), 1614834367);
  tree.MakeDir("MAIL/SUB");
  Finder finder;
  // The directory bit brings SUB into the search. RO.P05 sorts before it, so the entries can be
  // checked in a fixed order.
  ASSERT_EQ(finder.First("\\MAIL\\*.*", kAttrDirectory), kOk);
  EXPECT_EQ(finder.entry().name, "RO.P05");
  EXPECT_EQ(finder.entry().attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(finder.entry().size, 5);
  EXPECT_EQ(finder.entry().time, (DateTime{2021, 3, 4, 5, 6, 6, 0}));
  ASSERT_EQ(finder.Next(), kOk);
  EXPECT_EQ(finder.entry().name, "SUB");
  EXPECT_EQ(finder.entry().attributes, kAttrDirectory);
}

TEST(DosFinderTest, FilesRenamedDuringThePassAreNotMetAgain) {
  testing::TempTree tree;
  // Renaming 1.HLD gives 01.HLD, which still matches *.HLD. A search that read the directory anew
  // on each Next could meet it again and go on to 001.HLD, so the pass might handle a file twice
  // or not end.
  for (const char* name : {"1.HLD", "2.HLD", "3.HLD"}) {
    tree.Write(std::string("MAIL/") + name, name);
  }
  std::vector<std::string> seen;
  Finder finder;
  for (int code = finder.First("\\MAIL\\*.HLD", kAttrFiles); code == kOk;
       code = finder.Next()) {
    const std::string name = finder.entry().name;
    seen.push_back(name);
    // The hold processor renames each file it releases to a name that still
    // matches the pattern.
    ASSERT_EQ(Rename("\\MAIL\\" + name, "\\MAIL\\0" + name), kOk);
  }
  // Each name is seen once and under its old form, which shows that the list was fixed by First
  // and that no rename made the pass skip a file.
  EXPECT_EQ(seen, (std::vector<std::string>{"1.HLD", "2.HLD", "3.HLD"}));
}

}  // namespace
}  // namespace dos
