// SPDX-License-Identifier: GPL-3.0-or-later
// Appending lines to a file opened with OpenForAppend in pieces of a fixed
// size, so that copying a message of any length takes the same small memory;
// what was written can be taken back, so that nothing half-written stays
// behind after a failure.
#ifndef COMMON_PIECE_WRITER_H_
#define COMMON_PIECE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/file.h"

namespace common {

class PieceWriter {
 public:
  // The size of a piece. A text up to it reaches the file whole, in one
  // write, by AppendWhole, as every other text the suite appends; a longer
  // one is written piece by piece holding the file's lock (see
  // dos::File::Lock), so that no other run's text comes between its pieces,
  // with a note beside the file while it is under way (see MendTornText), so
  // that a run killed between two pieces leaves nothing of the text once the
  // next run takes the lock.
  static constexpr std::size_t kPieceSize = 64 * 1024;

  explicit PieceWriter(dos::File& file) : file_(file) {}
  // For a file that OpenForAppend left locked and prepared: the first text
  // begins at `prepared_at` without taking the lock and applying the rules
  // again.
  PieceWriter(dos::File& file, std::int64_t prepared_at);
  ~PieceWriter();  // lets the lock go if still held
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Starts a text. Returns kOk.
  [[nodiscard]] int Begin();
  // Adds `text` and CR LF; writes a piece when one is full. After a failed
  // write every later call returns the same error.
  [[nodiscard]] int Line(std::string_view text);
  // Writes what is left and ends the text. A failed write takes out what
  // was written of it. Returns the DOS error.
  [[nodiscard]] int Flush();
  // Takes the whole text out of the file again, also after a Flush that
  // succeeded, when nothing has been appended behind it since: a text of
  // another run that follows is never cut away.
  void CutBack();

  // Where the text begins and ends in the file, once written.
  std::int64_t start() const { return start_; }
  std::int64_t end() const { return end_; }

 private:
  [[nodiscard]] int Add(std::string_view bytes);
  int WritePiece();
  void Unlock();
  // The prepared start, once: true with `*at` set for the first text.
  bool TakePrepared(std::int64_t* at);
  // Erases the torn-text note this writer made, if any.
  [[nodiscard]] int ForgetNote();

  dos::File& file_;
  std::string piece_;
  std::int64_t start_ = -1;  // -1: nothing written yet
  std::int64_t end_ = -1;
  std::int64_t prepared_at_ = -1;  // -1: the file is not held for the text
  bool locked_ = false;
  bool noted_ = false;  // the torn-text note is there
  int error_ = 0;
};

}  // namespace common

#endif  // COMMON_PIECE_WRITER_H_
