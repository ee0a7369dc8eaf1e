// SPDX-License-Identifier: GPL-3.0-or-later
// The explain mode on a held message ("telvanix --explain mail\X.hld"): the
// held copy the BBS keeps of a message its filter stopped, turned back into
// what the filter saw when the message came in: the arguments from the held
// header, the record's fields from it too (a held message has no record in
// dirmes.sys), and the text with its start line as the BBS received it.
#ifndef FILTER_HELD_EXPLAIN_H_
#define FILTER_HELD_EXPLAIN_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"
#include "common/record_bytes.h"
#include "dos/process.h"

namespace filter {

// A held message as the filter saw it.
struct HeldInput {
  const char* layout_name = "";
  common::RecordFields fields;     // type, from, to, @ field, BID, title
  std::string text;                // the body, its start line mended
  bool start_line_mended = false;  // " go_7+." put back
  std::size_t lost_bytes = 0;      // overwritten by the BBS, not put back
};

// A held message file by its extension: .hld as the BBS writes it, .H7P
// once the hold processor has taken it, .R7P when the release command keeps
// it (any letter case).
bool IsHeldFileName(std::string_view path);

// Reads the held file `path` whole (a held message is one message, small);
// returns the DOS error.
[[nodiscard]] int ReadHeldFile(const std::string& path, std::string* bytes);

// The layout a held file was written in, told from its bytes: the BBS on
// 64-bit Linux writes a 222-byte record and the home field over the first
// seven bytes of the text, which it leaves as zero bytes, where a message
// text never starts so; anything else is the DOS layout.
common::HeldLayout DetectHeldLayout(std::string_view bytes,
                                    const char** name = nullptr);

// The held message in `bytes` as the filter saw it.
HeldInput ReadHeldInput(std::string_view bytes);

// args[0] is the program's path, args[1] "--explain", args[2] the held
// file. Prints the header read and the filter's explanation; returns the
// exit code the message got, or a run-time error when the file cannot be
// read.
int RunHeldExplain(const std::vector<std::string>& args,
                   const dos::Environment& env);

}  // namespace filter

#endif  // FILTER_HELD_EXPLAIN_H_
