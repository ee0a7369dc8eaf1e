// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/held_header.h"

#include <cstddef>

#include "common/part_file.h"
#include "common/short_string.h"

namespace common {

namespace {

// The part of a 7plus start line that the BBS on Linux overwrites.
// The start of a 7plus start line as the encoder writes it: a blank, then
// the mark.
const std::string kSevenPlusStart = " " + std::string(kSevenPlusStartMark);

// A character read from a text file past its end comes back as Ctrl-Z.
char ReadChar(TextReader& reader) {
  int c = reader.GetByte();
  return c < 0 ? kCtrlZ : static_cast<char>(c);
}

void Skip(TextReader& reader, std::size_t n) {
  for (std::size_t i = 0; i < n && reader.GetByte() >= 0; ++i) {
  }
}

// Reads the field that should start at `offset`, from wherever the reader
// stands at `*at` (the offset it would be at had every earlier field been
// read whole). A string read from a text file stops before a CR or an
// end-of-file mark, which the next read then meets again.
std::string ReadField(TextReader& reader, const HeldLayout& layout,
                      std::size_t* at, std::size_t offset, std::size_t width) {
  if (offset > *at) Skip(reader, offset - *at);
  *at = offset + width;
  std::string raw;
  while (raw.size() < width) {
    int c = reader.PeekByte();
    if (c < 0 || (layout.text_fields && (c == '\r' || c == kCtrlZ))) break;
    raw.push_back(static_cast<char>(reader.GetByte()));
  }
  return Cut(Before(raw, '\0'), width);
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i;
}

// " NNN of NNN NAME": what is left of a 7plus start line without its start.
bool IsRestOfSevenPlusStart(std::string_view s) {
  if (s.empty() || s[0] != ' ') return false;
  std::size_t i = SkipDigits(s, 1);
  if (i == 1 || s.substr(i, 4) != " of ") return false;
  std::size_t j = SkipDigits(s, i + 4);
  if (j == i + 4 || j + 1 >= s.size() || s[j] != ' ') return false;
  char first = s[j + 1];
  return first != ' ' && first != '\r' && first != '\n';
}

}  // namespace

HeldHeader ReadHeldHeader(TextReader& reader, const HeldLayout& layout) {
  const RecordLayout& r = layout.record;
  HeldHeader header;
  header.type = ReadChar(reader);
  header.second_code = ReadChar(reader);
  std::size_t at = 2;
  header.route = ReadField(reader, layout, &at, r.route_offset, r.route_width);
  header.sender =
      ReadField(reader, layout, &at, r.sender_offset, r.sender_width);
  header.recipient =
      ReadField(reader, layout, &at, r.recipient_offset, r.recipient_width);
  header.bid = ReadField(reader, layout, &at, r.bid_offset, r.bid_width);
  header.title =
      ReadField(reader, layout, &at, r.title_offset, layout.title_width);
  if (layout.header_size > at) Skip(reader, layout.header_size - at);
  return header;
}

namespace {

// The leading zero bytes of `text` under a layout with a text overrun.
std::size_t LeadingZeros(const HeldLayout& layout, std::string_view text) {
  if (layout.text_overrun == 0) return 0;
  std::size_t zeros = 0;
  while (zeros < text.size() && text[zeros] == '\0') ++zeros;
  return zeros;
}

// Whether the leading zeros stand for the " go_7+." of a start line.
bool StartLineLost(const HeldLayout& layout, std::string_view text,
                   std::size_t zeros) {
  return zeros == layout.text_overrun &&
         layout.text_overrun == kSevenPlusStart.size() &&
         IsRestOfSevenPlusStart(text.substr(zeros));
}

}  // namespace

bool HeldStartLineLost(const HeldLayout& layout, std::string_view text) {
  return layout.text_overrun != 0 &&
         StartLineLost(layout, text, LeadingZeros(layout, text));
}

std::string MendHeldText(const HeldLayout& layout, std::string_view text) {
  if (layout.text_overrun == 0) return std::string(text);
  const std::size_t zeros = LeadingZeros(layout, text);
  std::string_view rest = text.substr(zeros);
  if (StartLineLost(layout, text, zeros)) {
    return std::string(kSevenPlusStart) + std::string(rest);
  }
  return std::string(rest);
}

std::size_t LostHeldBytes(const HeldLayout& layout, std::string_view text) {
  const std::size_t zeros = LeadingZeros(layout, text);
  return StartLineLost(layout, text, zeros) ? 0 : zeros;
}

bool HeldBodyReader::NextLine(std::string* line) {
  if (!reader_.ReadLine(line, kShortStringMax, LongLine::kDrop)) return false;
  if (first_) {
    lost_bytes_ = LostHeldBytes(layout_, *line);
    *line = Cut(MendHeldText(layout_, *line));
  }
  first_ = false;
  return true;
}

}  // namespace common
