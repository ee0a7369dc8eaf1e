#include "common/import_message.h"

#include "common/short_string.h"
#include "common/text_file.h"

namespace common {

std::string HeaderLine(const ImportHeader& header) {
  std::string line = "S";
  line += header.type;
  line += " " + header.to;
  if (header.at) line += " @ " + *header.at;
  line += " < " + header.from;
  if (header.bid) line += " $" + *header.bid;
  return Cut(line);
}

int ImportWriter::Line(std::string_view text) { return WriteLine(file_, text); }

}  // namespace common
