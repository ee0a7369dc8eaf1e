// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dos/error.h"
#include "dos/testing/temp_tree.h"

namespace dos {
namespace {

// DATA.TXT, read-only RO.TXT and directory DIR.
void LayFiles(const testing::TempTree& tree) {
  tree.Write("DATA.TXT", "hello");
  tree.Write("RO.TXT", "keep");
  // Mode 0444 clears the owner's write bit, the one KeepFile and CreateAt look at. The host would
  // let root write the file anyway, so the refusals expected of RO.TXT rest on that check and hold
  // for root too.
  ASSERT_EQ(chmod(tree.Host("RO.TXT").c_str(), 0444), 0);
  tree.MakeDir("DIR");
}

// Reads from the current position to the end. The four-byte buffer makes even a short file take
// several rounds: "hello" arrives as "hell", then "o", and a third read that delivers 0 ends the
// loop. A failed read ends it as well, so the caller sees only the bytes gathered until then.
std::string ReadAll(File& f) {
  std::string out;
  char buf[4];
  std::size_t got;
  while (f.Read(buf, sizeof buf, &got) == kOk && got > 0) out.append(buf, got);
  return out;
}

TEST(DosFileTest, OpenRefusesWhatDosRefuses) {
  struct Case {
    const char* comment;
    const char* path;
    Access access;
    int code;
  };
  // The rows pair a path with the access wanted, because the same file may pass for one and fail
  // for the other: RO.TXT opens for reading, but gives kAccessDenied as soon as writing is asked
  // for, alone or with reading.
  const Case kCases[] = {
      {"read, other letter case", "\\data.txt", Access::kRead, kOk},
      {"read and write", "DATA.TXT", Access::kReadWrite, kOk},
      {"missing file", "\\NOPE.TXT", Access::kRead, kFileNotFound},
      {"missing directory", "\\NOPE\\DATA.TXT", Access::kRead, kPathNotFound},
      {"read-only file read", "RO.TXT", Access::kRead, kOk},
      {"read-only file written, also by root", "RO.TXT", Access::kWrite,
       kAccessDenied},
      {"read-only file read and written", "ro.txt", Access::kReadWrite,
       kAccessDenied},
      {"directory read as a file", "DIR", Access::kRead, kAccessDenied},
      {"directory written as a file", "\\DIR", Access::kWrite, kAccessDenied},
  };
  testing::TempTree tree;
  LayFiles(tree);
  // One tree serves all the rows, since Open neither creates nor truncates and so leaves nothing
  // behind for the next row.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    File f;
    EXPECT_EQ(f.Open(c.path, c.access), c.code);
    // A refused open must leave the object closed: Adopt stores the descriptor only after KeepFile
    // has accepted it, and KeepFile closes what it refuses.
    EXPECT_EQ(f.is_open(), c.code == kOk);
  }
  File f;
  ASSERT_EQ(f.Open("data.TXT", Access::kRead), kOk);
  EXPECT_EQ(ReadAll(f), "hello");
  EXPECT_EQ(f.Close(), kOk);
  EXPECT_EQ(tree.Read("RO.TXT"), "keep");
}

// What is no plain file, or a link where none may be, is refused at once:
// a FIFO that no program writes to would otherwise hold the run for ever.
TEST(DosFileTest, OpenNeverWaitsAndTakesOnlyWhatItCanUse) {
  struct Case {
    const char* what;
    const char* path;
    Access access;
    Links links;
    int code;
  };
  // The three FIFO rows fail in different places. For reading, the non-blocking open succeeds at
  // once and KeepFile refuses what is no plain file. For reading and writing, Linux opens it too,
  // and KeepFile's writing rule refuses it. For writing alone with no reader, the open itself
  // fails with ENXIO, which OpenError turns into kAccessDenied after a stat.
  const Case kCases[] = {
      {"a FIFO read", "FIFO", Access::kRead, Links::kFollow, kAccessDenied},
      {"a FIFO read and written", "FIFO", Access::kReadWrite, Links::kFollow,
       kAccessDenied},
      {"a FIFO written, with no reader", "FIFO", Access::kWrite, Links::kFollow,
       kAccessDenied},
      {"a device read: it would never end", "ZERO", Access::kRead,
       Links::kFollow, kAccessDenied},
      {"a device written: the sysop's choice", "ZERO", Access::kWrite,
       Links::kFollow, kOk},
      {"a link followed", "LINK.TXT", Access::kRead, Links::kFollow, kOk},
      {"a link refused", "link.txt", Access::kReadWrite, Links::kRefuse,
       kAccessDenied},
      {"a plain file where links are refused", "DATA.TXT", Access::kReadWrite,
       Links::kRefuse, kOk},
  };
  testing::TempTree tree;
  LayFiles(tree);
  ASSERT_EQ(mkfifo(tree.Host("FIFO").c_str(), 0666), 0);
  // A link in the tree brings the device within reach of a plain DOS name. Its rows follow links,
  // so KeepFile judges the device behind the link and not the link itself.
  ASSERT_EQ(symlink("/dev/zero", tree.Host("ZERO").c_str()), 0);
  ASSERT_EQ(
      symlink(tree.Host("DATA.TXT").c_str(), tree.Host("LINK.TXT").c_str()), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    File f;
    EXPECT_EQ(f.Open(c.path, c.access, c.links), c.code);
    EXPECT_EQ(f.is_open(), c.code == kOk);
  }
  EXPECT_EQ(tree.Read("DATA.TXT"), "hello");
}

// Appending: every write lands at the end of the file as it is then, also
// after another run appended through its own descriptor; a missing file is
// created only when asked, never over one made a moment before.
TEST(DosFileTest, OpenAppendWritesAtTheEndWhoeverAppendedLast) {
  struct Case {
    const char* what;
    const char* path;
    bool create;
    Links links;
    int code;
    bool created;
    const char* file;   // the host file written to
    const char* after;  // its bytes after "A", another run's "B", "C"
  };
  // Rows that end in an error carry null for the last two fields; the loop leaves such a row
  // before it reads them.
  const Case kCases[] = {
      {"existing file", "data.txt", false, Links::kFollow, kOk, false,
       "DATA.TXT", "helloABC"},
      {"missing file created", "\\NEW.TXT", true, Links::kFollow, kOk, true,
       "NEW.TXT", "ABC"},
      {"missing file left missing", "NEW.TXT", false, Links::kFollow,
       kFileNotFound, false, nullptr, nullptr},
      {"missing directory", "NOPE\\NEW.TXT", true, Links::kFollow,
       kPathNotFound, false, nullptr, nullptr},
      {"read-only file, also for root", "RO.TXT", true, Links::kFollow,
       kAccessDenied, false, nullptr, nullptr},
      {"directory", "DIR", true, Links::kFollow, kAccessDenied, false, nullptr,
       nullptr},
      {"FIFO", "FIFO", true, Links::kFollow, kAccessDenied, false, nullptr,
       nullptr},
      {"link followed", "LINK.TXT", true, Links::kFollow, kOk, false,
       "DATA.TXT", "helloABC"},
      {"link refused", "LINK.TXT", true, Links::kRefuse, kAccessDenied, false,
       nullptr, nullptr},
      {"dangling link refused, not created through", "DANGLING.TXT", true,
       Links::kRefuse, kAccessDenied, false, nullptr, nullptr},
  };
  // These rows write, so a new tree is laid for each: in a shared one the second row to append to
  // DATA.TXT would start from "helloABC" instead of "hello".
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TempTree tree;
    LayFiles(tree);
    ASSERT_EQ(mkfifo(tree.Host("FIFO").c_str(), 0666), 0);
    ASSERT_EQ(
        symlink(tree.Host("DATA.TXT").c_str(), tree.Host("LINK.TXT").c_str()),
        0);
    ASSERT_EQ(symlink(tree.Host("GONE.TXT").c_str(),
                      tree.Host("DANGLING.TXT").c_str()),
              0);
    File f;
    // Starts as the opposite of what is expected, so a call that never sets the flag cannot pass
    // by luck.
    bool created = !c.created;
    ASSERT_EQ(f.OpenAppend(c.path, c.create, &created, c.links), c.code);
    EXPECT_EQ(f.is_open(), c.code == kOk);
    // GONE.TXT is the target of the dangling link. A create that followed the link would make it;
    // O_NOFOLLOW and the exclusive create both stop at the link itself.
    EXPECT_FALSE(tree.Exists("GONE.TXT"));
    if (c.code != kOk) continue;
    EXPECT_EQ(created, c.created);
    EXPECT_TRUE(f.appending());
    ASSERT_EQ(f.Write("A"), kOk);
    File other;
    // A second open gives a file position of its own, as another run would have. The file exists
    // by now, even in the row that created it, so this open finds it and makes nothing; null is
    // allowed for the flag.
    ASSERT_EQ(other.OpenAppend(c.path, c.create, nullptr, c.links), kOk);
    ASSERT_EQ(other.Write("B"), kOk);
    // This is the write that needs O_APPEND. With "hello", the first handle stands at 6 after its
    // "A", and the other has put "B" at 6. Writing at its own position would replace the "B" and
    // leave "helloAC"; appending puts "C" at 7.
    ASSERT_EQ(f.Write("C"), kOk);
    ASSERT_EQ(f.Close(), kOk);
    EXPECT_EQ(tree.Read(c.file), c.after);
  }
}

