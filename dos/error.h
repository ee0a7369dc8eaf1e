// SPDX-License-Identifier: GPL-3.0-or-later
// DOS error numbers and the one table that maps host errors onto them.
#ifndef DOS_ERROR_H_
#define DOS_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace dos {

// DOS error numbers as the programs see them. 0 means success.
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotSameDevice = 17;
constexpr int kNoMoreFiles = 18;
constexpr int kLockViolation = 33;
constexpr int kFileExists = 80;
constexpr int kReadError = 100;
constexpr int kWriteError = 101;  // also: disk full
constexpr int kFileNotOpen = 103;
// Critical device errors: 150 plus the device's error code.
constexpr int kWriteProtected = 150;
constexpr int kDriveNotReady = 152;
constexpr int kGeneralFailure = 162;

// Maps a host errno value onto a DOS error number. `fallback` is returned for
// host errors that have no DOS counterpart (callers pass kReadError or
// kWriteError for I/O, kAccessDenied elsewhere). A device's I/O error is a
// read error wherever the fallback is not kWriteError.
[[nodiscard]] int FromErrno(int host_errno, int fallback);

// A file error that the programs treat as fatal. Thrown below the run
// function and caught there, where it becomes "Runtime error NNN".
class Fatal : public std::runtime_error {
 public:
  explicit Fatal(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// Throws Fatal when `code` is not kOk.
inline void Check(int code) {
  if (code != kOk) throw Fatal(code);
}

// The text "Runtime error NNN", the number written with three digits.
std::string RuntimeErrorLine(int code);

// Notes the file operation that failed with `code`, in the sysop's words
// ("open", "write to"), and the host path it failed on: the last one noted
// is told after "Runtime error NNN" when its error is the run's.
void NoteFailure(int code, const char* what, std::string_view host_path);
// The same for a DOS path, taken to its host path only when it is told: a
// failed open that a run expects (a list it may not have) costs no second
// look at the directories.
void NoteFailureAt(int code, const char* what, std::string_view dos_path);

// Writes the console line RuntimeErrorLine(code), followed, when the last
// failure noted ended with `code`, by what failed and on which host path
// ("Runtime error 002: cannot open /srv/bbs/FBB/system/dirmes.sys"), and
// returns `code`, which the run function returns as the exit code.
[[nodiscard]] int RuntimeErrorExit(int code);

}  // namespace dos

#endif  // DOS_ERROR_H_
