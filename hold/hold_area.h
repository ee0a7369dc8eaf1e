// The hold area of the BBS: the mail directory with its held messages, the
// part directory and the finished directory.
#ifndef HOLD_HOLD_AREA_H_
#define HOLD_HOLD_AREA_H_

#include <string>

#include "common/host.h"

namespace hold {

struct HoldArea {
  std::string home;          // the BBS home, ends in a backslash
  std::string mail_dir;      // held messages, ends in a backslash
  std::string part_dir;      // collected parts, ends in a backslash
  std::string finished_dir;  // assembled files, no backslash at the end
  std::string result_file;   // named in the decoder's command tail
  // The two directories as the error lines name them.
  std::string part_dir_shown;
  std::string finished_dir_shown;
  common::HeldLayout held;  // how the held messages are laid out
  // Released held messages kept by the release command, which the age pass
  // erases like the processed ones.
  bool keeps_released = false;
};

HoldArea MakeHoldArea(const common::Host& host);

// The banner line that heads the usage text and the directory errors.
void WriteBanner();
// The usage text, written when the age limit is missing.
void WriteUsage();

// Makes sure the part directory and the finished directory exist, creating
// what is missing. When one can be neither entered nor created, writes the
// banner and its error line and returns false. Leaves the current directory
// changed: the caller restores it.
bool PrepareHoldArea(const HoldArea& area);

}  // namespace hold

#endif  // HOLD_HOLD_AREA_H_
