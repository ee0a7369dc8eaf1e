#include "hold/held_message.h"

#include <cstdint>

#include "common/part_file.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"

namespace hold {

namespace {

// What StartPart returns for a start line that names no usable file.
constexpr int kNoPartName = -1;

// Opens the part file that `start_line` names. Returns the DOS error when it
// can be neither appended to nor created, and kNoPartName when the line
// names no usable file at all; `*path` names the file.
int StartPart(const HoldArea& area, const std::string& start_line,
              dos::File* part, std::string* path) {
  const common::PartName name = common::PartFileName(start_line);
  *path = common::Cut(area.part_dir + name.file_name);
  if (name.file_name.empty()) return kNoPartName;
  return common::OpenPartFile(*path, part);
}

// Reads the body to the end of the text and copies from the first start line
// on into a part file, which is closed when this returns. The part is
// collected first and written whole, so that neither a read error nor a run
// killed part way leaves half a part in the store. Returns false when the
// message holds a part that no part file could be opened for: the message
// must then wait for a later run, or its part would never be collected.
bool CopyPart(const HoldArea& area, common::TextReader& reader) {
  dos::File part;
  bool collecting = false;
  bool first = true;
  int missed = dos::kOk;
  std::string missed_path;
  std::string line;
  std::string text;
  while (reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    // The BBS may have written over the start of the text (see MendHeldText).
    if (first) line = common::Cut(common::MendHeldText(area.held, line));
    first = false;
    if (!collecting && common::IsStartLine(line)) {
      std::string path;
      const int rc = StartPart(area, line, &part, &path);
      collecting = rc == dos::kOk;
      // A line that names no file has no part to wait for.
      if (!collecting && rc != kNoPartName && missed == dos::kOk) {
        missed = rc;
        missed_path = path;
      }
    }
    if (collecting) text += line + "\r\n";
  }
  if (!collecting) {
    if (missed == dos::kOk) return true;
    dos::ConsoleLine("Cannot open the part file " + missed_path + ": error " +
                     std::to_string(missed) + "; the message waits");
    return false;
  }
  // A write that fails (a full disk) cuts the file back to its earlier end:
  // the message then keeps its name, and the next run would otherwise
  // append the whole part behind half of it.
  const int rc = common::AppendWhole(part, text);
  const int closed = part.Close();
  dos::Check(rc);
  dos::Check(closed);
  return true;
}

}  // namespace

std::string ListingLine(const common::HeldHeader& header) {
  std::string line;
  line += header.type;
  line += header.second_code;
  line += " " + header.recipient + " @ " + header.route + " < " +
          header.sender + " $" + header.bid;
  return common::Cut(line);
}

std::string ProcessedName(const std::string& name) {
  return common::Cut(common::WithExtension(name, "H7P"));
}

std::string ProcessHeldMessage(const HoldArea& area, const std::string& name) {
  const std::string path = common::Cut(area.mail_dir + name);
  dos::File held;
  dos::Check(held.Open(path, dos::Access::kRead));
  common::TextReader reader(held);
  const common::HeldHeader header = common::ReadHeldHeader(reader, area.held);
  dos::ConsoleLine(ListingLine(header));
  dos::ConsoleLine(header.title);
  const bool stored = CopyPart(area, reader);
  dos::Check(held.Close());
  if (!stored) return name;

  const std::string new_name = ProcessedName(name);
  dos::Check(dos::Rename(path, common::Cut(area.mail_dir + new_name)));
  return new_name;
}

}  // namespace hold
