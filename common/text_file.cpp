// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_file.h"

#include <algorithm>
#include <cstring>

#include "common/line_end.h"
#include "common/short_string.h"
#include "dos/error.h"

namespace common {

namespace {

// How far back from the end the append rule looks for an end-of-file mark.
constexpr std::int64_t kEofMarkWindow = 128;

}  // namespace

bool TextReader::Fill() {
  if (pos_ < len_) return true;
  if (eof_) return false;
  std::size_t got = 0;
  dos::Check(file_.Read(buffer_, kBufferSize, &got));
  pos_ = 0;
  len_ = got;
  // File::Read delivers less than asked only at the end.
  if (got < kBufferSize) eof_ = true;
  return got > 0;
}

int TextReader::GetByte() {
  if (!Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

int TextReader::PeekByte() {
  if (!Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

bool TextReader::AtEnd() {
  int c = PeekByte();
  return c == -1 || c == kCtrlZ;
}

bool TextReader::ReadLine(std::string* line, std::size_t limit, LongLine mode) {
  line->clear();
  if (AtEnd()) return false;
  while (!AtEnd()) {
    // fgets stops once its buffer is full, before looking at the line end,
    // so a line end right after a full piece comes back as an empty line.
    if (mode == LongLine::kSplit && line->size() >= limit) break;
    // The run of plain bytes up to a line end or the end mark in one step.
    const char* run = buffer_ + pos_;
    const std::size_t avail = len_ - pos_;
    const std::size_t n = LineEndIn<true>(run, avail);
    if (n > 0) {
      const std::size_t room = limit - std::min(limit, line->size());
      // Split mode takes no more than fits; drop mode skips the rest.
      const std::size_t take = mode == LongLine::kSplit ? std::min(n, room) : n;
      line->append(run, std::min(take, room));
      pos_ += take;
      // Where the run stopped before its end, ran to the end of the buffer
      // or filled a piece, the loop looks again; else what follows is a
      // line end or the end mark, taken here.
      if (take < n || pos_ == len_ ||
          (mode == LongLine::kSplit && line->size() >= limit)) {
        continue;
      }
      if (buffer_[pos_] == kCtrlZ) break;
    }
    const int c = GetByte();
    if (c == '\n') break;
    if (c == '\r') {
      if (PeekByte() == '\n') (void)GetByte();  // the LF of a CR LF
      break;
    }
  }
  return true;
}

bool TextReader::ReadLine(std::string_view* line, std::string* scratch,
                          std::size_t limit, LongLine mode) {
  if (mode == LongLine::kDrop && Fill()) {
    const char* run = buffer_ + pos_;
    const std::size_t avail = len_ - pos_;
    const std::size_t n = LineEndIn<true>(run, avail);
    // The line ends in the buffer; after a CR, the byte that may be its LF
    // must lie there too, or be known not to come.
    if (n < avail && !(n == 0 && run[0] == kCtrlZ)) {
      std::size_t used = n;  // the end mark stays for AtEnd to see
      bool whole = true;
      if (run[n] == '\n') {
        used = n + 1;
      } else if (run[n] == '\r') {
        if (n + 1 < avail) {
          used = run[n + 1] == '\n' ? n + 2 : n + 1;
        } else {
          used = n + 1;
          whole = eof_;
        }
      }
      if (whole) {
        *line = std::string_view(run, std::min(n, limit));
        pos_ += used;
        return true;
      }
    }
  }
  const bool read = ReadLine(scratch, limit, mode);
  *line = *scratch;
  return read;
}

int AppendPoint(dos::File& file, std::int64_t* at, std::int64_t* size) {
  int rc = file.Size(size);
  if (rc == dos::kOk && *size == 0) {  // nothing to read: a new file
    *at = 0;
    return rc;
  }
  const std::int64_t start = std::max<std::int64_t>(0, *size - kEofMarkWindow);
  if (rc == dos::kOk) rc = file.Seek(start);
  char tail[kEofMarkWindow];
  std::size_t got = 0;
  while (rc == dos::kOk && got < sizeof tail) {
    std::size_t piece = 0;
    rc = file.Read(tail + got, sizeof tail - got, &piece);
    if (piece == 0) break;
    got += piece;
  }
  if (rc != dos::kOk) return rc;
  *size = start + static_cast<std::int64_t>(got);
  const char* mark = std::find(tail, tail + got, kCtrlZ);
  *at = mark != tail + got ? start + (mark - tail) : *size;
  return dos::kOk;
}

int MendTornText(dos::File& file) {
  std::string note;
  int rc = file.ReadNote(kTornNoteSuffix, &note);
  if (rc == dos::kFileNotFound) return dos::kOk;
  if (rc != dos::kOk) return rc;
  const std::size_t end = note.find_first_of("\r\n");
  const std::optional<std::int64_t> start =
      ParseInteger(std::string_view(note).substr(0, end));
  std::int64_t size = 0;
  rc = file.Size(&size);
  // A note that names no place cuts nothing; it is only taken away.
  if (rc == dos::kOk && start && *start >= 0 && *start < size) {
    rc = file.Truncate(*start);
  }
  return rc == dos::kOk ? file.EraseNote(kTornNoteSuffix) : rc;
}

int PrepareText(dos::File& file, std::int64_t* at) {
  int rc = MendTornText(file);
  if (rc != dos::kOk) return rc;
  std::int64_t size = 0;
  // Prepared through this handle already, and nothing written since by it
  // or by anyone else: the file ends where the rule left it. Applying the
  // rule again would cut at an earlier Ctrl-Z that the cut brought into the
  // last 128 bytes, and take away the text before the mark it cut at.
  if (file.prepared_size() >= 0) {
    rc = file.Size(&size);
    if (rc != dos::kOk) return rc;
    if (size == file.prepared_size()) {
      *at = size;
      return dos::kOk;
    }
  }
  rc = AppendPoint(file, at, &size);
  if (rc == dos::kOk && *at < size) rc = file.Truncate(*at);
  if (rc == dos::kOk) file.set_prepared_size(*at);
  return rc;
}

int OpenForAppend(const std::string& path, dos::File* file, bool create_missing,
                  bool* created, dos::Links links, std::int64_t* text_at) {
  int rc = file->OpenAppend(path, create_missing, created, links);
  if (rc != dos::kOk) return rc;
  rc = file->Lock();
  if (rc == dos::kOk) {
    std::int64_t point = 0;
    rc = PrepareText(*file, &point);
    if (text_at != nullptr) {
      *text_at = point;
    } else {
      // Where the text goes, for a caller that asks the position.
      if (rc == dos::kOk) rc = file->Seek(point);
      const int unlocked = file->Unlock();
      if (rc == dos::kOk) rc = unlocked;
    }
  }
  // The error that failed the open is the one to report, not the close's.
  if (rc != dos::kOk) (void)file->Close();
  return rc;
}

int AppendWhole(dos::File& file, std::string_view text) {
  int rc = file.Lock();
  if (rc != dos::kOk) return rc;
  // Where the text begins: the end of the file in append mode, where no
  // other run can add anything while the lock is held; the position of a
  // file written in place (the standard output); unknown on a pipe, which
  // cannot be cut back.
  std::int64_t start = -1;
  if (file.appending()) {
    rc = PrepareText(file, &start);
  } else if (file.Tell(&start) != dos::kOk) {
    start = -1;
  }
  if (rc == dos::kOk) rc = WriteOrCutBack(file, text, start);
  (void)file.Unlock();  // closing the file lets go as well
  return rc;
}

int WriteOrCutBack(dos::File& file, std::string_view text, std::int64_t start) {
  const int rc = file.Write(text.data(), text.size());
  // What the failed write left is taken back; a cut that fails too leaves
  // the write's error to tell.
  if (rc != dos::kOk && start >= 0) (void)file.Truncate(start);
  return rc;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t line_limit,
                                                      std::size_t max_lines) {
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) return std::nullopt;
  TextReader reader(file);
  std::vector<std::string> lines;
  std::string line;
  while ((max_lines == 0 || lines.size() < max_lines) &&
         reader.ReadLine(&line, line_limit, LongLine::kDrop)) {
    lines.push_back(line);
  }
  (void)file.Close();  // opened for reading only: nothing can be lost
  return lines;
}

int WriteLine(dos::File& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return file.Write(line);
}

}  // namespace common