TEST(DosFileTest, CreateNewNeverTakesAnExistingEntry) {
  struct Case {
    const char* what;
    const char* path;
    int code;
  };
  // The link row depends on O_EXCL, which fails with EEXIST on a symbolic link without looking at
  // its target. A create without it would follow the link into DATA.TXT.
  const Case kCases[] = {
      {"a new name", "NEW.TXT", kOk},
      {"an existing file", "DATA.TXT", kFileExists},
      {"a link to a file, which is not written through", "LINK.TXT",
       kFileExists},
      {"a missing directory", "NOPE\\NEW.TXT", kPathNotFound},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::TempTree tree;
    LayFiles(tree);
    ASSERT_EQ(
        symlink(tree.Host("DATA.TXT").c_str(), tree.Host("LINK.TXT").c_str()),
        0);
    File f;
    EXPECT_EQ(f.CreateNew(c.path), c.code);
    if (c.code == kOk) {
      ASSERT_EQ(f.Write("new"), kOk);
      ASSERT_EQ(f.Close(), kOk);
      // The DOS path doubles as the host name here, which works because the one row that succeeds
      // has neither a directory nor another letter case in it.
      EXPECT_EQ(tree.Read(c.path), "new");
    }
    EXPECT_EQ(tree.Read("DATA.TXT"), "hello");
  }
}

