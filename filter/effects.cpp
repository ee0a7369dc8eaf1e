// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/effects.h"

#include <optional>
#include <utility>

#include "common/piece_writer.h"
#include "common/record_patch.h"
#include "common/text_file.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"

namespace filter {

namespace {

// Carries out a filter run's changes on real files and on the console. RealEffects hands out one
// shared Real; each of its opening methods opens a local dos::File and passes the result to
// Opened, which moves the file into a FileOutput on success. The caller owns that FileOutput and
// writes through it, in single calls or as a text in pieces: BeginText, TextLine, then EndText or
// AbandonText. DOS error codes go back to the caller unchanged.
class FileOutput : public Output {
 public:
  explicit FileOutput(dos::File file) : file_(std::move(file)) {}

  int Write(std::string_view bytes) override {
    return file_.Write(bytes.data(), bytes.size());
  }
  int WriteLine(std::string_view text) override {
    return common::WriteLine(file_, text);
  }
  int AppendWhole(std::string_view text) override {
    return common::AppendWhole(file_, text);
  }
  int WriteMessage(const common::ImportHeader& header,
                   const std::vector<std::string>& lines) override {
    common::ImportWriter out(file_);
    int rc = out.Header(header);
    for (const std::string& line : lines) {
      // Tested before each line, so nothing follows a failed header or line. A failure on the last
      // line leaves the loop and is returned below without End.
      if (rc != dos::kOk) return rc;
      rc = out.Line(line);
    }
    return rc == dos::kOk ? out.End() : rc;
  }
  int BeginText(bool) override {
    writer_.emplace(file_);
    return writer_->Begin();
  }
  // Uses writer_ without a test, so it may be called only after BeginText and before EndText or
  // AbandonText.
  int TextLine(std::string_view text) override { return writer_->Line(text); }
  int EndText() override {
    const int rc = writer_->Flush();
    // Dropped whether Flush worked or not, so an AbandonText after a failed EndText finds no
    // writer and does nothing.
    writer_.reset();
    return rc;
  }
  void AbandonText() override {
    if (writer_) writer_->CutBack();
    writer_.reset();
  }
  int Tell(std::int64_t* offset) override { return file_.Tell(offset); }
  int Size(std::int64_t* size) override { return file_.Size(size); }
  int Commit() override { return file_.Commit(); }
  int Close() override { return file_.Close(); }

 private:
  // Declared before writer_, which is built on it, so the writer is destroyed first.
  dos::File file_;
  std::optional<common::PieceWriter> writer_;  // between BeginText and EndText
};

// Runs after the opening call in its argument list, so `file` is already open when rc is kOk. On
// an error *out is left as it was.
int Opened(int rc, dos::File& file, std::unique_ptr<Output>* out) {
  if (rc == dos::kOk) *out = std::make_unique<FileOutput>(std::move(file));
  return rc;
}

class Real : public Effects {
 public:
  int OpenForAppend(const std::string& path, bool create_missing,
                    dos::Links links, const std::string&,
                    std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(
        common::OpenForAppend(path, &file, create_missing, nullptr, links),
        file, out);
  }
  int OpenAppend(const std::string& path, bool create, const std::string&,
                 std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(file.OpenAppend(path, create, nullptr), file, out);
  }
  int Create(const std::string& path, const std::string&,
             std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(file.Create(path), file, out);
  }
  int CreateAsWritten(const std::string& path, const std::string&,
                      std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(file.CreateAsWritten(path), file, out);
  }
  int CreateNew(const std::string& path, const std::string&,
                std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(file.CreateNew(path), file, out);
  }
  int OpenStandardOutput(const std::string&,
                         std::unique_ptr<Output>* out) override {
    dos::File file;
    return Opened(file.OpenStandardOutput(), file, out);
  }
  int PatchRecord(dos::File& file, const std::string&, std::int64_t offset,
                  std::string_view bytes, std::string_view old,
                  const std::string&) override {
    return common::PatchRecord(file, offset, bytes, old);
  }
  int Replace(const std::string& from, const std::string& to,
              const std::string&) override {
    return dos::Replace(from, to);
  }
  int Erase(const std::string& path, const std::string&) override {
    return dos::Erase(path);
  }
  int TakeLock(dos::LockFile& lock, const std::string& path) override {
    return lock.Take(path);
  }
  void Tone(int frequency_hz, int duration_ms) override {
    dos::Tone(frequency_hz, duration_ms);
  }
};

}  // namespace

Effects& RealEffects() {
  // Built at the first call and kept until the program ends. Real holds no data, so callers can
  // share the one object.
  static Real real;
  return real;
}

}  // namespace filter
