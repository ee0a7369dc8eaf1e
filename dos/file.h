// Byte-level files with DOS semantics. Every call returns a DOS error number
// (kOk on success) that the caller must look at; nothing prompts or aborts.
#ifndef DOS_FILE_H_
#define DOS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "dos/path.h"

namespace dos {

enum class Access { kRead, kWrite, kReadWrite };

class File {
 public:
  File() = default;
  ~File();  // closes silently when still open
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file. A read-only file (no owner write bit) cannot be
  // opened for writing: error 5, also for root.
  int Open(const std::string& dos_path, Access access);
  // Creates the file (truncating an existing one) for reading and writing,
  // under the name as written when no name matches.
  int Create(const std::string& dos_path);
  // Creates the file (truncating an existing one) under the name as written,
  // also where another name in its directory differs from it in letter case
  // only; the directories on the way are matched as ever. For a file that
  // only this program writes, under a name of its own making: looking for it
  // needs no search of a directory that may hold thousands of messages.
  int CreateAsWritten(const std::string& dos_path);
  // Opens the process's standard output for writing, the file that a DOS
  // program reaches under an empty file name. Closing it leaves the
  // process's standard output open.
  int OpenStandardOutput();

  // Reads up to `n` bytes; `*got` is the number delivered (0 at the end).
  int Read(void* buf, std::size_t n, std::size_t* got);
  // Writes all `n` bytes; a short write is error 101 (disk full).
  int Write(const void* buf, std::size_t n);
  int Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Moves to an absolute byte offset (typed-record seek: record * size).
  int Seek(std::int64_t offset);
  int Tell(std::int64_t* offset);
  int Size(std::int64_t* size);
  // Cuts the file at `size` bytes and leaves the position at the new end.
  int Truncate(std::int64_t size);
  // Writes everything written so far through to the disk (DOS commit file).
  int Commit();
  // Closes the file; reports a failure of the final flush and close.
  int Close();

  bool is_open() const { return fd_ >= 0; }

 private:
  int CreateAt(const HostPath& host);

  int fd_ = -1;
};

}  // namespace dos

#endif  // DOS_FILE_H_
