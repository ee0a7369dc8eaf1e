// SPDX-License-Identifier: GPL-3.0-or-later
// The directories of a run of the hold processor: the mail directory with
// its held messages, the part directory and the finished directory (the
// names they share with the release command are in common/hold_area.h);
// making them, and the texts that head a run.
#ifndef HOLD_DIRECTORIES_H_
#define HOLD_DIRECTORIES_H_

#include <string>

#include "common/host.h"
#include "dos/file.h"

namespace hold {

struct HoldArea {
  // Every path ends in a backslash, as in common::Host. A BBS home given
  // relative (FBB=FBB) is anchored at the directory the run started in, so
  // that the paths hold while the decoder runs in the finished directory.
  std::string home;          // the BBS home
  std::string mail_dir;      // held messages
  std::string part_dir;      // collected parts
  std::string finished_dir;  // assembled files
  std::string result_file;   // named in the decoder's command tail
  // The two directories as the error lines name them.
  std::string part_dir_shown;
  // The mail directory and the home as the console names them.
  std::string mail_dir_shown;
  std::string home_shown;
  std::string finished_dir_shown;
  std::string result_file_shown;
  common::HeldLayout held;  // how the held messages are laid out
  common::HostKind kind = common::HostKind::kDos;  // how paths are shown
  // Released held messages kept by the release command, which the age pass
  // erases like the processed ones.
  bool keeps_released = false;
};

// The area of `host`; a relative path is taken below `start_dir` (the
// current directory in DOS form, "C:\WORK").
HoldArea MakeHoldArea(const common::Host& host,
                      const std::string& start_dir = "");

// `dir` without its trailing backslash: the form ChangeDirectory and
// MakeDirectory take.
std::string WithoutBackslash(const std::string& dir);

// The banner line that heads the usage text and the directory errors.
void WriteBanner();
// The usage text, written when the age limit is missing.
void WriteUsage();

// Makes sure the part directory and the finished directory exist, creating
// what is missing. When one can be neither entered nor created, writes the
// banner and its error line and returns false. Leaves the current directory
// changed: the caller restores it.
bool PrepareHoldArea(const HoldArea& area);

// Takes the hold area's lock into `lock` for the rest of the run, waiting
// a bounded time for another run (dos::LockFile). When it cannot be had,
// writes one console line and returns false: the run changes nothing.
bool TakeHoldArea(const HoldArea& area, dos::LockFile& lock);

}  // namespace hold

#endif  // HOLD_DIRECTORIES_H_
