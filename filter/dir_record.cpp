// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/dir_record.h"

#include <algorithm>

#include "common/short_string.h"
#include "dos/error.h"

namespace filter {

// The range is not checked: the caller keeps offset + width within the record.
std::string FieldText(const std::vector<std::uint8_t>& record,
                      std::size_t offset, std::size_t width) {
  auto begin = record.begin() + offset;
  auto end = std::find(begin, begin + width, 0);
  return std::string(begin, end);
}

void DirRecord::Give(std::vector<std::uint8_t> bytes) {
  // Short input is padded with zeros and long input cut, so the layout's offsets stay inside
  // bytes_.
  bytes.resize(host_.layout.record_size, 0);
  bytes_ = std::move(bytes);
  read_once_ = true;
  given_ = true;
}

void DirRecord::Read(std::int16_t number) {
  if (given_) return;
  dos::File file;
  if (file.Open(host_.dirmes, dos::Access::kRead) != dos::kOk) return;
  std::vector<std::uint8_t> record = ReadFrom(file, number);
  dos::Check(file.Close());
  bytes_ = std::move(record);
  read_once_ = true;
}

bool DirRecord::WriteRoute(std::int16_t number, const std::string& text,
                           Effects& effects) {
  if (given_) return false;
  const common::RecordLayout& layout = host_.layout;
  dos::File file;
  dos::Check(file.Open(host_.dirmes, dos::Access::kReadWrite));
  std::vector<std::uint8_t> record = ReadFrom(file, number);
  std::string field = common::Cut(text, layout.route_width - 1);
  field.push_back('\0');
  // Only the bytes that change go back, in one write; the old ones are
  // put back when it fails.
  const std::int64_t at =
      static_cast<std::int64_t>(number) * layout.record_size +
      layout.route_offset;
  const std::string_view old(
      reinterpret_cast<const char*>(record.data()) + layout.route_offset,
      field.size());
  dos::Check(effects.PatchRecord(
      file, host_.dirmes, at, field, old,
      "write " + common::Cut(text, layout.route_width - 1) +
          " into the @ field of record " + std::to_string(number)));
  // Through to the disk before the verdict tells the BBS of the change; once
  // there, what the close reports changes nothing of it.
  const int committed = file.Commit();
  if (committed != dos::kOk) {
    // The commit's error tells.
    (void)effects.PatchRecord(file, host_.dirmes, at, old, field, "");
    throw dos::Fatal(committed);
  }
  (void)file.Close();
  std::copy(field.begin(), field.end(), record.begin() + layout.route_offset);
  bytes_ = std::move(record);
  read_once_ = true;
  return true;
}

std::vector<std::uint8_t> DirRecord::ReadFrom(dos::File& file,
                                              std::int16_t number) const {
  const std::size_t size = host_.layout.record_size;
  // A record the file does not hold whole is an error of the read.
  const auto missing = [&] {
    dos::NoteFailureAt(dos::kReadError,
                       number < 0 ? "read a record of negative number in"
                                  : "read the whole record in",
                       host_.dirmes);
    return dos::Fatal(dos::kReadError);
  };
  if (number < 0) throw missing();
  dos::Check(file.Seek(static_cast<std::int64_t>(number) * size));
  std::vector<std::uint8_t> record(size);
  std::size_t got = 0;
  dos::Check(file.Read(record.data(), size, &got));
  if (got < size) throw missing();
  return record;
}

}  // namespace filter
