// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace filter {

namespace {

// Only "R:" in capitals here: the reader keeps the rest of an "r:" line.
bool BeginsWithCapitalR(std::string_view line) {
  return line.size() >= 2 && line[0] == 'R' && line[1] == ':';
}

// Bytes readable past the data in the block buffer, for the line-end scan.
constexpr std::size_t kSlack = common::kLineEndSlack;

// Appends the `n` bytes at `p` to `line`. Kept out of line: inlined where
// the run is known to be short, the copy becomes a string instruction whose
// start-up costs more than the whole copy of a line by the C library's memcpy.
[[gnu::noinline]] void AppendRun(std::string* line, const char* p,
                                 std::size_t n) {
  line->append(p, n);
}

}  // namespace

std::string WorkingCopyName(std::string_view message_file) {
  // The extension of the file's own name goes, never a dot in a directory
  // name, so the copy stays beside the message.
  const std::size_t start =
      message_file.size() - dos::LastComponent(message_file).size();
  std::size_t dot = message_file.find('.', start);
  std::string_view extension = dot == std::string_view::npos
                                   ? std::string_view()
                                   : message_file.substr(dot);
  return std::string(message_file.substr(0, dot)) +
         (dos::EqualFold(extension, ".TEL") ? ".TE$" : ".TEL");
}

MessageReader::MessageReader(std::string message_file, ReaderOptions options)
    : message_file_(std::move(message_file)),
      working_copy_(WorkingCopyName(message_file_)),
      options_(options),
      block_size_(kBlockSize *
                  std::max<std::size_t>(options.blocks_per_read, 1)) {
  block_ = std::make_unique_for_overwrite<char[]>(block_size_ + kSlack);
}

MessageReader::~MessageReader() {
  if (!writing_) return;
  // The run ends with an error of its own; the unfinished copy goes.
  (void)output_->Close();
  (void)options_.effects->Erase(working_copy_, "");
}

void MessageReader::Open() {
  // The received message is only ever read: a missing message ends the run
  // before anything is touched.
  if (options_.text == nullptr) {
    dos::Check(source_.Open(message_file_, dos::Access::kRead));
  }
  if (options_.rewrite) {
    // A working copy left by a run that was cut short is an unfinished
    // rewrite, the message itself whole: the new copy takes its place. It
    // lies under the name this program gives it, so only that name is
    // looked at, never the whole directory of messages.
    dos::Check(options_.effects->CreateAsWritten(working_copy_, "", &output_));
    writing_ = true;
    out_buffer_ = std::make_unique_for_overwrite<char[]>(kOutputBuffer);
  }
  ReadBlock();
  first_block_.assign(block_.get(), std::min(count_, kBlockSize));
  first_read_length_ = full_ ? UINT64_MAX : count_;
}

void MessageReader::ReadBlock() {
  // The lines still to be written from the block go before it is read over.
  if (options_.rewrite) FlushSpan();
  std::size_t got = 0;
  if (options_.text != nullptr) {
    got = std::min(block_size_, options_.text->size() - text_at_);
    std::copy_n(options_.text->data() + text_at_, got, block_.get());
    text_at_ += got;
  } else {
    dos::Check(source_.Read(block_.get(), block_size_, &got));
  }
  count_ = got;
  // LineEndIn reads a little past the data; those bytes are set, though
  // they never change a line.
  std::memset(block_.get() + got, 0, kSlack);
  // Block by block, a read that ends on a block's end is followed by one
  // that finds nothing, and only that one ends the data.
  full_ = got > 0 && got % kBlockSize == 0;
  pos_ = 0;
}

