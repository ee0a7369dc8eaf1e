// SPDX-License-Identifier: GPL-3.0-or-later
// The 256-byte header of a held message file (*.hld, *.H7P), and the start
// of its text as the BBS meant it.
#ifndef COMMON_HELD_HEADER_H_
#define COMMON_HELD_HEADER_H_

#include <string>
#include <string_view>

#include "common/host.h"
#include "common/message_fields.h"
#include "common/text_file.h"

namespace common {

// The fields a held header holds: route, sender, recipient, BID and title of
// at most 41, 7, 7, 13 and 60 characters.
using HeldHeader = MessageFields;

// Reads the header from the start of a held file: one character each for
// type and second_code, then the route, sender, recipient, BID and title at
// their offsets in `layout` (widths 41, 7, 7, 13 and 60), the bytes between
// and after them skipped up to the header's end. With the layout's text
// fields (the DOS layout: skips of 19, then 44 and 63 after the title), a CR
// or Ctrl-Z inside a text field ends that field there and the following
// fields are read from that byte on; the character reads and the skips take
// every byte unchanged. Without them every field is taken whole at its
// offset. Past the physical end, type and second_code read as Ctrl-Z and the
// fields as empty. Each field is cut before its first zero byte. The reader
// is left where the body starts.
HeldHeader ReadHeldHeader(TextReader& reader,
                          const HeldLayout& layout = HeldLayout());

// True when MendHeldText puts back the " go_7+." of a start line that the
// BBS overwrote at the start of the held text.
bool HeldStartLineLost(const HeldLayout& layout, std::string_view text);

// The start of a held message's text (its first line, or more) as the BBS
// received it. Where the layout has a text overrun, the BBS has written zero
// bytes over the first bytes of the text: when exactly that many lead the
// text and what follows reads as the rest of a 7plus start line (a blank, a
// part number, " of ", a total, a blank and a name), the lost " go_7+." is
// put back; otherwise the leading zero bytes are dropped. Without an overrun
// the text is returned as it is. Callers pass the first line of the body
// before they copy it into a part file or the import file.
std::string MendHeldText(const HeldLayout& layout, std::string_view text);

// How many bytes at the start of `text` (a held message's text, as the file
// holds it) the BBS overwrote and MendHeldText cannot put back: the leading
// zero bytes of a layout with a text overrun, unless they stood for a 7plus
// start line's " go_7+.". They are lost, in a release too.
std::size_t LostHeldBytes(const HeldLayout& layout, std::string_view text);

// Reads a held message's body line by line from where ReadHeldHeader left
// the reader: each line keeps its first kShortStringMax characters (the rest
// is dropped), and the first line comes mended by MendHeldText, so that what
// is matched, copied or re-imported is the text the BBS received. A read
// error is thrown as dos::Fatal.
class HeldBodyReader {
 public:
  // `reader` must stay usable while this reader is used.
  HeldBodyReader(TextReader& reader, const HeldLayout& layout)
      : reader_(reader), layout_(layout) {}

  // The next line of the body into `*line`; false at the end of the text.
  bool NextLine(std::string* line);
  // LostHeldBytes of the first line, once it was read.
  std::size_t lost_bytes() const { return lost_bytes_; }

 private:
  TextReader& reader_;
  HeldLayout layout_;
  bool first_ = true;
  std::size_t lost_bytes_ = 0;
};

}  // namespace common

#endif  // COMMON_HELD_HEADER_H_
