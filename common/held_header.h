// The 256-byte header of a held message file (*.hld, *.H7P).
#ifndef COMMON_HELD_HEADER_H_
#define COMMON_HELD_HEADER_H_

#include <string>

#include "common/text_file.h"

namespace common {

struct HeldHeader {
  char type = kCtrlZ;
  char second_code = kCtrlZ;
  std::string route;      // at most 41
  std::string sender;     // at most 7
  std::string recipient;  // at most 7
  std::string bid;        // at most 13
  std::string title;      // at most 60
};

// Reads the header as text from the start of a held file: one character each
// for type and second_code, 19 skipped, the fields of widths 41, 7, 7, 13 and
// 60, then 44 and 63 skipped. A CR or Ctrl-Z inside a text field ends that
// field there and the following fields are read from that byte on; the
// character reads and the skips take every byte unchanged. Past the physical
// end, type and second_code read as Ctrl-Z and the fields as empty. Each field
// is cut before its first zero byte. The reader is left where the body starts.
HeldHeader ReadHeldHeader(TextReader& reader);

}  // namespace common

#endif  // COMMON_HELD_HEADER_H_
