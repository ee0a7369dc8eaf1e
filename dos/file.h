// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level files with DOS semantics. Every call returns a DOS error number
// (kOk on success) that the caller must look at; nothing prompts or aborts.
#ifndef DOS_FILE_H_
#define DOS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/path.h"

namespace dos {

enum class Access { kRead, kWrite, kReadWrite };

// Whether an open goes on through a symbolic link in the last component of
// the path. Part files and counters are refused as links, since writing
// through one would change a file outside the BBS's own tree.
enum class Links { kFollow, kRefuse };

// How long Lock waits for another run to let go before it gives up.
constexpr int kLockWaitMilliseconds = 20000;

class File {
 public:
  File() = default;
  ~File();  // closes silently when still open
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file. A read-only file (no owner write bit) cannot be
  // opened for writing: error 5, also for root. Opening never waits, and
  // what cannot be used is error 5: for reading only a plain file opens (a
  // FIFO would hold the run until a writer comes), for writing anything but
  // a directory, a FIFO or a socket. With Links::kRefuse a symbolic link is
  // error 5 as well.
  [[nodiscard]] int Open(const std::string& dos_path, Access access,
                         Links links = Links::kFollow);
  // Open for a file of the host whose path is fixed, which the program that
  // owns it opens with every name as written (the BBS on Linux and its
  // fbb.conf): a rooted path is opened as written, no name matched in
  // another letter case; any other path as Open takes it.
  [[nodiscard]] int OpenAsWritten(const std::string& dos_path, Access access);
  // Opens a file for reading and appending (what Open allows for writing):
  // every write lands at the end of the file as it is at that moment, so
  // that runs appending at the same time never write over each other. A missing
  // file is created when `create` is set, without ever truncating one that
  // another run created a moment before; `*created` (when given) tells whether
  // this call made it. The position starts at the end of the file.
  [[nodiscard]] int OpenAppend(const std::string& dos_path, bool create,
                               bool* created, Links links = Links::kFollow);
  // Creates the file (truncating an existing one) for reading and writing,
  // under the name as written when no name matches.
  [[nodiscard]] int Create(const std::string& dos_path);
  // Creates the file new under the name as written, also where another name
  // in its directory differs from it in letter case only; the directories on
  // the way are matched as ever. An entry of exactly that name (what a run
  // cut short left, or a link planted there) is removed first and never
  // written through; a read-only file, a directory or a FIFO of the name is
  // error 5. For a file that only this program writes, under a name of its
  // own making: looking for it needs no search of a directory that may hold
  // thousands of messages.
  [[nodiscard]] int CreateAsWritten(const std::string& dos_path);
  // Creates a file that does not exist yet; an existing entry of that name,
  // a symbolic link included, is error 80 (file exists) and stays as it is.
  [[nodiscard]] int CreateNew(const std::string& dos_path);
  // Opens the process's standard output for writing, the file that a DOS
  // program reaches under an empty file name. Closing it leaves the
  // process's standard output open.
  [[nodiscard]] int OpenStandardOutput();

  // Reads up to `n` bytes; `*got` is the number delivered, fewer than `n`
  // only at the end (0 there).
  [[nodiscard]] int Read(void* buf, std::size_t n, std::size_t* got);
  // Writes all `n` bytes; a short write is error 101 (disk full).
  [[nodiscard]] int Write(const void* buf, std::size_t n);
  int Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Moves to an absolute byte offset (typed-record seek: record * size).
  [[nodiscard]] int Seek(std::int64_t offset);
  int Tell(std::int64_t* offset);
  [[nodiscard]] int Size(std::int64_t* size);
  // Cuts the file at `size` bytes and leaves the position at the new end.
  [[nodiscard]] int Truncate(std::int64_t size);
  // Writes everything written so far through to the disk (DOS commit file).
  [[nodiscard]] int Commit();
  // Closes the file; reports a failure of the final flush and close. A lock
  // held on it goes with it.
  [[nodiscard]] int Close();
  // Takes the exclusive lock on the file that the suite's programs take
  // around an update of a file that several runs write. Waits while another
  // run holds it, at most kLockWaitMilliseconds: error 33 (lock violation)
  // after that. The lock is advisory: programs that do not ask for it are
  // not held up. It is a record lock that the host grants only on a file
  // open for writing, so a user who can only read the file cannot take it
  // (a file opened for reading is not locked at all).
  [[nodiscard]] int Lock();
  int Unlock();

