// SPDX-License-Identifier: GPL-3.0-or-later
// fbbrec, the record tool: writes and reads message directory records
// (dirmes.sys) and held message files in the BBS's layouts, for scripts that
// make sample trees or check what the BBS wrote.
//
//   fbbrec [--layout dos|linux] record FILE INDEX [FIELD=VALUE...]
//       writes record INDEX of FILE; the records before it stay (zero
//       records where the file is shorter).
//   fbbrec [--layout dos|linux] held FILE [FIELD=VALUE...]
//       writes the held message FILE: the header, then the text read from
//       standard input.
//   fbbrec [--layout dos|linux] show FILE INDEX
//       the fields of record INDEX (0 for a held file's header), one
//       FIELD=VALUE a line.
//   fbbrec [--layout dos|linux] list FILE
//       one line per record; record 0 as the last message number.
//   fbbrec [--layout dos|linux] text FILE
//       the text of a held message, without the bytes the BBS overwrote.
//   fbbrec [--layout dos|linux] layout
//       the layout's sizes and offsets, one name=value a line, for a script
//       that must look at raw bytes.
//
// FIELDs: type, status (one character each), number, route, from, to, bid,
// title. A text longer than its field is refused. The layout: dos, the
// 194-byte record; linux, the record of the BBS on Linux built for this
// machine (222 bytes on 64-bit; FBBRECORDS chooses, as for the programs);
// without --layout, the layout the programs would take in this environment.
// FILE is a host path (DOSROOT plays no part).
#ifndef TOOLS_FBBREC_H_
#define TOOLS_FBBREC_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "dos/process.h"

namespace tools {

constexpr int kFbbrecOk = 0;
constexpr int kFbbrecFileError = 1;  // a file could not be read or written
constexpr int kFbbrecUsage = 2;  // bad arguments or a field that does not fit

int RunFbbrec(const std::vector<std::string>& args, const dos::Environment& env,
              std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace tools

#endif  // TOOLS_FBBREC_H_
