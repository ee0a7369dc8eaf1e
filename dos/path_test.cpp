// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

// Checks DOS path handling from pure text to the disk: splitting, case folding and wildcards
// first, then resolving names, writing a directory back in DOS form and comparing two paths. The
// text tests need no files. The disk tests build a temporary tree with links and names in mixed
// letter case, and steer the code through DOSROOT and the current directory. Both belong to the
// whole process, so a test must set what it depends on before it calls the code.
TEST(DosParsePathTest, SplitsEveryForm) {
  struct Case {
    const char* comment;
    const char* path;
    bool rooted;
    std::vector<std::string> components;
  };
  const Case kCases[] = {
      {"rooted, backslashes",
       "\\FBB\\MAIL\\X.P01",
       true,
       {"FBB", "MAIL", "X.P01"}},
      {"drive letter dropped, dot-dot kept",
       "C:\\FBB\\..",
       true,
       {"FBB", ".."}},
      {"forward slashes, trailing separator",
       "c:/fbb/mail/",
       true,
       {"fbb", "mail"}},
      {"mixed and doubled separators",
       "\\\\FBB//MAIL\\/X",
       true,
       {"FBB", "MAIL", "X"}},
      {"relative with dot-dot", "..\\FILE", false, {"..", "FILE"}},
      {"plain name", "MAIL.IN", false, {"MAIL.IN"}},
      {"drive with a relative path", "C:MAIL.IN", false, {"MAIL.IN"}},
      {"dot kept as written", ".\\X", false, {".", "X"}},
      {"the root alone", "\\", true, {}},
      {"drive alone", "C:", false, {}},
      {"empty", "", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // The drive goes first, then empty parts are skipped: "c:/fbb/mail/" leaves "/fbb/mail/",
    // which is rooted and gives two components. "C:MAIL.IN" leaves "MAIL.IN", which does not begin
    // with a separator and so is relative.
    ParsedPath parsed = ParsePath(c.path);
    EXPECT_EQ(parsed.rooted, c.rooted);
    EXPECT_EQ(parsed.components, c.components);
  }
}

// Only separators are looked for, so a drive letter directly before a name would stay part of the
// result. In "\FBB\" the last separator is the last character, and what follows it is the empty
// name.
TEST(DosLastComponentTest, FollowsTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* what;
    const char* path;
    const char* name;
  } cases[] = {
      {"a rooted DOS path", "\\FBB\\MAIL\\M_012345.MES", "M_012345.MES"},
      {"slashes separate too", "./bin/m_filter", "m_filter"},
      {"the two kinds mixed", "C:\\FBB/TELVANIX.EXE", "TELVANIX.EXE"},
      {"a bare name", "TELVANIX", "TELVANIX"},
      {"a directory path ends in an empty name", "\\FBB\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastComponent(c.path), c.name) << c.what;
  }
}

// Both functions cut at the last slash and expect an absolute path. For "/fbb" that slash is at
// position 0, where the directory must be "/" and not an empty string. A name without a slash also
// gets "/", so the two halves do not lead back to the relative name.
TEST(DosHostPathTest, SplitsOffTheLastComponent) {
  struct Case {
    const char* what;
    const char* path;
    const char* dir;
    const char* base;
  } cases[] = {
      {"a file in a directory", "/var/ax25/fbb/mail.in", "/var/ax25/fbb",
       "mail.in"},
      {"an entry of the root", "/fbb", "/", "fbb"},
      {"the root itself", "/", "/", ""},
      {"a name without a slash", "mail.in", "/", "mail.in"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostDirName(c.path), c.dir) << c.what;
    EXPECT_EQ(HostBaseName(c.path), c.base) << c.what;
  }
}

TEST(DosCaseFoldTest, FoldsOnlyAToZ) {
  // 0x84 and 0x8E are a-umlaut and A-umlaut in code page 437.
  EXPECT_TRUE(EqualFold("File.P01", "FILE.p01"));
  EXPECT_FALSE(EqualFold("\x84", "\x8E"));
  EXPECT_FALSE(EqualFold("@", "`"));  // differ by 0x20 but are no letters
  // The lengths are compared first, so a common beginning is not enough.
  EXPECT_FALSE(EqualFold("FILE", "FILE1"));
}

TEST(DosWildcardMatchTest, MatchesNameAndExtensionApart) {
  struct Case {
    const char* comment;
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case kCases[] = {
      {"star extension prefix", "*.P*", "FILE.P01", true},
      {"letter case ignored", "*.P*", "file.p01", true},
      {"other extension", "*.P*", "FILE.TXT", false},
      {"extension required by the pattern", "*.P*", "FILE", false},
      {"star-dot-star takes names without a dot", "*.*", "README", true},
      {"star-dot-star takes several dots", "*.*", "a.b.c", true},
      {"held messages", "*.hld", "00012.HLD", true},
      {"extension after the last dot", "*.hld", "00012.HLD.BAK", false},
      {"name part holds the earlier dots", "*.hld", "x.y.hld", true},
      {"question marks fill the extension", "FILE.P??", "FILE.P01", true},
      {"question mark matches nothing at the end", "FILE.P??", "FILE.P1", true},
      {"all question marks may match nothing", "FILE.P??", "FILE.P", true},
      {"extension too long", "FILE.P??", "FILE.P012", false},
      {"name must match too", "FILE.P??", "FILEX.P01", false},
      {"question mark inside needs a character", "?ILE.TXT", "ILE.TXT", false},
      {"no dot in the pattern: no extension", "*", "README", true},
      {"no dot in the pattern refuses an extension", "*", "README.TXT", false},
      {"trailing dot: no extension", "*.", "README", true},
      {"star inside a part", "A*B.TXT", "AXXB.TXT", true},
      {"star inside a part, wrong end", "A*B.TXT", "AXXC.TXT", false},
      {"star does not cross the dot", "A*.TXT", "A.B.TXT", true},
      {"literal name", "7PLUS.*", "7plus.err", true},
      {"literal name, other name", "7PLUS.*", "7plus1.err", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " vs " << c.name;
  }
}

TEST(DosRootTest, ReadsTheEnvironmentEachTime) {
  struct Case {
    const char* comment;
    const char* value;  // nullptr: unset
    const char* root;
  };
  // Unset and empty both fall back to "/". Trailing slashes are removed one at a time while more
  // than one character is left, which is why "/" itself survives.
  const Case kCases[] = {
      {"unset means the host root", nullptr, "/"},
      {"empty means the host root", "", "/"},
      {"trailing slash dropped", "/srv/bbs/", "/srv/bbs"},
      {"several trailing slashes dropped", "/srv/bbs//", "/srv/bbs"},
      {"the host root stays", "/", "/"},
  };
  testing::TempTree tree;  // restores DOSROOT afterwards
  // DosRoot keeps nothing between calls, so each row sees the value set just before it.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    if (c.value == nullptr) {
      unsetenv("DOSROOT");
    } else {
      setenv("DOSROOT", c.value, 1);
    }
    EXPECT_EQ(DosRoot(), c.root);
  }
}

TEST(DosResolveTest, MapsEachPathFormOntoTheHost) {
  struct Case {
    const char* comment;
    const char* cwd;  // below the root
    const char* path;
    const char* host;  // below the root, "" for the root itself
    bool parent_exists;
  };
  // The parent_exists column is false only when a directory before the last name is missing or is
  // a file: "\FBB\NOPE" has its parent FBB, "\FBB\NOPE\X.P01" does not. ".." removes the component
  // before it as text. "\LINK\.." is therefore the root, whereas the host would follow the link
  // and arrive in FBB.
  const Case kCases[] = {
      {"rooted with a drive letter", "", "C:\\FBB\\MAIL\\X.P01",
       "FBB/MAIL/X.P01", true},
      {"forward slashes, other letter case", "", "/fbb/mail/x.p01",
       "FBB/MAIL/X.P01", true},
      {"mixed separators", "", "c:/FBB\\mail/X.p01", "FBB/MAIL/X.P01", true},
      {"rooted ignores the current directory", "FBB/MAIL", "\\FBB\\MAIL",
       "FBB/MAIL", true},
      {"relative to the current directory", "FBB", "mail\\x.p01",
       "FBB/MAIL/X.P01", true},
      {"drive with a relative path", "FBB", "C:MAIL", "FBB/MAIL", true},
      {"dot-dot from the current directory", "FBB/MAIL", "..\\..\\FBB", "FBB",
       true},
      {"dot-dot is lexical, dot skipped", "", "\\FBB\\NOPE\\..\\MAIL\\.\\X.P01",
       "FBB/MAIL/X.P01", true},
      {"the root", "FBB", "\\", "", true},
      {"new name kept as written", "", "\\fbb\\mail\\New.Txt",
       "FBB/MAIL/New.Txt", true},
      {"exact match wins over an earlier one", "", "\\CASE\\abc.TXT",
       "Case/abc.TXT", true},
      {"else the first match in name order", "", "\\case\\abc.txt",
       "Case/ABC.txt", true},
      {"missing directory on the way", "", "\\FBB\\NOPE\\X.P01",
       "FBB/NOPE/X.P01", false},
      {"missing directory deeper down", "", "\\NOPE\\A\\B", "NOPE/A/B", false},
      {"a file on the way", "", "\\FBB\\MAIL\\X.P01\\Y", "FBB/MAIL/X.P01/Y",
       false},
      {"missing last component only", "", "\\FBB\\NOPE", "FBB/NOPE", true},
      {"directories as written, the last name in other case", "",
       "\\FBB\\MAIL\\x.p01", "FBB/MAIL/X.P01", true},
      {"dot-dot after a linked directory takes the link back", "",
       "\\LINK\\..\\FBB\\MAIL\\X.P01", "FBB/MAIL/X.P01", true},
      {"a name in a linked directory", "", "\\LINK\\x.p01", "LINK/X.P01", true},
  };
  testing::TempTree tree;
  tree.Write("FBB/MAIL/X.P01", "x");
  // These three names differ only in letter case, so the tree needs a file system that keeps them
  // apart. In byte order they run ABC.txt, Abc.Txt, abc.TXT. A request for abc.txt matches none
  // exactly and gets ABC.txt, while abc.TXT is found as written although it sorts last.
  tree.Write("Case/abc.TXT", "exact");
  tree.Write("Case/ABC.txt", "first");
  tree.Write("Case/Abc.Txt", "second");
  // LINK names FBB/MAIL, one level deeper than itself.
  ASSERT_EQ(symlink(tree.Host("FBB/MAIL").c_str(), tree.Host("LINK").c_str()),
            0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    // The relative rows start from here, so the directory must be set before Resolve runs.
    ASSERT_EQ(chdir(tree.Host(c.cwd).c_str()), 0);
    HostPath host = Resolve(c.path);
    // Resolve starts from the canonical root, so the comparison holds only if the tree's own path
    // is spelled without links.
    std::string expected = *c.host == '\0' ? tree.root() : tree.Host(c.host);
    EXPECT_EQ(host.path, expected);
    EXPECT_EQ(host.parent_exists, c.parent_exists);
  }
}

TEST(DosResolveTest, FollowsDosRootAsItChanges) {
  // One row after another in one process: the root found for one row must
  // not answer for the next when DOSROOT, or the current directory that a
  // relative DOSROOT hangs on, has changed.
  struct Case {
    const char* what;
    const char* dosroot;  // below the tree when `absolute`
    bool absolute;
    const char* cwd;   // below the tree
    const char* host;  // where \X.TXT lies, below the tree
  };
  // The order of the rows matters, as each one is resolved with the root kept from the row before.
  // The two relative "bbs" rows have the same DOSROOT text but different current directories; the
  // kept root is keyed by the joined path, so the second is looked up anew. The link row expects
  // "bbs/X.TXT" because the root is used in its canonical form.
  const Case kCases[] = {
      {"absolute", "bbs", true, "", "bbs/X.TXT"},
      {"another absolute one", "second", true, "", "second/X.TXT"},
      {"the same again", "second", true, "other", "second/X.TXT"},
      {"relative to the current directory", "bbs", false, "", "bbs/X.TXT"},
      {"the same relative one from elsewhere", "bbs", false, "other",
       "other/bbs/X.TXT"},
      {"an absolute one seen before", "bbs", true, "other", "bbs/X.TXT"},
      {"with a trailing slash", "second/", true, "", "second/X.TXT"},
      {"through a link, found where it leads", "link", true, "", "bbs/X.TXT"},
  };
  testing::TempTree tree;
  tree.Write("bbs/X.TXT", "bbs");
  tree.Write("second/X.TXT", "second");
  tree.Write("other/bbs/X.TXT", "other");
  ASSERT_EQ(symlink(tree.Host("bbs").c_str(), tree.Host("link").c_str()), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chdir(tree.Host(c.cwd).c_str()), 0);
    // A relative value is passed on unchanged, so that the code under test does the joining to the
    // current directory.
    const std::string root = c.absolute ? tree.Host(c.dosroot) : c.dosroot;
    setenv("DOSROOT", root.c_str(), 1);
    EXPECT_EQ(Resolve("\\X.TXT").path, tree.Host(c.host));
  }
}