std::string_view MessageReader::AssembleLine() {
  // Mostly nothing is carried over; a string swap costs more than a test.
  std::string* line = &line_;
  if (carry_.empty()) {
    line->clear();
  } else {
    line->swap(carry_);
    carry_.clear();
  }
  bool line_feed = false;
  while (line->size() < kTakeLimit && !line_feed) {
    if (!full_ && pos_ >= count_) break;
    // Take the run of plain bytes up to the next line end in one step.
    std::size_t room = kTakeLimit - line->size();
    const char* start = block_.get() + pos_;
    std::size_t avail = std::min(count_ - pos_, room);
    std::size_t n = common::LineEndIn<false>(start, avail);
    AppendRun(line, start, n);
    pos_ += n;
    if (n < avail) {
      // A line feed ends the line; a carriage return is simply dropped.
      line_feed = block_[pos_] == '\n';
      ++pos_;
      // The common CR LF in one step, as the next turn would take it.
      if (!line_feed && pos_ < count_ && block_[pos_] == '\n' &&
          line->size() < kTakeLimit) {
        line_feed = true;
        ++pos_;
      }
    }
    if (pos_ >= count_ && full_) ReadBlock();
  }
  return *line;
}

std::string_view MessageReader::FinishLine(std::string_view line) {
  if (options_.remove_bells && line.find('\a') != std::string_view::npos) {
    if (line.data() != line_.data()) line_.assign(line);
    line_.erase(std::remove(line_.begin(), line_.end(), '\a'), line_.end());
    line = line_;
  }
  if (line.size() > kLineWidth) {
    // Break at the last space within the first 80 characters; the space
    // itself goes. Without one, the line keeps its first 80 characters.
    const std::size_t space = line.rfind(' ', kLineWidth - 1);
    const std::size_t kept =
        space != std::string_view::npos ? space : kLineWidth;
    const std::string_view rest =
        line.substr(space != std::string_view::npos ? space + 1 : kLineWidth);
    line = line.substr(0, kept);
    // What was cut off a routing line, or off any line of a white-pages
    // message, is discarded.
    if (BeginsWithCapitalR(line) || options_.white_pages) return line;
    if (rest.data() + rest.size() == block_.get() + pos_) {
      // The rest lies in the block right before the bytes still to be
      // read: it is read again as the next line begins, as carried over it
      // would begin that line, without a copy.
      pos_ -= rest.size();
    } else {
      carry_.assign(rest);
    }
  }
  return line;
}

void MessageReader::WriteOtherLine(std::string_view line) {
  FlushSpan();
  if (InBlockWithCrLf(line)) {
    span_begin_ = line.data();
    span_end_ = line.data() + line.size() + 2;
    return;
  }
  if (out_used_ + line.size() + 2 > kOutputBuffer) {
    FlushOutput();
    // Lines of a message are short; a longer text goes out by itself.
    if (line.size() + 2 > kOutputBuffer) {
      dos::Check(output_->Write(line));
      dos::Check(output_->Write("\r\n"));
      return;
    }
  }
  char* out = out_buffer_.get() + out_used_;
  std::memcpy(out, line.data(), line.size());
  out[line.size()] = '\r';
  out[line.size() + 1] = '\n';
  out_used_ += line.size() + 2;
}

void MessageReader::FlushSpan() {
  if (span_begin_ == span_end_) return;
  const std::string_view span(
      span_begin_, static_cast<std::size_t>(span_end_ - span_begin_));
  span_begin_ = span_end_ = nullptr;
  // A long run is written where it lies; a short one joins the buffer, so
  // that a short message is still written in one go.
  if (span.size() >= kOutputBuffer / 4) {
    FlushOutput();
    dos::Check(output_->Write(span));
    return;
  }
  if (out_used_ + span.size() > kOutputBuffer) FlushOutput();
  std::memcpy(out_buffer_.get() + out_used_, span.data(), span.size());
  out_used_ += span.size();
}

void MessageReader::FlushOutput() {
  if (out_used_ == 0) return;
  dos::Check(output_->Write(std::string_view(out_buffer_.get(), out_used_)));
  out_used_ = 0;
}

void MessageReader::Close() {
  if (options_.rewrite) {
    FlushSpan();
    FlushOutput();
    dos::Check(output_->Commit());
    dos::Check(output_->Close());
  }
  if (options_.text == nullptr) dos::Check(source_.Close());
  if (options_.rewrite) {
    dos::Check(options_.effects->Replace(
        working_copy_, message_file_,
        "rewrite " + message_file_ + " through " + working_copy_));
    writing_ = false;
    rewritten_ = true;
  }
}

}  // namespace filter
