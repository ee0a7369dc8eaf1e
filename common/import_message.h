// The form of every message the suite appends to a BBS import file: a header
// line, a title line, the body and "/EX", each line ended by CR LF.
#ifndef COMMON_IMPORT_MESSAGE_H_
#define COMMON_IMPORT_MESSAGE_H_

#include <optional>
#include <string>
#include <string_view>

#include "dos/file.h"

namespace common {

struct ImportHeader {
  char type = 'P';
  std::string to;
  std::optional<std::string> at;  // " @ " + area, when the message has one
  std::string from;
  std::optional<std::string> bid;  // " $" + BID, when the message has one
};

// "S" + type + " " + to [+ " @ " + at] + " < " + from [+ " $" + bid].
std::string HeaderLine(const ImportHeader& header);

// Writes one import message line by line into an import file opened with
// OpenForAppend. Each call returns the DOS error of its write.
class ImportWriter {
 public:
  explicit ImportWriter(dos::File& file) : file_(file) {}
  int Header(const ImportHeader& header) { return Line(HeaderLine(header)); }
  int Line(std::string_view text);
  // Writes "/EX".
  int End() { return Line("/EX"); }

 private:
  dos::File& file_;
};

}  // namespace common

#endif  // COMMON_IMPORT_MESSAGE_H_
