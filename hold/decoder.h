// SPDX-License-Identifier: GPL-3.0-or-later
// Pass 2's work on one first part: the outside 7PLUS decoder assembles the
// file into the finished directory.
#ifndef HOLD_DECODER_H_
#define HOLD_DECODER_H_

#include <string>

#include "hold/directories.h"

namespace hold {

// The decoder's command tail for the working name ("..\FILE"), cut to the
// 126 characters a program start takes:
// "-k -y ..\FILE >> " + result file.
std::string DecoderTail(const std::string& working_name,
                        const std::string& result_file);

// The working name of a first part: "..\" and the name up to its first dot.
std::string WorkingName(const std::string& found_name);

// Starts `decoder` (cut to 79 characters) in the current directory, which
// the caller has made the finished directory, and waits for it. Writes the
// exit status as DOS reports it on a console line of its own, and erases the
// first part `found_name` from the part directory when the status is 0 (a
// failed erase is ignored). A decoder that cannot be started is reported on
// one console line with the DOS error number; nothing is erased then.
void DecodeFile(const HoldArea& area, const std::string& decoder,
                const std::string& found_name);

}  // namespace hold

#endif  // HOLD_DECODER_H_