TEST(DosFileTest, CreateTruncatesOrMakesTheNameAsWritten) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
    const char* host;       // the file that holds the new bytes, if created
    const char* unchanged;  // a file that must keep its bytes
  };
  const Case kCases[] = {
      {"new file under the name as written", "\\New.Txt", kOk, "New.Txt",
       "DATA.TXT"},
      {"existing file in other case truncated", "data.txt", kOk, "DATA.TXT",
       "RO.TXT"},
      {"read-only file refused, also for root", "\\RO.TXT", kAccessDenied,
       nullptr, "RO.TXT"},
      {"directory refused", "DIR", kAccessDenied, nullptr, "DATA.TXT"},
      {"FIFO refused: nothing would take the bytes", "FIFO", kAccessDenied,
       nullptr, "DATA.TXT"},
      {"missing directory", "\\NOPE\\X.TXT", kPathNotFound, nullptr,
       "DATA.TXT"},
      {"new file in a subdirectory", "dir\\X.TXT", kOk, "DIR/X.TXT",
       "DATA.TXT"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    testing::TempTree tree;
    LayFiles(tree);
    ASSERT_EQ(mkfifo(tree.Host("FIFO").c_str(), 0666), 0);
    // Taken before the call, so the comparison at the end holds for whichever file the row names.
    const std::string before = tree.Read(c.unchanged);
    File f;
    ASSERT_EQ(f.Create(c.path), c.code);
    if (c.code == kOk) {
      ASSERT_EQ(f.Write("new"), kOk);
      ASSERT_EQ(f.Close(), kOk);
      // Comparing the whole content also proves the truncation: "new" written over "hello" without
      // it would read "newlo".
      EXPECT_EQ(tree.Read(c.host), "new");
    }
    EXPECT_EQ(tree.Read(c.unchanged), before);
    // Had the lower-case name not been matched to DATA.TXT, Create would have made a second file
    // beside it on a host that tells letter cases apart.
    EXPECT_FALSE(tree.Exists("data.txt"));
  }
}