TEST(DosResolveTest, HostPathsWorkWithoutDosRoot) {
  testing::TempTree tree;
  tree.Write("FBB/MAIL/X.P01", "x");
  // With the root at "/", an absolute host path is also a rooted DOS path, since '/' counts as a
  // separator. The components of the tree's own path match as written, and only the last three
  // need folding.
  unsetenv("DOSROOT");
  EXPECT_EQ(Resolve(tree.root() + "/fbb/mail/x.p01").path,
            tree.Host("FBB/MAIL/X.P01"));
}

TEST(DosToDosFormTest, WritesTheDirectoryBelowDosRoot) {
  struct Case {
    const char* comment;
    const char* dosroot;  // below the tree
    const char* dir;      // below the tree
    const char* dos;
  };
  // Root and directory are made canonical and their common beginning is dropped. Each root
  // component left over becomes "..", then the rest of the directory follows. For the last row the
  // root is bbs/FBB, so two steps up and "other" give "C:\..\..\other". With nothing left on
  // either side, a lone backslash is added after the drive.
  const Case kCases[] = {
      {"the root itself", "bbs", "bbs", "C:\\"},
      {"below the root", "bbs", "bbs/FBB/MAIL", "C:\\FBB\\MAIL"},
      {"beside the root", "bbs", "other/deep", "C:\\..\\other\\deep"},
      {"above the root", "bbs/FBB", "bbs", "C:\\.."},
      {"root reached through a link", "link", "bbs/FBB", "C:\\FBB"},
      {"directory reached through a link", "bbs", "link/FBB", "C:\\FBB"},
      {"beside a linked root", "link/FBB", "other", "C:\\..\\..\\other"},
  };
  testing::TempTree tree;
  tree.MakeDir("bbs/FBB/MAIL");
  tree.MakeDir("other/deep");
  ASSERT_EQ(symlink(tree.Host("bbs").c_str(), tree.Host("link").c_str()), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    setenv("DOSROOT", tree.Host(c.dosroot).c_str(), 1);
    EXPECT_EQ(ToDosForm(tree.Host(c.dir)), c.dos);
  }
}

