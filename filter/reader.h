// The message text reader: the message file read in blocks of 5120 bytes and
// cut into lines of at most 80 characters, with long lines broken at a
// space. With the rewrite on, the received text is read from a ".TEL" copy and
// the message is written anew under its own name.
#ifndef FILTER_READER_H_
#define FILTER_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/file.h"

namespace filter {

constexpr std::size_t kBlockSize = 5120;
constexpr std::size_t kLineWidth = 80;

struct ReaderOptions {
  bool rewrite = false;       // work through a ".TEL" copy
  bool remove_bells = false;  // drop BEL characters from every line
  bool white_pages = false;   // the addressee is "WP": never carry over
};

// The working-copy name: the message path with the extension of its last
// component replaced by ".TEL" (C:\FBB\MAIL\M123.TMP gives
// C:\FBB\MAIL\M123.TEL).
std::string WorkingCopyName(std::string_view message_file);

class MessageReader {
 public:
  MessageReader(std::string message_file, ReaderOptions options);
  // Puts the received message back when the run ends before Close.
  ~MessageReader();

  // Opens the source (and the output) and reads the first block. Fatal
  // errors are thrown as dos::Fatal.
  void Open();
  // The first block as read, for the release-marker test.
  std::string_view FirstBlock() const { return first_block_; }

  // The next line, at most 80 characters (see the line rules in reader.cpp).
  // Never fails once the message is open.
  void ReadLine(std::string* line);
  // True while unread bytes remain, or text is still carried over from the
  // previous line.
  bool MoreData() const;

  // Appends the line and CR LF to the rewritten message.
  void WriteLine(std::string_view line);

  // Closes the output, closes the source and erases the working copy.
  void Close();
  // After a fatal error: when the received text exists only as the working
  // copy, puts it back under the message's own name. Errors are ignored.
  void RestoreMessage();

 private:
  void ReadBlock();

  std::string message_file_;
  std::string working_copy_;
  ReaderOptions options_;
  dos::File source_;
  dos::File output_;
  std::array<char, kBlockSize> block_;
  std::size_t count_ = 0;  // bytes the last read delivered
  std::size_t pos_ = 0;    // next byte, 0-based
  bool full_ = false;      // the last read delivered a whole block
  std::string carry_;
  std::string first_block_;
  std::string out_buffer_;
  bool renamed_ = false;   // the received text lives under the copy's name
  bool finished_ = false;  // the rewritten message is complete
};

}  // namespace filter

#endif  // FILTER_READER_H_
