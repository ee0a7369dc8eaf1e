// SPDX-License-Identifier: GPL-3.0-or-later
// The form of every message the suite appends to a BBS import file: a header
// line, a title line, the body and "/EX", each line ended by CR LF.
#ifndef COMMON_IMPORT_MESSAGE_H_
#define COMMON_IMPORT_MESSAGE_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/message_fields.h"
#include "dos/file.h"

namespace common {

// The header of an import message: the message's fields, of which the
// route and the BID are written only when the message has them.
struct ImportHeader {
  MessageFields fields;
  bool with_route = false;  // " @ " + route
  bool with_bid = false;    // " $" + bid
};

// "S" + type + " " + recipient [+ " @ " + route] + " < " + sender
// [+ " $" + bid].
std::string HeaderLine(const ImportHeader& header);

// The BBS reads an import file line by line: a line break starts a new line
// and so a new field, a Ctrl-Z ends the file's text, and a line that begins
// with "/EX" (in any letter case) ends the message, after which a line
// beginning with "S" starts another one. A line formed from outside values
// (a title, a callsign, message text, telvanix.txt) is made safe to write:
// CR, LF, Ctrl-Z and NUL become blanks, and a line that would read as the end
// mark gets one blank in front of it. Everything else stays as it is.
std::string ImportSafe(std::string_view text);

// The line that ends an import message.
inline constexpr char kImportEnd[] = "/EX";

// The lines of one import message in the order and form the BBS reads
// them, handed to `out`, anything with `int Line(std::string_view)` that
// writes a line as given (a PieceWriter, a buffer, a recording): the header
// line, then each line of the title and the body made safe by ImportSafe,
// then the end mark. Every writer of an import message goes through it.
template <typename Out>
class ImportLines {
 public:
  explicit ImportLines(Out& out) : out_(out) {}
  [[nodiscard]] int Header(const ImportHeader& header) {
    return out_.Line(ImportSafe(HeaderLine(header)));
  }
  [[nodiscard]] int Line(std::string_view text) {
    return out_.Line(ImportSafe(text));
  }
  [[nodiscard]] int End() { return out_.Line(kImportEnd); }

 private:
  Out& out_;
};

// Writes one import message into an import file opened with OpenForAppend.
// Every line but the end mark goes through ImportSafe, so nothing written can
// end the message early or start another one. The lines are collected and
// reach the file whole, in one write, at End: a run killed or a disk that
// fills up part way never leaves half a message for the BBS to run into the
// next one. Header and Line return kOk.
class ImportWriter {
 public:
  explicit ImportWriter(dos::File& file) : file_(file) {}
  [[nodiscard]] int Header(const ImportHeader& header) {
    return lines_.Header(header);
  }
  [[nodiscard]] int Line(std::string_view text) { return lines_.Line(text); }
  // Adds "/EX" and writes the message. When the write fails, the file is cut
  // back to where the message began; returns the DOS error of the write.
  [[nodiscard]] int End();

 private:
  // The message's text, collected line by line.
  struct Text {
    std::string bytes;
    int Line(std::string_view line);
  };
  dos::File& file_;
  Text text_;
  ImportLines<Text> lines_{text_};
};

}  // namespace common

#endif  // COMMON_IMPORT_MESSAGE_H_
