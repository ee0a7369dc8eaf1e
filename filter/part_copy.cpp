// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/part_copy.h"

#include <algorithm>
#include <optional>

#include "common/import_message.h"
#include "common/part_file.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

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

PartTarget OpenPartTarget(const Settings& settings, const common::Host& host,
                          Effects& effects, const std::string& file_name) {
  PartTarget target;
  const std::string& dest = settings.seven_plus_dest;
  if (settings.PartCopyToDirectory()) {
    // A part file is never written through a link: it would change a file
    // outside the BBS's own tree. Nor is the directory a link that another
    // user could have planted: the name comes from a remote station, and
    // "go_text. authorized_keys" would land in that user's directory.
    if (dos::CheckTrustedDirectory(dest) == dos::kAccessDenied) {
      target.error = dos::kAccessDenied;
      return target;
    }
    const std::string path = common::Cut(dest + file_name);
    target.error = effects.OpenForAppend(
        path, /*create_missing=*/true, dos::Links::kRefuse,
        "copy the part, from that line on, into the part file " + path,
        &target.out);
    return target;
  }
  // The BBS would take each copy in as a new bulletin, filter it, hold it
  // and copy it there again, without end: nothing is copied there.
  if (IsBbsImportFile(host, settings, dest)) {
    target.own_import = true;
    return target;
  }
  const std::string what =
      "copy the part, from that line on, as an import message appended to " +
      dest;
  target.error = effects.OpenForAppend(dest, /*create_missing=*/false,
                                       dos::Links::kRefuse, what, &target.out);
  // Only a missing file is made, without truncating one another run makes
  // at the same moment; a failure to make it ends the run.
  if (target.error == dos::kFileNotFound) {
    target.error = effects.OpenForAppend(
        dest, /*create_missing=*/true, dos::Links::kRefuse, what, &target.out);
    target.fatal = target.error != dos::kOk;
  }
  return target;
}

void PartCopy::Open(std::string_view line) {
  if (stopped_) return;
  results_.seven_plus_seen = true;
  results_.seven_plus_parts = AnnouncedParts(line);
  import_form_ = !settings_.PartCopyToDirectory();
  std::string file_name;
  if (!import_form_) {
    common::PartName name = common::PartFileName(line);
    // In a directory the count is the part's own number.
    if (!name.text_mode) {
      results_.seven_plus_parts = static_cast<std::int16_t>(name.part_number);
    }
    file_name = name.file_name;
  }
  PartTarget target =
      OpenPartTarget(settings_, record_.host(), *state_.effects, file_name);
  if (target.own_import) {
    state_.trace->AtLine([&] {
      return "a 7plus or text part starts; line 31 names the BBS's import "
             "file " +
             settings_.seven_plus_dest + ": nothing is copied there";
    });
    return;
  }
  state_.trace->AtLine([&] {
    return "a 7plus or text part starts, " +
           std::to_string(results_.seven_plus_parts) + " part(s)";
  });
  if (target.fatal) throw dos::Fatal(target.error);
  if (!target.out) {
    state_.trace->AtLine([&] {
      return "the part is not copied: its destination gives DOS "
             "error " +
             std::to_string(target.error);
    });
    return;
  }
  out_ = std::move(target.out);
  path_ = import_form_ ? settings_.seven_plus_dest
                       : common::Cut(settings_.seven_plus_dest + file_name);
  std::int64_t size = -1;
  made_empty_ = !import_form_ && out_->Size(&size) == dos::kOk && size == 0;
  if (!import_form_) {
    Stopped(out_->BeginText(/*message=*/false));
    return;
  }
  common::ImportHeader header;
  header.fields.type = state_.message_type;
  header.fields.recipient = state_.recipient;
  header.fields.sender = state_.sender;
  record_.Read(state_.dir_record_number);
  int rc = out_->BeginText(/*message=*/true);
  if (rc == dos::kOk) rc = message_.Header(header);
  if (rc == dos::kOk) rc = message_.Line(record_.title());
  Stopped(rc);
}

void PartCopy::Copy(std::string_view line) {
  if (!out_) return;
  Stopped(import_form_ ? message_.Line(line) : text_.Line(line));
}

void PartCopy::Close() {
  if (!out_) return;
  int rc = dos::kOk;
  if (import_form_) rc = message_.End();
  if (rc == dos::kOk) rc = out_->EndText();
  Stopped(rc);
  if (!out_) return;
  std::unique_ptr<Output> out = std::move(out_);
  dos::Check(out->Close());
  // Only a copy that reached its file whole is one the run wrote.
  Wrote(state_, {.kind = ChangeKind::kPartCopy, .file = path_});
}

PartCopy::~PartCopy() {
  // The run ends with an error before the message's end: what was written
  // of the part goes again.
  if (out_) Abandon();
}

void PartCopy::Abandon() {
  out_->AbandonText();
  std::int64_t size = -1;
  const bool empty = out_->Size(&size) == dos::kOk && size == 0;
  (void)out_->Close();  // nothing of this run's is left in it
  out_.reset();
  // A part file that this copy made stays no empty first part for the
  // decoder to start on.
  if (made_empty_ && empty) (void)state_.effects->Erase(path_, "");
}

void PartCopy::Stopped(int rc) {
  if (rc == dos::kOk || !out_) return;
  // What was written of the part has been taken back out. As after any
  // failed write, copying stops and the message is judged all the same; the
  // import form, where the copy is a message of its own, ends the run.
  Abandon();
  stopped_ = true;
  Wrote(state_, {.kind = ChangeKind::kPartCopy, .file = path_, .error = rc});
  if (import_form_) throw dos::Fatal(rc);
}

}  // namespace filter
