// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/import_message.h"

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/upper_case.h"

namespace common {

// Forms the lines of an import message and appends the finished message to the import file.
// ImportWriter collects each line with its CR LF in memory through Text::Line, and End adds the
// end mark and hands all the bytes to AppendWhole at once.
std::string HeaderLine(const ImportHeader& header) {
  const MessageFields& f = header.fields;
  std::string line = "S";
  line += f.type;
  line += " " + f.recipient;
  if (header.with_route) line += " @ " + f.route;
  line += " < " + f.sender;
  if (header.with_bid) line += " $" + f.bid;
  return Cut(line);
}

std::string ImportSafe(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n' || c == kCtrlZ || c == '\0') c = ' ';
  }
  if (line.size() >= 3 && line[0] == '/' && dos::Upper(line[1]) == 'E' &&
      dos::Upper(line[2]) == 'X') {
    line.insert(0, 1, ' ');
  }
  return line;
}

int ImportWriter::Text::Line(std::string_view line) {
  bytes += line;
  bytes += "\r\n";
  return dos::kOk;
}

int ImportWriter::End() {
  (void)lines_.End();  // collected: kOk
  const int rc = AppendWhole(file_, text_.bytes);
  // Cleared even when the write failed, so a message begun next on the same writer does not carry
  // this one's lines.
  text_.bytes.clear();
  return rc;
}

}  // namespace common
