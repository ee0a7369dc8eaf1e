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

// Opens the part file that `start_line` names. False when it can be neither
// appended to nor created.
bool StartPart(const HoldArea& area, const std::string& start_line,
               dos::File* part) {
  const common::PartName name = common::PartFileName(start_line);
  return common::OpenPartFile(common::Cut(area.part_dir + name.file_name),
                              part) == dos::kOk;
}

// Appends the part in one write. A write that fails (a full disk) cuts the
// file back to its earlier end: the message then keeps its name, and the
// next run would otherwise append the whole part behind half of it.
int AppendPart(dos::File& part, const std::string& text) {
  std::int64_t start = 0;
  int rc = part.Tell(&start);
  if (rc != dos::kOk) return rc;
  rc = part.Write(text);
  if (rc != dos::kOk) part.Truncate(start);
  return rc;
}

// Reads the body to the end of the text and copies from the first start line
// on into a part file, which is closed when this returns. The part is
// collected first and written whole, so that neither a read error nor a run
// killed part way leaves half a part in the store.
void CopyPart(const HoldArea& area, common::TextReader& reader) {
  dos::File part;
  bool collecting = false;
  bool first = true;
  std::string line;
  std::string text;
  while (reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    // The BBS may have written over the start of the text (see MendHeldText).
    if (first) line = common::Cut(common::MendHeldText(area.held, line));
    first = false;
    if (!collecting && common::IsStartLine(line)) {
      collecting = StartPart(area, line, &part);
    }
    if (collecting) text += line + "\r\n";
  }
  if (!collecting) return;
  const int rc = AppendPart(part, text);
  const int closed = part.Close();
  dos::Check(rc);
  dos::Check(closed);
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
  CopyPart(area, reader);
  dos::Check(held.Close());

  const std::string new_name = ProcessedName(name);
  dos::Check(dos::Rename(path, common::Cut(area.mail_dir + new_name)));
  return new_name;
}

}  // namespace hold
