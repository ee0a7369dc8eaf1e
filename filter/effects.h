// SPDX-License-Identifier: GPL-3.0-or-later
// The changes a filter run makes to files, behind one small interface: a
// real run makes them, the sysop's explain mode records them. Everything that
// decides a change (which file opens, which is missing, which refuses, where
// the append rule puts new text) is asked of the file system the same way in
// both; only the writes themselves differ.
#ifndef FILTER_EFFECTS_H_
#define FILTER_EFFECTS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/import_message.h"
#include "dos/file.h"

namespace filter {

// A file the run has opened to write.
class Output {
 public:
  virtual ~Output() = default;
  // The bytes as they are.
  [[nodiscard]] virtual int Write(std::string_view bytes) = 0;
  // `text` and CR LF.
  [[nodiscard]] virtual int WriteLine(std::string_view text) = 0;
  // `text` appended whole, or taken back out (common::AppendWhole).
  [[nodiscard]] virtual int AppendWhole(std::string_view text) = 0;
  // One import message, header, lines and "/EX", whole or not at all
  // (common::ImportWriter).
  [[nodiscard]] virtual int WriteMessage(
      const common::ImportHeader& header,
      const std::vector<std::string>& lines) = 0;
  // A text of any length appended in pieces of bounded size, whole or not at
  // all (common::PieceWriter): BeginText, TextLine for each line (`text` and
  // CR LF, as given), EndText. A line or an end that fails has taken back
  // what was written of the text; AbandonText takes it back at any point.
  // `message` tells that the text is an import message.
  [[nodiscard]] virtual int BeginText(bool message) = 0;
  [[nodiscard]] virtual int TextLine(std::string_view text) = 0;
  [[nodiscard]] virtual int EndText() = 0;
  virtual void AbandonText() = 0;
  // Where the next write goes.
  [[nodiscard]] virtual int Tell(std::int64_t* offset) = 0;
  // The size of the file now.
  [[nodiscard]] virtual int Size(std::int64_t* size) = 0;
  // Through to the disk.
  [[nodiscard]] virtual int Commit() = 0;
  [[nodiscard]] virtual int Close() = 0;
};

// Every change of a run. `what` says in the sysop's words what the change is
// for ("add one to the counter \FBB\bulletin.cnt"); empty for a step of a
// change told elsewhere. All calls return the DOS error of the change.
class Effects {
 public:
  virtual ~Effects() = default;
  // Opens `path` to append to it under the append rule
  // (common::OpenForAppend), creating a missing file when `create_missing`.
  [[nodiscard]] virtual int OpenForAppend(const std::string& path,
                                          bool create_missing, dos::Links links,
                                          const std::string& what,
                                          std::unique_ptr<Output>* out) = 0;
  // Opens `path` to write at its end as it is at each write, without the
  // append rule, made when missing and `create` (dos::File::OpenAppend).
  [[nodiscard]] virtual int OpenAppend(const std::string& path, bool create,
                                       const std::string& what,
                                       std::unique_ptr<Output>* out) = 0;
  // Makes `path` new and empty (dos::File::Create).
  [[nodiscard]] virtual int Create(const std::string& path,
                                   const std::string& what,
                                   std::unique_ptr<Output>* out) = 0;
  // Makes `path` new and empty under the name as written, whatever other
  // names differ from it in letter case only (dos::File::CreateAsWritten).
  [[nodiscard]] virtual int CreateAsWritten(const std::string& path,
                                            const std::string& what,
                                            std::unique_ptr<Output>* out) = 0;
  // Makes `path`, which must not exist yet (dos::File::CreateNew).
  [[nodiscard]] virtual int CreateNew(const std::string& path,
                                      const std::string& what,
                                      std::unique_ptr<Output>* out) = 0;
  // The standard output, which a DOS program reaches under an empty name.
  [[nodiscard]] virtual int OpenStandardOutput(
      const std::string& what, std::unique_ptr<Output>* out) = 0;
  // Writes `bytes` at `offset` into `file`, opened for reading and writing
  // as `path`, where `old` stands now (common::PatchRecord).
  [[nodiscard]] virtual int PatchRecord(dos::File& file,
                                        const std::string& path,
                                        std::int64_t offset,
                                        std::string_view bytes,
                                        std::string_view old,
                                        const std::string& what) = 0;
  // Puts `from` in the place of `to` in one step (dos::Replace).
  [[nodiscard]] virtual int Replace(const std::string& from,
                                    const std::string& to,
                                    const std::string& what) = 0;
  [[nodiscard]] virtual int Erase(const std::string& path,
                                  const std::string& what) = 0;
  // Takes the lock file `path` into `lock` (dos::LockFile::Take); a recorded
  // run makes no lock file and waits for nobody.
  [[nodiscard]] virtual int TakeLock(dos::LockFile& lock,
                                     const std::string& path) = 0;
  // A tone on the console.
  virtual void Tone(int frequency_hz, int duration_ms) = 0;
};

// The effects of a real run, through common/ and dos/.
Effects& RealEffects();

}  // namespace filter

#endif  // FILTER_EFFECTS_H_
