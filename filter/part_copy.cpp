#include "filter/part_copy.h"

#include <algorithm>
#include <optional>

#include "common/import_message.h"
#include "common/part_file.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"

namespace filter {

std::int16_t AnnouncedParts(std::string_view start_line) {
  std::size_t of = start_line.find(" of ");
  std::string_view total =
      of == std::string_view::npos
          ? start_line.substr(std::min<std::size_t>(3, start_line.size()))
          : start_line.substr(of + 4);
  total = total.substr(0, 3);
  total.remove_prefix(std::min(total.find_first_not_of('0'), total.size()));
  if (total.empty()) return 0;
  std::optional<std::int64_t> value = common::ParseInteger(total);
  return value ? static_cast<std::int16_t>(*value) : 0;
}

void PartCopy::Open(const std::string& line) {
  if (stopped_) return;
  results_.seven_plus_seen = true;
  results_.seven_plus_parts = AnnouncedParts(line);
  if (settings_.PartCopyToDirectory()) {
    OpenInDirectory(line);
  } else {
    OpenImportMessage();
  }
}

void PartCopy::OpenInDirectory(const std::string& line) {
  common::PartName name = common::PartFileName(line);
  // In a directory the count is the part's own number.
  if (!name.text_mode) {
    results_.seven_plus_parts = static_cast<std::int16_t>(name.part_number);
  }
  open_ = common::OpenPartFile(
              common::Cut(settings_.seven_plus_dest + name.file_name),
              &file_) == dos::kOk;
  import_form_ = false;
}

void PartCopy::OpenImportMessage() {
  const std::string& dest = settings_.seven_plus_dest;
  int rc = common::OpenForAppend(dest, &file_, /*create_missing=*/false);
  if (rc == dos::kFileNotFound) {
    dos::Check(file_.Create(dest));
  } else if (rc != dos::kOk) {
    return;
  }
  common::ImportWriter out(file_);
  common::ImportHeader header;
  header.type = state_.message_type;
  header.to = state_.to_call;
  header.from = state_.from_call;
  dos::Check(out.Header(header));
  record_.Read(state_.dir_record_number);
  dos::Check(out.Line(record_.title()));
  open_ = true;
  import_form_ = true;
}

void PartCopy::Copy(const std::string& line) {
  if (!open_) return;
  const int rc = import_form_ ? common::ImportWriter(file_).Line(line)
                              : common::WriteLine(file_, line);
  if (rc == dos::kOk) return;
  open_ = false;
  stopped_ = true;
  dos::Check(file_.Close());
}

void PartCopy::Close() {
  if (!open_) return;
  open_ = false;
  if (import_form_) dos::Check(common::ImportWriter(file_).End());
  dos::Check(file_.Close());
}

}  // namespace filter
