// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/piece_writer.h"

#include <algorithm>

#include "common/text_file.h"
#include "dos/error.h"

namespace common {

PieceWriter::~PieceWriter() { Unlock(); }

void PieceWriter::Unlock() {
  if (locked_) (void)file_.Unlock();  // closing the file lets go as well
  locked_ = false;
}

PieceWriter::PieceWriter(dos::File& file, std::int64_t prepared_at)
    : file_(file), prepared_at_(prepared_at), locked_(prepared_at >= 0) {}

int PieceWriter::Begin() {
  (void)ForgetNote();  // only after a text that was given up
  // The lock of a file opened for this text (OpenForAppend with a text start)
  // is kept for it.
  if (prepared_at_ < 0) Unlock();
  piece_.clear();
  piece_.reserve(kPieceSize);
  start_ = end_ = -1;
  error_ = dos::kOk;
  return error_;
}

// Writes the full piece. The first one takes the lock, mends what a killed
// run left and applies the Ctrl-Z rule again where the file changed since
// the open (another program may have ended the text meanwhile), then notes
// where the text begins, in the file's torn-text note as well, so that a
// kill between two pieces is undone by the next run; the lock is kept until
// the text ends.
int PieceWriter::WritePiece() {
  if (start_ < 0) {
    std::int64_t at = -1;
    if (!TakePrepared(&at)) {
      error_ = file_.Lock();
      if (error_ != dos::kOk) return error_;
      locked_ = true;
      if (file_.appending()) {
        error_ = PrepareText(file_, &at);
      } else {
        error_ = file_.Tell(&at);
      }
    }
    if (error_ == dos::kOk && file_.appending()) {
      error_ = file_.WriteNote(kTornNoteSuffix, std::to_string(at) + "\r\n");
      noted_ = error_ == dos::kOk;
    }
    if (error_ != dos::kOk) return error_;
    start_ = at;
  }
  error_ = file_.Write(piece_);
  piece_.clear();
  if (error_ == dos::kOk) error_ = file_.Tell(&end_);
  return error_;
}

int PieceWriter::Add(std::string_view bytes) {
  while (error_ == dos::kOk && !bytes.empty()) {
    const std::size_t room = kPieceSize - piece_.size();
    const std::size_t taken = std::min(room, bytes.size());
    piece_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (piece_.size() == kPieceSize) WritePiece();
  }
  if (error_ != dos::kOk) CutBack();
  return error_;
}

int PieceWriter::Line(std::string_view text) {
  if (Add(text) != dos::kOk) return error_;
  return Add("\r\n");
}

int PieceWriter::Flush() {
  if (error_ != dos::kOk) return error_;
  std::int64_t at = -1;
  if (start_ < 0 && TakePrepared(&at)) {
    // All of it in one piece, into the file locked and prepared for it.
    error_ = WriteOrCutBack(file_, piece_, at);
    if (error_ == dos::kOk) {
      start_ = at;
      end_ = at + static_cast<std::int64_t>(piece_.size());
    }
    piece_.clear();
    Unlock();
    return error_;
  }
  if (start_ < 0) {
    // All of it in one piece: one write by the shared rule, which takes
    // back what a failed write left. The text ends where the file now does.
    error_ = AppendWhole(file_, piece_);
    if (error_ == dos::kOk) error_ = file_.Tell(&end_);
    if (error_ == dos::kOk) {
      start_ = end_ - static_cast<std::int64_t>(piece_.size());
    }
    piece_.clear();
    return error_;
  }
  if (!piece_.empty()) WritePiece();
  // The text is whole: the note goes, or the next run would cut it away.
  if (error_ == dos::kOk) error_ = ForgetNote();
  if (error_ != dos::kOk) {
    CutBack();
    return error_;
  }
  Unlock();
  return error_;
}

void PieceWriter::CutBack() {
  piece_.clear();
  if (start_ < 0) return;  // nothing of it reached the file
  const bool was_locked = locked_;
  if (!locked_ && file_.Lock() == dos::kOk) locked_ = true;
  std::int64_t size = 0;
  // Best effort: the text failed already. A text that another run appended
  // behind ours stays, and with it ours.
  if (locked_ && file_.Size(&size) == dos::kOk &&
      (end_ < 0 || size == end_ || was_locked)) {
    (void)file_.Truncate(start_);
  }
  (void)ForgetNote();  // best effort, as the cut
  Unlock();
  start_ = end_ = -1;
}

bool PieceWriter::TakePrepared(std::int64_t* at) {
  if (prepared_at_ < 0) return false;
  *at = prepared_at_;
  prepared_at_ = -1;
  return true;
}

int PieceWriter::ForgetNote() {
  if (!noted_) return dos::kOk;
  noted_ = false;
  return file_.EraseNote(kTornNoteSuffix);
}

}  // namespace common
