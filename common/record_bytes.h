// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a message directory record and of a held message file as the
// BBS writes them, formed and read on a RecordLayout / HeldLayout. Used where
// such files are made or inspected outside the BBS: the record tool fbbrec
// and the test fixtures.
#ifndef COMMON_RECORD_BYTES_H_
#define COMMON_RECORD_BYTES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/host.h"
#include "common/message_fields.h"

namespace common {

// A record's message fields and its number.
struct RecordFields : MessageFields {
  std::uint64_t number = 0;
};

// One record of `layout.record_size` bytes: the fields at their offsets, the
// number little endian in its width, each text cut to its width (a text that
// fills its width has no zero byte), zero bytes everywhere else.
std::string RecordBytes(const RecordFields& fields, const RecordLayout& layout);

// A held message file: its `header_size`-byte header holding the record (the
// title cut to the held title width), then `text`, whose first bytes are
// zero bytes where the record and the home field run over the header area
// (`text_overrun`), as the BBS on Linux writes them.
std::string HeldFileBytes(const MessageFields& fields, std::string_view text,
                          const HeldLayout& layout);

// The fields of the record that starts `bytes` (zero bytes assumed past its
// end): each text up to its first zero byte, the number as written.
RecordFields ReadRecordFields(std::string_view bytes,
                              const RecordLayout& layout);

// The text of a held message file: what follows its header and the bytes the
// BBS overwrote (`text_overrun`).
std::string_view HeldText(std::string_view file, const HeldLayout& layout);

}  // namespace common

#endif  // COMMON_RECORD_BYTES_H_