TEST(DosSameFileTest, OneFileWhateverTheName) {
  testing::TempTree tree;
  tree.Write("FBB/MAIL/mail.in", "waiting");
  // This directory stays empty, so the rows that name files in it compare names and directories
  // rather than existing files.
  tree.MakeDir("FBB/NEW");
  tree.MakeDir("OTHER");
  ASSERT_EQ(symlink(tree.Host("FBB/MAIL").c_str(), tree.Host("LINK").c_str()),
            0);
  ASSERT_EQ(symlink(tree.Host("FBB/MAIL/mail.in").c_str(),
                    tree.Host("OTHER/in.lnk").c_str()),
            0);
  // When both files exist, device and inode decide, which makes a link equal to its target.
  // Otherwise the last names must be equal apart from letter case and their directories the same
  // once links are followed: "\LINK\NEXT.IN" and "\FBB\MAIL\next.in" agree on both counts. The row
  // with a relative path holds only while the current directory is the root of the tree.
  struct Case {
    const char* what;
    const char* a;
    const char* b;
    bool want;
  } const cases[] = {
      {"the same path", "\\FBB\\MAIL\\mail.in", "\\FBB\\MAIL\\mail.in", true},
      {"letter case, a drive and slashes", "\\FBB\\MAIL\\mail.in",
       "c:/fbb/mail/MAIL.IN", true},
      {"through ..", "\\FBB\\NEW\\..\\MAIL\\MAIL.IN", "\\FBB\\MAIL\\mail.in",
       true},
      {"relative to the current directory", "FBB\\MAIL\\MAIL.IN",
       "\\FBB\\MAIL\\mail.in", true},
      {"through a linked directory", "\\LINK\\MAIL.IN", "\\FBB\\MAIL\\mail.in",
       true},
      {"a link to the file", "\\OTHER\\in.lnk", "\\FBB\\MAIL\\mail.in", true},
      {"not made yet, letter case aside", "\\FBB\\NEW\\mail.in",
       "\\FBB\\NEW\\MAIL.IN", true},
      {"not made yet, through a link", "\\LINK\\NEXT.IN",
       "\\FBB\\MAIL\\next.in", true},
      {"another name beside it", "\\FBB\\MAIL\\mail.in",
       "\\FBB\\MAIL\\mail.001", false},
      {"the same name elsewhere", "\\FBB\\MAIL\\mail.in", "\\FBB\\NEW\\mail.in",
       false},
      {"the directory itself", "\\FBB\\MAIL", "\\FBB\\MAIL\\mail.in", false},
      // An empty line 11 names no import file, not the current directory.
      {"an empty path", "", "\\FBB\\MAIL\\mail.in", false},
      {"an empty path beside the current directory", "", ".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.want) << c.what;
    // Swapping the arguments must not change the answer, also when only one of the two files
    // exists or one path is empty.
    EXPECT_EQ(SameFile(c.b, c.a), c.want) << c.what << " (turned round)";
  }
}

}  // namespace
}  // namespace dos
