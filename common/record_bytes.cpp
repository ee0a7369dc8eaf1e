// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/record_bytes.h"

#include <algorithm>
#include <cstddef>

namespace common {

namespace {

// Forms and reads message records whose offsets and widths come from the layout passed in. The
// writers start from a zero-filled string and overwrite fields in place, so unused bytes stay
// zero; the readers take bytes past the end as zero. A held file reuses the record writer with its
// own title width and puts the text behind the header.
void Put(std::string& bytes, std::size_t offset, std::size_t width,
         std::string_view text) {
  text = text.substr(0, width);
  bytes.replace(offset, text.size(), text);
}

std::string Get(std::string_view bytes, std::size_t offset, std::size_t width) {
  // substr throws when it starts past the end, so a short record gives an empty field instead.
  if (offset >= bytes.size()) return "";
  std::string_view field = bytes.substr(offset, width);
  return std::string(field.substr(0, field.find('\0')));
}

void PutRecord(std::string& bytes, const RecordFields& f, const RecordLayout& r,
               std::size_t title_width) {
  bytes[r.type_offset] = f.type;
  bytes[r.second_code_offset] = f.second_code;
  // Stops at 8 bytes, as a wider shift of the 64-bit number is undefined; further bytes of the
  // field stay zero.
  for (std::size_t i = 0; i < r.number_width && i < 8; ++i) {
    bytes[r.number_offset + i] =
        static_cast<char>((f.number >> (8 * i)) & 0xff);
  }
  Put(bytes, r.route_offset, r.route_width, f.route);
  Put(bytes, r.sender_offset, r.sender_width, f.sender);
  Put(bytes, r.recipient_offset, r.recipient_width, f.recipient);
  Put(bytes, r.bid_offset, r.bid_width, f.bid);
  Put(bytes, r.title_offset, title_width, f.title);
}

}  // namespace

std::string RecordBytes(const RecordFields& fields,
                        const RecordLayout& layout) {
  std::string bytes(layout.record_size, '\0');
  PutRecord(bytes, fields, layout, layout.title_width);
  return bytes;
}

std::string HeldFileBytes(const MessageFields& fields, std::string_view text,
                          const HeldLayout& layout) {
  std::string bytes(layout.header_size, '\0');
  PutRecord(bytes, {fields, /*number=*/0}, layout.record, layout.title_width);
  // With an overrun of 7, "0123456789" is stored as seven zero bytes and "789", so the file's
  // length still counts the whole text. A shorter text becomes zeros throughout.
  const std::size_t lost = std::min(layout.text_overrun, text.size());
  bytes.append(lost, '\0');
  bytes.append(text.substr(lost));
  return bytes;
}

RecordFields ReadRecordFields(std::string_view bytes, const RecordLayout& r) {
  auto byte = [&](std::size_t at) {
    return at < bytes.size() ? bytes[at] : '\0';
  };
  RecordFields f;
  f.type = byte(r.type_offset);
  f.second_code = byte(r.second_code_offset);
  // Goes from the highest byte down: the bytes 3, 2, 1, 0 give 0x010203. The unsigned cast keeps a
  // byte above 0x7f from setting the higher bits.
  for (std::size_t i = std::min<std::size_t>(r.number_width, 8); i-- > 0;) {
    f.number =
        (f.number << 8) | static_cast<unsigned char>(byte(r.number_offset + i));
  }
  f.route = Get(bytes, r.route_offset, r.route_width);
  f.sender = Get(bytes, r.sender_offset, r.sender_width);
  f.recipient = Get(bytes, r.recipient_offset, r.recipient_width);
  f.bid = Get(bytes, r.bid_offset, r.bid_width);
  f.title = Get(bytes, r.title_offset, r.title_width);
  return f;
}

std::string_view HeldText(std::string_view file, const HeldLayout& layout) {
  const std::size_t start = layout.header_size + layout.text_overrun;
  // The view points into `file`, whose bytes must outlive it.
  return start < file.size() ? file.substr(start) : std::string_view();
}

}  // namespace common
