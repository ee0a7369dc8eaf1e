#include "common/piece_writer.h"

#include <algorithm>

#include "dos/error.h"

namespace common {

int PieceWriter::Begin() {
  piece_.clear();
  piece_.reserve(kPieceSize);
  error_ = file_.Tell(&start_);
  return error_;
}

int PieceWriter::Add(std::string_view bytes) {
  while (error_ == dos::kOk && !bytes.empty()) {
    const std::size_t room = kPieceSize - piece_.size();
    piece_.append(bytes.substr(0, room));
    bytes.remove_prefix(std::min(room, bytes.size()));
    if (piece_.size() == kPieceSize) error_ = Flush();
  }
  return error_;
}

int PieceWriter::Line(std::string_view text) {
  if (Add(text) != dos::kOk) return error_;
  return Add("\r\n");
}

int PieceWriter::Flush() {
  if (error_ == dos::kOk && !piece_.empty()) error_ = file_.Write(piece_);
  piece_.clear();
  return error_;
}

void PieceWriter::CutBack() {
  piece_.clear();
  (void)file_.Truncate(start_);  // best effort: the write already failed
}

}  // namespace common
