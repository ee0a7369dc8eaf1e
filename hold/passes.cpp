#include "hold/passes.h"

#include <functional>

#include "common/hold_area.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "hold/decoder.h"
#include "hold/held_message.h"
#include "hold/old_files.h"

namespace hold {

namespace {

// Calls `visit` with the name of every file that matches `pattern` when the
// search starts, in directory order; a file renamed or erased on the way is
// not met again. A search that finds nothing does nothing.
void ForEachFile(const std::string& pattern,
                 const std::function<void(const std::string&)>& visit) {
  dos::Finder finder;
  for (int rc = finder.First(pattern, dos::kAttrFiles); rc == dos::kOk;
       rc = finder.Next()) {
    visit(finder.entry().name);
  }
}

}  // namespace

void CollectParts(const HoldArea& area) {
  ForEachFile(common::Cut(area.mail_dir + "*.hld"),
              [&](const std::string& name) { ProcessHeldMessage(area, name); });
}

void AssembleFiles(const HoldArea& area, const std::string& decoder,
                   const std::string& saved_dir) {
  ForEachFile(common::Cut(area.part_dir + "*.p01"),
              [&](const std::string& name) {
                dos::Check(dos::ChangeDirectory(area.finished_dir));
                DecodeFile(area, decoder, name);
                dos::Check(dos::ChangeDirectory(saved_dir));
              });
}

void EraseOldFiles(const HoldArea& area, std::int64_t now,
                   std::int64_t limit_days) {
  const auto test_in_mail_dir = [&](const std::string& name) {
    TestAge(area.mail_dir, name, now, limit_days);
  };
  ForEachFile(common::Cut(area.mail_dir + "*.H7P"), test_in_mail_dir);
  if (area.keeps_released) {
    ForEachFile(common::Cut(area.mail_dir + common::kKeptHeldPattern),
                test_in_mail_dir);
  }
  ForEachFile(common::Cut(area.part_dir + "*.P*"),
              [&](const std::string& name) {
                TestAge(area.part_dir, name, now, limit_days);
              });
}

}  // namespace hold
