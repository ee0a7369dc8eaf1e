// SPDX-License-Identifier: GPL-3.0-or-later
// The message text reader: the message file read in blocks of 5120 bytes and
// cut into lines of at most 80 characters, with long lines broken at a
// space. With the rewrite on, the rewritten message is written into a ".TEL"
// working copy beside it, which takes the place of the received message in
// one step when it is complete: whenever the run ends, even killed, the
// message's own name holds either the received text, whole, or the whole
// rewritten text, and the file keeps its name as it stands on the disk.
#ifndef FILTER_READER_H_
#define FILTER_READER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_end.h"
#include "dos/file.h"
#include "filter/effects.h"

namespace filter {

constexpr std::size_t kBlockSize = 5120;
constexpr std::size_t kLineWidth = 80;
// Bytes taken for one line before it is broken; two more than the width, so
// that a line of exactly 80 characters and its line end fit.
constexpr std::size_t kTakeLimit = 82;

struct ReaderOptions {
  bool rewrite = false;       // work through a ".TEL" copy
  bool remove_bells = false;  // drop BEL characters from every line
  bool white_pages = false;   // the addressee is "WP": never carry over
  // Blocks read in one call; the lines are the same whatever the number.
  std::size_t blocks_per_read = 13;
  // Through which the working copy is made, written and put in place.
  Effects* effects = &RealEffects();
  // The text to read in place of the message file (a held message that the
  // explain mode reads from its held copy); the file is then not opened.
  const std::string* text = nullptr;
};

// The working-copy name: the message path with the extension of its last
// component replaced by ".TEL" (C:\FBB\MAIL\M123.TMP gives
// C:\FBB\MAIL\M123.TEL). A message whose own extension is already .TEL
// (in any letter case) gets ".TE$" instead, so that the copy is never the
// message itself.
std::string WorkingCopyName(std::string_view message_file);

class MessageReader {
 public:
  MessageReader(std::string message_file, ReaderOptions options);
  // A run that ends before Close leaves the received message as it was and
  // erases the unfinished working copy.
  ~MessageReader();

  // Opens the source (and the output) and reads the first block. Fatal
  // errors are thrown as dos::Fatal.
  void Open();
  // The first block as read, for the release-marker test.
  std::string_view FirstBlock() const { return first_block_; }
  // The message's length as the first read tells it: its bytes where that
  // read reached the end, else UINT64_MAX (longer than one read).
  std::uint64_t LengthFromFirstRead() const { return first_read_length_; }

  // The next line, at most 80 characters (see the line rules in reader.cpp).
  // Never fails once the message is open. A line that lies whole in the
  // block read is handed out where it lies, without a copy: the view holds
  // until the next NextLine, ReadLine or Close.
  std::string_view NextLine() {
    // Mostly the whole line lies in the block, ended by LF or CR LF: it is
    // handed out where it lies. A line that ends on the block's end goes the
    // long way, since the next read must not come before the line is done.
    if (carry_.empty() && pos_ < count_) {
      const char* start = block_.get() + pos_;
      const std::size_t avail = std::min(count_ - pos_, kTakeLimit);
      const std::size_t n = common::LineEndIn<false>(start, avail);
      if (n < avail) {
        std::size_t next = pos_ + n + 1;
        const bool line_feed =
            start[n] == '\n' || (next < count_ && block_[next++] == '\n');
        if (line_feed && (next < count_ || !full_)) {
          pos_ = next;
          // Nothing is carried over from a line that is not broken.
          if (n <= kLineWidth && !options_.remove_bells) return {start, n};
          return FinishLine(std::string_view(start, n));
        }
      } else if (n == kTakeLimit && pos_ + n < count_) {
        // A long line, its first piece in the block with more after it:
        // taken where it lies, as AssembleLine would take it.
        pos_ += n;
        return FinishLine(std::string_view(start, n));
      }
    }
    return FinishLine(AssembleLine());
  }
  // The same line, copied, for a caller that keeps it.
  void ReadLine(std::string* line) { line->assign(NextLine()); }
  // True while unread bytes remain, or text is still carried over from the
  // previous line.
  bool MoreData() const { return full_ || pos_ < count_ || !carry_.empty(); }
  // The rewritten message is in place of the message file (Close).
  bool rewritten() const { return rewritten_; }

  // Appends the line and CR LF to the rewritten message; nothing without the
  // rewrite. A run of lines that stand in the block as they are written,
  // each ended by CR LF, goes out from the block itself; other lines are
  // gathered in a buffer. Both reach the working copy in big writes.
  void WriteLine(std::string_view line) {
    if (!options_.rewrite) return;
    if (line.data() == span_end_ && InBlockWithCrLf(line)) {
      span_end_ += line.size() + 2;
      return;
    }
    WriteOtherLine(line);
  }

  // Closes the source; with the rewrite, writes the rest of the output
  // through to the disk and puts it in the place of the received message.
  void Close();

 private:
  void ReadBlock();
  void FlushOutput();
  void FlushSpan();
  void WriteOtherLine(std::string_view line);
  // The line lies in the block, followed there by CR LF.
  bool InBlockWithCrLf(std::string_view line) const {
    const auto at = reinterpret_cast<std::uintptr_t>(line.data());
    const auto block = reinterpret_cast<std::uintptr_t>(block_.get());
    if (at < block || at - block + line.size() + 2 > count_) return false;
    const char* end = line.data() + line.size();
    return end[0] == '\r' && end[1] == '\n';
  }
  // The line put together in line_, across block ends, a lone CR or text
  // carried over.
  std::string_view AssembleLine();
  // The rules applied to every line taken: bells, the break of a long line.
  // Nothing is carried over when it is called: the line took it.
  std::string_view FinishLine(std::string_view line);

  std::string message_file_;
  std::string working_copy_;
  ReaderOptions options_;
  dos::File source_;
  std::unique_ptr<Output> output_;
  // Several blocks are read at once, to save calls; the lines come out as
  // block by block. Left unset until read into: a short message touches no
  // more of it than it fills.
  std::unique_ptr<char[]> block_;
  std::size_t block_size_ = 0;  // bytes read at once
  std::size_t count_ = 0;       // bytes the last read delivered
  std::size_t pos_ = 0;         // next byte, 0-based
  bool full_ = false;           // the last block read was a whole one
  std::uint64_t first_read_length_ = 0;
  std::size_t text_at_ = 0;  // in options_.text, when given
  std::string carry_;
  std::string line_;  // a line that is not handed out in the block
  std::string first_block_;
  // The rewritten lines gathered for one big write, set when the working
  // copy is made.
  static constexpr std::size_t kOutputBuffer = 65536;
  std::unique_ptr<char[]> out_buffer_;
  std::size_t out_used_ = 0;
  // The run of lines still to be written from the block, after the buffer.
  const char* span_begin_ = nullptr;
  const char* span_end_ = nullptr;
  bool writing_ = false;  // the working copy exists and is not yet in place
  bool rewritten_ = false;
};

}  // namespace filter

#endif  // FILTER_READER_H_
