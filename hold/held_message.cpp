// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/held_message.h"

#include <optional>

#include "common/held_header.h"
#include "common/hold_area.h"
#include "common/part_file.h"
#include "common/piece_writer.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "hold/skipped.h"

namespace hold {

namespace {

constexpr char kWaits[] = "the message waits";

// Reads the held message's body up to its first start line. Gives the line,
// or nothing when the text has none. A read error is thrown as dos::Fatal.
std::optional<std::string> FindStartLine(common::HeldBodyReader& body) {
  std::string line;
  while (body.NextLine(&line)) {
    if (common::IsStartLine(line)) return line;
  }
  return std::nullopt;
}

// Copies the start line and the rest of the text into the part file. Returns
// the first error; `*read_failed` tells whether the held file failed.
int CopyPart(common::TextReader& reader, const std::string& start_line,
             common::PieceWriter& writer, bool* read_failed) {
  *read_failed = false;
  int rc = writer.Begin();
  if (rc == dos::kOk) rc = writer.Line(start_line);
  std::string line;
  try {
    while (rc == dos::kOk && reader.ReadLine(&line, common::kShortStringMax,
                                             common::LongLine::kDrop)) {
      rc = writer.Line(line);
    }
  } catch (const dos::Fatal& e) {
    *read_failed = true;
    rc = e.code();
  }
  if (rc == dos::kOk) rc = writer.Flush();
  return rc;
}

// Renames the held file to its processed name; a failure is reported.
bool MarkProcessed(const HoldArea& area, const std::string& name,
                   const std::string& new_name) {
  const int rc = dos::Rename(common::Cut(area.mail_dir + name),
                             common::Cut(area.mail_dir + new_name));
  if (rc == dos::kOk) return true;
  // Gone meanwhile (the BBS took it back, or the sysop erased it): it waits
  // for nothing, and its part is taken back all the same.
  ReportSkipped("rename", name + " to " + new_name, rc,
                IsGone(rc) ? "the message is gone" : kWaits);
  return false;
}

// The part file cannot be opened: the message waits, unless it has waited
// past the age limit.
std::string PartFileRefused(const HoldArea& area, const std::string& name,
                            const std::string& new_name,
                            const std::string& part_path, int rc,
                            const AgeRule* age) {
  const std::string path = common::Cut(area.mail_dir + name);
  if (age == nullptr || !OlderThanLimit(path, *age)) {
    ReportSkipped("open the part file", part_path, rc, kWaits);
    return name;
  }
  ReportSkipped("open the part file", part_path, rc,
                "the message is older than " + std::to_string(age->limit_days) +
                    " days and is taken without its part");
  return MarkProcessed(area, name, new_name) ? new_name : name;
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
  return common::Cut(common::WithExtension(name, common::kTakenExtension));
}

// Kept in one function: the held message and its part file stay open
// through the steps in their order (read, test the new name, copy, mark,
// close), and a failure at any step takes back what the steps before it did.
std::string ProcessHeldMessage(const HoldArea& area, const std::string& name,
                               const AgeRule* age) {
  const std::string path = common::Cut(area.mail_dir + name);
  dos::File held;
  int rc = held.Open(path, dos::Access::kRead, dos::Links::kRefuse);
  if (rc != dos::kOk) {
    if (!IsGone(rc)) ReportSkipped("read", path, rc, kWaits);
    return name;
  }
  common::TextReader reader(held);
  common::HeldHeader header;
  std::optional<std::string> start;
  try {
    header = common::ReadHeldHeader(reader, area.held);
    common::HeldBodyReader body(reader, area.held);
    start = FindStartLine(body);
  } catch (const dos::Fatal& e) {
    ReportSkipped("read", path, e.code(), kWaits);
    return name;
  }
  if (!start) return name;

  dos::ConsoleLines({ListingLine(header), header.title});
  const std::string new_name = ProcessedName(name);
  std::uint8_t attributes = 0;
  if (dos::GetAttributes(common::Cut(area.mail_dir + new_name), &attributes) ==
      dos::kOk) {
    // Renaming onto it would fail after the part was copied.
    ReportSkipped("rename", name + " to " + new_name, dos::kAccessDenied,
                  new_name + " exists; " + kWaits);
    return name;
  }

  const common::PartName part_name = common::PartFileName(*start);
  // A start line that names no usable file has no part to wait for.
  if (part_name.file_name.empty()) {
    return MarkProcessed(area, name, new_name) ? new_name : name;
  }
  const std::string part_path =
      common::Cut(area.part_dir + part_name.file_name);
  dos::File part;
  bool created = false;
  // The part file stays locked from here until the part is in it.
  std::int64_t part_at = 0;
  rc = common::OpenPartFile(part_path, &part, &created, &part_at);
  if (rc != dos::kOk) {
    return PartFileRefused(area, name, new_name, part_path, rc, age);
  }
  // Takes this copy out again; a part file it created goes, so that no empty
  // first part is offered to the decoder.
  const auto take_back = [&](common::PieceWriter& writer) {
    writer.CutBack();
    (void)part.Close();
    if (created) (void)dos::Erase(part_path);
  };
  common::PieceWriter writer(part, part_at);
  bool read_failed = false;
  rc = CopyPart(reader, *start, writer, &read_failed);
  if (rc != dos::kOk) {
    take_back(writer);
    ReportSkipped(read_failed ? "read" : "write the part file",
                  read_failed ? path : part_path, rc, kWaits);
    return name;
  }
  (void)held.Close();  // read to its end; nothing to lose
  if (!MarkProcessed(area, name, new_name)) {
    take_back(writer);
    return name;
  }
  rc = part.Close();
  if (rc != dos::kOk) ReportSkipped("write the part file", part_path, rc);
  return new_name;
}

}  // namespace hold
