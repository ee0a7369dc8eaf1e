// SPDX-License-Identifier: GPL-3.0-or-later
// Reading text files: lines end at CR LF, LF or a lone CR; the text ends at
// the physical end of the file or at a Ctrl-Z byte.
#ifndef COMMON_TEXT_FILE_H_
#define COMMON_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_end.h"
#include "dos/file.h"

namespace common {

constexpr char kCtrlZ = 26;

// What happens to the characters of a line beyond its limit.
enum class LongLine {
  kDrop,   // the line keeps its first characters, the rest is skipped
  kSplit,  // the rest is delivered as the next line (C's fgets)
};

class TextReader {
 public:
  // Reads from `file`, which must stay open while the reader is used; reading
  // starts at the file's current position.
  explicit TextReader(dos::File& file) : file_(file) {}

  // Reads the next line into `*line` without its line end. Returns false at
  // the end of the text (nothing more to deliver). A read error is thrown as
  // dos::Fatal.
  bool ReadLine(std::string* line, std::size_t limit, LongLine mode);
  // The same for a caller that only looks at the line: `*line` shows it in
  // the reader's buffer where the whole line and its end lie there, else in
  // `*scratch`, which the line is read into. Valid until the next read.
  bool ReadLine(std::string_view* line, std::string* scratch, std::size_t limit,
                LongLine mode);
  // One byte as it stands, or -1 at the physical end of the file. Ctrl-Z and
  // line ends are not interpreted.
  [[nodiscard]] int GetByte();
  // The next byte without taking it, or -1.
  [[nodiscard]] int PeekByte();
  // True when no more text can be read (physical end or Ctrl-Z).
  bool AtEnd();

 private:
  bool Fill();

  dos::File& file_;
  // The line-end scan reads past the bytes read: set once, they never
  // change a line.
  static constexpr std::size_t kBufferSize = 4096;
  char buffer_[kBufferSize + kLineEndSlack] = {};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool eof_ = false;
};

// Every line of the text file at `path` as TextReader reads it: each line
// keeps its first `line_limit` characters (LongLine::kDrop), and at most
// `max_lines` lines are read (all of them with 0). Nothing when the file
// cannot be opened, so that a caller can tell a missing file from an empty
// one. A read error is thrown as dos::Fatal.
std::optional<std::vector<std::string>> ReadTextLines(
    const std::string& path, std::size_t line_limit, std::size_t max_lines = 0);

// Opens a text file for appending: when one of its last 128 bytes is a
// Ctrl-Z, the file is first cut at the first such byte, so new text follows
// the old text directly. Every write lands at the end of the file, so runs
// appending at once never write over each other; the cut is made holding the
// file's lock (dos::File::Lock), so it never takes away what another run
// appended meanwhile, and so is the mend of a text a killed run left half
// written (MendTornText). A missing file (error 2) is created when
// `create_missing` is set, never truncating one that another run created a
// moment before; `*created` tells whether this call made it. Returns the DOS
// error of the open, or of the create when one was tried.
// With `text_at`, for a text that is written next: the file is left locked,
// the rule applied and a torn text mended, and `*text_at` is where the text
// begins, so that the writer need not take the lock and apply the rule again
// (PieceWriter, given `*text_at`). The lock goes when the writer ends the
// text, or with the file's close.
[[nodiscard]] int OpenForAppend(const std::string& path, dos::File* file,
                                bool create_missing, bool* created = nullptr,
                                dos::Links links = dos::Links::kFollow,
                                std::int64_t* text_at = nullptr);

// Appends `text` whole to a file opened with OpenForAppend, in one write,
// holding the file's lock: the Ctrl-Z rule is applied again first where the
// file has changed since the open (another program may have ended the text
// meanwhile), and a write that fails or falls short cuts the file back to
// where this text began, so that no torn line is left for the next message
// or part to run into. Only this text is taken back: another of the suite's
// runs appends under the same lock, so nothing of its text lies behind ours
// when the cut is made. Returns the DOS error of the write, or of the lock.
[[nodiscard]] int AppendWhole(dos::File& file, std::string_view text);

// The note that a text appended in pieces (PieceWriter) keeps beside its
// file while it is under way: where the text began. A run killed between two
// pieces leaves it, and the next run that takes the file's lock cuts the file
// back to that point, so that the file holds either the whole text or none of
// it.
constexpr std::string_view kTornNoteSuffix = ".CUT";

// Undoes what a run killed part way through a text in pieces left: when the
// file has a note (kTornNoteSuffix), cuts it back to where the note says that
// text began and erases the note. To be called holding the file's lock;
// OpenForAppend, AppendWhole and PieceWriter do. Returns the DOS error.
[[nodiscard]] int MendTornText(dos::File& file);

// The rules of OpenForAppend on an open file, to be called holding its lock:
// mends a torn text (MendTornText), cuts the file at the first Ctrl-Z of
// its last 128 bytes, and gives where a new text begins, the file's end now.
// The rule is applied once to what it finds: a file this handle prepared,
// with nothing written to it since (dos::File::prepared_size), is left as
// it stands. The position is left as it is: in append mode every write goes
// to the end.
[[nodiscard]] int PrepareText(dos::File& file, std::int64_t* at);

// Writes `text`, which begins at `start` of the file (-1: unknown); a write
// that fails or falls short cuts the file back to `start`.
[[nodiscard]] int WriteOrCutBack(dos::File& file, std::string_view text,
                                 std::int64_t start);

// The append rule's answer for an open file: where new text goes (`*at`,
// the first Ctrl-Z among the last 128 bytes, or the end) and the file's size
// now. Reads only; a change of size is the cut OpenForAppend makes.
[[nodiscard]] int AppendPoint(dos::File& file, std::int64_t* at,
                              std::int64_t* size);

// Writes `text` and CR LF.
[[nodiscard]] int WriteLine(dos::File& file, std::string_view text);

}  // namespace common

#endif  // COMMON_TEXT_FILE_H_