  // A small note kept beside the file, under its host name and `suffix`:
  // what a run that writes the file in pieces leaves while it is under way,
  // so that the next run holding the file's lock can undo what a killed one
  // left. Never through a link, never a file but a plain one. ReadNote gives
  // error 2 when there is none; WriteNote makes the note new (error 80 when
  // one is there); EraseNote erases it, kOk when there is none.
  [[nodiscard]] int ReadNote(std::string_view suffix, std::string* text) const;
  int WriteNote(std::string_view suffix, std::string_view text) const;
  [[nodiscard]] int EraseNote(std::string_view suffix) const;

  bool is_open() const { return fd_ >= 0; }
  // True when the file was opened with OpenAppend.
  bool appending() const { return appending_; }
  // The size at which the rules of an append (common::PrepareText) left the
  // file, so that preparing it again before anything more is written (at the
  // open, then at the write) cuts nothing the first preparation kept; -1
  // when none was made, or once the file is written or cut through this
  // handle.
  std::int64_t prepared_size() const { return prepared_size_; }
  void set_prepared_size(std::int64_t size) { prepared_size_ = size; }

 private:
  [[nodiscard]] int CreateAt(const HostPath& host);
  // Keeps `fd`, just opened at `host_path` for Open or OpenAsWritten, where
  // KeepFile lets it be; closes it otherwise.
  [[nodiscard]] int Adopt(int fd, const std::string& host_path, Access access);
  // The calls above without the note of what failed (dos::NoteFailure).
  [[nodiscard]] int OpenUnnoted(const std::string& dos_path, Access access,
                                Links links);
  [[nodiscard]] int OpenAppendUnnoted(const std::string& dos_path, bool create,
                                      bool* created, Links links);
  [[nodiscard]] int CreateAsWrittenUnnoted(const std::string& dos_path);
  [[nodiscard]] int CreateNewUnnoted(const std::string& dos_path);
  [[nodiscard]] int ReadUnnoted(void* buf, std::size_t n, std::size_t* got);
  [[nodiscard]] int WriteUnnoted(const void* buf, std::size_t n);
  [[nodiscard]] int SeekUnnoted(std::int64_t offset);
  [[nodiscard]] int TruncateUnnoted(std::int64_t size);
  [[nodiscard]] int CommitUnnoted();
  [[nodiscard]] int CloseUnnoted();
  [[nodiscard]] int LockUnnoted();
  // Notes a failure `rc` of `what` on the open file, or on `dos_path`, and
  // returns `rc`.
  int Noted(int rc, const char* what) const;
  static int NotedAt(int rc, const char* what, const std::string& dos_path);

  int fd_ = -1;
  std::string host_path_;  // as opened; empty for the standard output
  bool appending_ = false;
  // Opened by Open and found a plain file: a short read is its end.
  bool regular_ = false;
  std::int64_t prepared_size_ = -1;
};

// The exclusive lock that stands for a store several runs change (the hold
// area, the traffic counters, which are replaced whole under a new inode by
// every update): File::Lock's kind, taken on a small file of its own that is
// made when missing and never removed. Only a user who may write that file
// can hold it. Held until the object goes.
class LockFile {
 public:
  LockFile() = default;
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Takes the lock of the file `dos_path`, waiting as File::Lock does:
  // error 33 when another run keeps it past the wait; error 5 when the name
  // is a link or anything but a plain file, or cannot be written.
  [[nodiscard]] int Take(const std::string& dos_path);

 private:
  int fd_ = -1;
};

// How long Lock and LockFile::Take wait; a negative value restores
// kLockWaitMilliseconds. For in-process tests.
void SetLockWaitForTesting(int milliseconds);

}  // namespace dos

#endif  // DOS_FILE_H_
