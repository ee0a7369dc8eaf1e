// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/finished_files.h"

#include "common/hold_area.h"
#include "common/plain_name.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "release/failure.h"

namespace release {

std::vector<std::string> FinishedFiles(const common::Host& host) {
  // A link that another user could have planted would offer that user's
  // files, and a kill would delete them.
  for (const std::string* dir : {&host.part_dir, &host.finished_dir}) {
    const int rc = dos::CheckTrustedDirectory(*dir);
    if (rc == dos::kAccessDenied) throw Failure("use", *dir, rc);
  }
  return common::PlainFiles(
      common::Cut(host.finished_dir + common::kFinishedPattern));
}

std::optional<std::string> FinishedFileAt(const common::Host& host,
                                          int position) {
  if (position < 0) return std::nullopt;
  const std::vector<std::string> names = FinishedFiles(host);
  if (static_cast<std::size_t>(position) >= names.size()) return std::nullopt;
  return names[position];
}

std::vector<std::string> TakenHeldMessages(const common::Host& host) {
  const std::string pattern =
      common::Cut(host.mail_dir + common::kTakenHeldPattern);
  int error = dos::kOk;
  std::vector<std::string> names = common::PlainFiles(pattern, &error);
  // A held message missed here would stay held once its file is gone, with
  // nothing left to release it: the step stops instead.
  CheckStep(error, "read", pattern);
  return names;
}

}  // namespace release
