#include "hold/held_message.h"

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

// Reads the body to the end of the text and copies from the first start line
// on into a part file, which is closed when this returns.
void CopyPart(const HoldArea& area, common::TextReader& reader) {
  dos::File part;
  bool collecting = false;
  bool first = true;
  std::string line;
  while (reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    // The BBS may have written over the start of the text (see MendHeldText).
    if (first) line = common::Cut(common::MendHeldText(area.held, line));
    first = false;
    if (!collecting && common::IsStartLine(line)) {
      collecting = StartPart(area, line, &part);
    }
    if (collecting) dos::Check(common::WriteLine(part, line));
  }
  if (collecting) dos::Check(part.Close());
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
