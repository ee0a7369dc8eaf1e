// Writing lines into a file in pieces of a fixed size, so that copying a
// message of any length takes the same small memory; what was written can be
// cut back, so that nothing half-written stays behind after a failure.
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
  // The size of a piece: a text up to it reaches the file in one write.
  static constexpr std::size_t kPieceSize = 64 * 1024;

  // Writes to `file` from its current position, which Begin notes.
  explicit PieceWriter(dos::File& file) : file_(file) {}

  // Notes where the text begins. Returns the DOS error.
  int Begin();
  // Adds `text` and CR LF; writes a piece when one is full. After a failed
  // write every later call returns the same error.
  int Line(std::string_view text);
  // Writes what is left of the last piece.
  int Flush();
  // Cuts the file back to where Begin found it, taking out all of this
  // writer's text.
  void CutBack();

 private:
  int Add(std::string_view bytes);

  dos::File& file_;
  std::string piece_;
  std::int64_t start_ = 0;
  int error_ = 0;
};

}  // namespace common

#endif  // COMMON_PIECE_WRITER_H_
