// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/record_patch.h"

#include "dos/error.h"

namespace common {

int PatchRecord(dos::File& file, std::int64_t offset, std::string_view bytes,
                std::string_view old) {
  int rc = file.Seek(offset);
  if (rc != dos::kOk) return rc;
  rc = file.Write(bytes.data(), bytes.size());
  if (rc == dos::kOk) return rc;
  // How much of the new text reached the file is not known: all of the old
  // text goes back.
  if (file.Seek(offset) == dos::kOk) {
    (void)file.Write(old.data(), old.size());  // the first error tells
  }
  return rc;
}

}  // namespace common