// The working copy's way: only the name as written is looked at.
TEST(DosFileTest, CreateAsWrittenLeavesOtherLetterCasesAlone) {
  struct Case {
    const char* comment;
    const char* path;
    int code;
    const char* host;  // the file that holds the new bytes, if created
  };
  // The first two rows show the difference from Create: "\\data.txt" makes a new file next to
  // DATA.TXT, while the exact name has its old entry unlinked and a new file created in its place,
  // so no old bytes remain.
  const Case kCases[] = {
      {"a name in other letter case is not taken", "\\data.txt", kOk,
       "data.txt"},
      {"the exact name is truncated", "DATA.TXT", kOk, "DATA.TXT"},
      {"directories on the way are matched", "dir\\X.TXT", kOk, "DIR/X.TXT"},
      {"read-only file refused, also for root", "\\RO.TXT", kAccessDenied,
       nullptr},
      {"missing directory", "\\NOPE\\X.TXT", kPathNotFound, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    testing::TempTree tree;
    LayFiles(tree);
    File f;
    ASSERT_EQ(f.CreateAsWritten(c.path), c.code);
    if (c.code == kOk) {
      ASSERT_EQ(f.Write("new"), kOk);
      ASSERT_EQ(f.Close(), kOk);
      EXPECT_EQ(tree.Read(c.host), "new");
    }
    // Only the row that names DATA.TXT exactly may replace it; in the others its bytes must
    // survive.
    if (std::string(c.path) != "DATA.TXT") {
      EXPECT_EQ(tree.Read("DATA.TXT"), "hello");
    }
    EXPECT_EQ(tree.Read("RO.TXT"), "keep");
  }
}

TEST(DosFileTest, CreateHonoursTheUmask) {
  testing::TempTree tree;
  // Create asks for mode 0666 and the host takes the umask's bits away: 0666 without 022 is 0644.
  // Setting the mask here makes the result independent of the one the tests were started with.
  const mode_t saved = umask(022);
  File f;
  ASSERT_EQ(f.Create("NEW.TXT"), kOk);
  // The mask belongs to the whole process, so it goes back once the file exists.
  umask(saved);
  struct stat st;
  ASSERT_EQ(stat(tree.Host("NEW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(DosFileTest, SeekTellSizeAndTruncateWorkOnBytes) {
  testing::TempTree tree;
  File f;
  ASSERT_EQ(f.Create("REC.DAT"), kOk);
  ASSERT_EQ(f.Write("0123456789"), kOk);
  std::int64_t at = -1, size = -1;
  ASSERT_EQ(f.Seek(3), kOk);
  char buf[4];
  std::size_t got = 0;
  ASSERT_EQ(f.Read(buf, 4, &got), kOk);
  EXPECT_EQ(std::string(buf, got), "3456");
  ASSERT_EQ(f.Tell(&at), kOk);
  // The seek to 3 and the four bytes read leave the position at 7, beyond the cut that follows.
  EXPECT_EQ(at, 7);
  // Truncation leaves the position at the new end, so the next write appends.
  ASSERT_EQ(f.Truncate(5), kOk);
  ASSERT_EQ(f.Tell(&at), kOk);
  EXPECT_EQ(at, 5);
  // ftruncate does not move the position; the seek inside TruncateUnnoted does. Left at 7, this
  // write would leave two zero bytes after "01234" and a size of 8 instead of 6.
  ASSERT_EQ(f.Write("X"), kOk);
  ASSERT_EQ(f.Size(&size), kOk);
  EXPECT_EQ(size, 6);
  ASSERT_EQ(f.Read(buf, 4, &got), kOk);
  EXPECT_EQ(got, 0u);  // at the end
  ASSERT_EQ(f.Close(), kOk);
  EXPECT_EQ(tree.Read("REC.DAT"), "01234X");
}

// Offsets past 4 GB, in a sparse file: a 32-bit machine needs its 64-bit
// off_t for these, or the seek wraps and the size is refused.
TEST(DosFileTest, OffsetsPastFourGigabytes) {
  testing::TempTree tree;
  // 5 * 2^30 + 3 is 5368709123; cut to 32 bits it would be 1073741827, a valid but wrong offset.
  // The shift is done in 64 bits because 5 << 30 does not fit a 32-bit int.
  const std::int64_t kFar = (std::int64_t{5} << 30) + 3;
  File f;
  ASSERT_EQ(f.Create("BIG.DAT"), kOk);
  // Truncate also lengthens a file: the empty one grows to kFar bytes, a hole that reads as zeros
  // and takes hardly any disk space.
  ASSERT_EQ(f.Truncate(kFar), kOk);
  ASSERT_EQ(f.Seek(kFar - 1), kOk);
  // "X" replaces the last byte of the hole and "Y" lands at kFar, one past the old end, which is
  // why position and size both become kFar + 1.
  ASSERT_EQ(f.Write("XY"), kOk);
  std::int64_t at = -1, size = -1;
  ASSERT_EQ(f.Tell(&at), kOk);
  EXPECT_EQ(at, kFar + 1);
  ASSERT_EQ(f.Size(&size), kOk);
  EXPECT_EQ(size, kFar + 1);
  ASSERT_EQ(f.Seek(kFar), kOk);
  char buf[4];
  std::size_t got = 0;
  ASSERT_EQ(f.Read(buf, 4, &got), kOk);
  EXPECT_EQ(std::string(buf, got), "Y");
  ASSERT_EQ(f.Close(), kOk);
}

TEST(DosFileTest, ClosedFileRefusesEveryOperation) {
  struct Case {
    const char* comment;
    std::function<int(File&)> op;
  };
  // The lambdas capture these by reference, so they are declared ahead of the table and outlive
  // it. A closed file is refused before a byte or a number could be stored for the caller.
  char buf[4];
  std::size_t got;
  std::int64_t n;
  const Case kCases[] = {
      {"read", [&](File& f) { return f.Read(buf, 4, &got); }},
      {"write", [](File& f) { return f.Write("x"); }},
      {"seek", [](File& f) { return f.Seek(0); }},
      {"tell", [&](File& f) { return f.Tell(&n); }},
      {"size", [&](File& f) { return f.Size(&n); }},
      {"truncate", [](File& f) { return f.Truncate(0); }},
      {"second close", [](File& f) { return f.Close(); }},
  };
  testing::TempTree tree;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.comment);
    File f;
    ASSERT_EQ(f.Create("X.TXT"), kOk);
    ASSERT_EQ(f.Close(), kOk);
    // Close puts -1 in place of the descriptor before closing it. A second close therefore returns
    // kInvalidHandle and cannot hit a number that the host has since given to another file.
    EXPECT_EQ(c.op(f), kInvalidHandle);
    File never_opened;
    EXPECT_EQ(c.op(never_opened), kInvalidHandle);
  }
}

TEST(DosFileTest, FullDiskIsWriteError) {
  testing::TempTree tree;
  unsetenv("DOSROOT");  // so that \dev\full is the host's
  File f;
  ASSERT_EQ(f.Open("\\dev\\full", Access::kWrite), kOk);
  // The device opens like any other, but fails writes with ENOSPC. File keeps no buffer, so the
  // error comes from Write itself and not later from Close.
  EXPECT_EQ(f.Write("message"), kWriteError);
}

TEST(DosFileTest, MoveHandsTheDescriptorOver) {
  testing::TempTree tree;
  tree.Write("DATA.TXT", "hello");
  File a;
  ASSERT_EQ(a.Open("DATA.TXT", Access::kRead), kOk);
  File b(std::move(a));
  // The source must hold -1 after the move; otherwise both destructors would close the same
  // descriptor number.
  EXPECT_FALSE(a.is_open());
  File c;
  c = std::move(b);
  EXPECT_FALSE(b.is_open());
  EXPECT_EQ(ReadAll(c), "hello");
}

TEST(DosFileTest, StandardOutputStaysOpenAfterClose) {
  testing::TempTree tree;
  // Text still in the stdio buffer would otherwise be flushed after the switch and end up in
  // OUT.TXT.
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int out = open(tree.Host("OUT.TXT").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(out, 0);
  // From here until the second dup2 the process's standard output is OUT.TXT. The checks in
  // between are EXPECTs, which carry on after a failure, so the restoring call is still reached.
  ASSERT_EQ(dup2(out, STDOUT_FILENO), STDOUT_FILENO);
  close(out);
  File f;
  EXPECT_EQ(f.OpenStandardOutput(), kOk);
  EXPECT_EQ(f.Write("report\r\n"), kOk);
  EXPECT_EQ(f.Close(), kOk);
  // The process's own descriptor still writes.
  EXPECT_EQ(write(STDOUT_FILENO, "more", 4), 4);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // The duplicate made by OpenStandardOutput shares its file position with the original
  // descriptor, so "more" follows the report instead of overwriting it.
  EXPECT_EQ(tree.Read("OUT.TXT"), "report\r\nmore");
}

// The locks the runs take their turns by: one run's lock holds another's
// back for the wait and no longer; a file open for reading takes none, so
// that a user who may only read a shared file can never hold up the runs
// that write it; a lock file is never a link or anything but a plain file.
TEST(DosFileTest, LocksNeedWritingAndEndAfterTheWait) {
  testing::TempTree tree;
  tree.Write("MAIL.IN", "x");
  // LockDescriptor waits this many milliseconds before it gives up. At the default of 20000, the
  // two refused locks below would take 20 seconds each.
  SetLockWaitForTesting(50);
  File reader;
  ASSERT_EQ(reader.Open("MAIL.IN", Access::kRead), kOk);
  // The host refuses a write lock on a read-only descriptor, TryLock reports -1, and
  // LockDescriptor answers kOk without holding anything.
  EXPECT_EQ(reader.Lock(), kOk) << "a reader takes no lock";
  File first;
  File second;
  ASSERT_EQ(first.OpenAppend("MAIL.IN", false, nullptr), kOk);
  // Two opens in one process can stand for two runs because these locks belong to the open file
  // description. Ordinary record locks belong to the process and would not conflict here.
  ASSERT_EQ(second.OpenAppend("MAIL.IN", false, nullptr), kOk);
  EXPECT_EQ(first.Lock(), kOk) << "a reader holds nothing back";
  EXPECT_EQ(second.Lock(), kLockViolation) << "the writer's lock holds";
  ASSERT_EQ(first.Unlock(), kOk);
  EXPECT_EQ(second.Lock(), kOk) << "let go";

  LockFile one;
  LockFile two;
  EXPECT_EQ(one.Take("\\HOLD.LCK"), kOk) << "made when missing";
  // The other letter case must resolve to the same HOLD.LCK: a second file made under the
  // lower-case name would have a lock of its own, and both would succeed.
  EXPECT_EQ(two.Take("\\hold.lck"), kLockViolation) << "held by the first";
  EXPECT_EQ(tree.Read("HOLD.LCK"), "");
  ASSERT_EQ(
      symlink(tree.Host("MAIL.IN").c_str(), tree.Host("LINK.LCK").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.Host("FIFO.LCK").c_str(), 0644), 0);
  LockFile link;
  LockFile fifo;
  EXPECT_EQ(link.Take("\\LINK.LCK"), kAccessDenied) << "a link";
  // Opening it for reading and writing without blocking succeeds on Linux, so it is KeepFile that
  // refuses the FIFO, before any lock is tried.
  EXPECT_EQ(fifo.Take("\\FIFO.LCK"), kAccessDenied) << "a FIFO";
  EXPECT_EQ(tree.Read("MAIL.IN"), "x");
  // The wait is one variable for the whole process; a negative value puts the default back for the
  // tests that run after this one.
  SetLockWaitForTesting(-1);
}

}  // namespace
}  // namespace dos
