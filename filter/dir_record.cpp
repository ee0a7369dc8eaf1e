#include "filter/dir_record.h"

#include <algorithm>

#include "dos/error.h"
#include "dos/file.h"

namespace filter {

std::string FieldText(const std::vector<std::uint8_t>& record,
                      std::size_t offset, std::size_t width) {
  auto begin = record.begin() + offset;
  auto end = std::find(begin, begin + width, 0);
  return std::string(begin, end);
}

void DirRecord::Read(std::int16_t number) {
  dos::File file;
  if (file.Open(host_.dirmes, dos::Access::kRead) != dos::kOk) return;
  if (number < 0) throw dos::Fatal(dos::kReadError);
  const std::size_t size = host_.layout.record_size;
  dos::Check(file.Seek(static_cast<std::int64_t>(number) * size));
  std::vector<std::uint8_t> record(size);
  std::size_t got = 0;
  dos::Check(file.Read(record.data(), size, &got));
  if (got < size) throw dos::Fatal(dos::kReadError);
  dos::Check(file.Close());
  bytes_ = std::move(record);
  read_once_ = true;
}

}  // namespace filter
