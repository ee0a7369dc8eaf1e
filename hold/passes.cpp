// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/passes.h"

#include "common/hold_area.h"
#include "common/part_file.h"
#include "common/plain_name.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "hold/decoder.h"
#include "hold/held_message.h"

namespace hold {

// Searches the part and mail directories by name pattern and hands the plain files found to the
// code that mends, collects, assembles or erases them. The passes are linked through the part
// directory: CollectParts fills it, AssembleFiles starts the decoder on the first parts in it, and
// EraseOldFiles clears out what is past the limit. MendTornParts has to run before them, so that
// the decoder does not work on a half-written part.
void MendTornParts(const HoldArea& area) {
  const std::string pattern =
      common::Cut(area.part_dir + "*" + std::string(common::kTornNoteSuffix));
  common::ForEachPlainFile(pattern, [&](const std::string& note) {
    const std::string name =
        note.substr(0, note.size() - common::kTornNoteSuffix.size());
    if (name.empty()) return;
    // Opening for appending mends the part under its lock.
    dos::File part;
    // With create_missing off, a note whose part is gone does not bring forth an empty part file.
    if (common::OpenForAppend(common::Cut(area.part_dir + name), &part,
                              /*create_missing=*/false, nullptr,
                              dos::Links::kRefuse) == dos::kOk) {
      (void)part.Close();  // nothing written
    }
  });
}

void CollectParts(const HoldArea& area, const std::optional<AgeRule>& age) {
  common::ForEachPlainFile(
      common::Cut(area.mail_dir + common::kWaitingHeldPattern),
      [&](const std::string& name) {
        ProcessHeldMessage(area, name, age ? &*age : nullptr);
      });
}

void AssembleFiles(const HoldArea& area, const std::string& decoder,
                   const std::string& saved_dir) {
  const std::string finished = WithoutBackslash(area.finished_dir);
  common::ForEachPlainFile(
      common::Cut(area.part_dir + common::kFirstPartPattern),
      [&](const std::string& name) {
        // The decoder is run from the finished directory. The old directory is restored inside the
        // loop, so each round starts from the same place.
        dos::Check(dos::ChangeDirectory(finished));
        DecodeFile(area, decoder, name);
        dos::Check(dos::ChangeDirectory(saved_dir));
      });
}

void EraseOldFiles(const HoldArea& area, const AgeRule& age) {
  const auto test_in_mail_dir = [&](const std::string& name) {
    (void)TestAge(area.mail_dir, name, age);  // reported there
  };
  common::ForEachPlainFile(
      common::Cut(area.mail_dir + common::kTakenHeldPattern), test_in_mail_dir);
  if (area.keeps_released) {
    common::ForEachPlainFile(
        common::Cut(area.mail_dir + common::kKeptHeldPattern),
        test_in_mail_dir);
  }
  // Only what the part-file rule names: nothing else a part store may hold
  // (the hold area's lock, a sysop's own files) goes by age.
  common::ForEachPlainFile(common::Cut(area.part_dir + common::kAnyPartPattern),
                           [&](const std::string& name) {
                             // The search pattern is wider than the rule, so the name is tested
                             // again before its age counts.
                             if (common::IsSevenPlusPartName(name)) {
                               (void)TestAge(area.part_dir, name, age);
                             }
                           });
}

}  // namespace hold
