#include "filter/part_copy.h"

#include <algorithm>
#include <optional>

#include "common/import_message.h"
#include "common/part_file.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/path.h"
#include "filter/explain.h"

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

bool IsBbsImportFile(const common::Host& host, const Settings& settings,
                     const std::string& dest) {
  return common::IsBbsImportFile(host, dest) ||
         dos::SameFile(dest, settings.import_file);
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
  if (state_.explain) {
    ExplainCopy("into the part file " +
                common::Cut(settings_.seven_plus_dest + name.file_name));
    return;
  }
  const std::string path =
      common::Cut(settings_.seven_plus_dest + name.file_name);
  open_ = common::OpenPartFile(path, &file_) == dos::kOk;
  if (open_) state_.outcome.wrote.push_back("part copy to " + path);
  import_form_ = false;
}

void PartCopy::OpenImportMessage() {
  const std::string& dest = settings_.seven_plus_dest;
  // The BBS would take each copy in as a new bulletin, filter it, hold it
  // and copy it there again, without end: nothing is copied there.
  if (IsBbsImportFile(record_.host(), settings_, dest)) {
    if (state_.explain) {
      state_.explain->AtLine(
          "a 7plus or text part starts; line 31 names the BBS's import "
          "file " +
          dest + ": nothing is copied there");
    }
    return;
  }
  if (state_.explain) {
    ExplainCopy("as an import message appended to " + dest);
    record_.Read(state_.dir_record_number);
    return;
  }
  int rc = common::OpenForAppend(dest, &file_, /*create_missing=*/false);
  if (rc == dos::kFileNotFound) {
    // Made without truncating: another run may create it at the same moment.
    dos::Check(common::OpenForAppend(dest, &file_, /*create_missing=*/true));
  } else if (rc != dos::kOk) {
    return;
  }
  common::ImportHeader header;
  header.fields.type = state_.message_type;
  header.fields.recipient = state_.to_call;
  header.fields.sender = state_.from_call;
  dos::Check(import_.Header(header));
  record_.Read(state_.dir_record_number);
  dos::Check(import_.Line(record_.title()));
  open_ = true;
  import_form_ = true;
  state_.outcome.wrote.push_back("part copy to " + dest);
}

void PartCopy::ExplainCopy(const std::string& where) {
  state_.explain->AtLine("a 7plus or text part starts, " +
                         std::to_string(results_.seven_plus_parts) +
                         " part(s)");
  state_.explain->Would("copy the part, from that line on, " + where);
  open_ = true;
  sink_ = true;
}

void PartCopy::Copy(const std::string& line) {
  if (!open_ || sink_) return;
  if (!import_form_) part_text_ += line + "\r\n";
  const int rc = import_form_ ? import_.Line(line) : dos::kOk;
  if (rc == dos::kOk) return;
  open_ = false;
  stopped_ = true;
  dos::Check(file_.Close());
}

void PartCopy::Close() {
  if (!open_) return;
  open_ = false;
  if (sink_) return;
  if (import_form_) {
    dos::Check(import_.End());
  } else {
    // A part that cannot be written whole is taken back out again; as
    // after any failed write, copying stops and the message is judged all
    // the same.
    (void)common::AppendWhole(file_, part_text_);
  }
  dos::Check(file_.Close());
}

}  // namespace filter
