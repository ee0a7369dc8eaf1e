// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/recording_effects.h"

#include <utility>

#include "common/import_message.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"
#include "dos/probe.h"

namespace filter {

namespace {

// The key of files_: two spellings that resolve to one host path share one state.
std::string HostName(const std::string& path) {
  return dos::Resolve(path).path;
}

}  // namespace

// What reaches an output goes into its recorded change.
class RecordingOutput : public Output {
 public:
  // `file`: the state of the file written to, null for standard output;
  // looked up once, not for every write.
  RecordingOutput(RecordingEffects& owner, std::size_t index,
                  RecordingEffects::FileState* file, std::int64_t start)
      : owner_(owner), index_(index), file_(file), position_(start) {}

  int Write(std::string_view bytes) override {
    if (bytes.empty()) return dos::kOk;
    Touch();
    Advance(bytes.size());
    // Lines as they would stand in the file; a piece without its line end
    // is continued by the next write.
    std::vector<std::string>& lines = change().lines;
    while (!bytes.empty()) {
      if (!open_line_) lines.emplace_back();
      const std::size_t end = bytes.find("\r\n");
      lines.back().append(bytes.substr(0, end));
      open_line_ = end == std::string_view::npos;
      bytes.remove_prefix(open_line_ ? bytes.size() : end + 2);
    }
    return dos::kOk;
  }
  int WriteLine(std::string_view text) override {
    Touch();
    Advance(text.size() + 2);
    change().lines.emplace_back(text);
    open_line_ = false;
    return dos::kOk;
  }
  int AppendWhole(std::string_view text) override { return Write(text); }
  int WriteMessage(const common::ImportHeader& header,
                   const std::vector<std::string>& lines) override {
    Touch();
    RecordedChange& c = change();
    c.messages = true;
    struct Recorded {
      std::vector<std::string>& lines;
      int Line(std::string_view line) {
        lines.emplace_back(line);
        return dos::kOk;
      }
    } recorded{c.lines};
    const std::size_t first = c.lines.size();
    common::ImportLines<Recorded> message(recorded);
    (void)message.Header(header);  // recorded: kOk
    for (const std::string& line : lines) (void)message.Line(line);
    const int rc = message.End();
    std::size_t bytes = 0;
    for (std::size_t i = first; i < c.lines.size(); ++i) {
      bytes += c.lines[i].size() + 2;
    }
    Advance(bytes);
    return rc;
  }
  int BeginText(bool message) override {
    Touch();
    change().messages = message;
    return dos::kOk;
  }
  int TextLine(std::string_view text) override { return WriteLine(text); }
  int EndText() override { return dos::kOk; }
  void AbandonText() override {}
  int Tell(std::int64_t* offset) override {
    *offset = position_;
    return dos::kOk;
  }
  int Size(std::int64_t* size) override { return Tell(size); }
  int Commit() override { return dos::kOk; }
  int Close() override { return dos::kOk; }

 private:
  RecordedChange& change() { return owner_.changes_[index_]; }
  void Advance(std::size_t bytes) {
    position_ += static_cast<std::int64_t>(bytes);
    if (file_ != nullptr && position_ > file_->made_size) {
      file_->made_size = position_;
    }
  }
  void Touch() {
    if (file_ != nullptr) file_->written = true;
  }

  RecordingEffects& owner_;
  std::size_t index_;
  RecordingEffects::FileState* file_;
  std::int64_t position_;  // where the next write would land
  bool open_line_ = false;
};

std::vector<std::string> RecordingEffects::ChangedFiles() const {
  std::vector<std::string> changed;
  for (const auto& [host, file] : files_) {
    // The first test finds files made or erased, the second those still there and written. A file
    // made and erased in the same run has existed and exists both false, and is left out even
    // though written is true.
    if (file.existed != file.exists || (file.exists && file.written)) {
      changed.push_back(host);
    }
  }
  return changed;
}

RecordingEffects::FileState& RecordingEffects::State(const std::string& path) {
  const std::string host = HostName(path);
  auto it = files_.find(host);
  if (it != files_.end()) return it->second;
  std::uint8_t attributes;
  // Any error here counts as "not there". Both flags start from this one answer; only exists moves
  // later.
  const bool existed = dos::GetAttributes(path, &attributes) == dos::kOk;
  return files_[host] = {existed, existed, false};
}

std::size_t RecordingEffects::Record(const std::string& what,
                                     const std::string& path) {
  changes_.push_back({what, path, {}, false});
  return changes_.size() - 1;
}

void RecordingEffects::Changed(const std::string& path) {
  State(path).written = true;
}

bool RecordingEffects::OpenMade(const std::string& path,
                                const std::string& what,
                                std::unique_ptr<Output>* out) {
  const FileState& file = State(path);
  // A file the run made exists only in the record: the real run's open
  // finds it and appends to it, as a second report after the first does.
  if (file.existed || !file.exists) return false;
  (void)Opened(what, path, out, file.made_size);  // kOk
  return true;
}

int RecordingEffects::Opened(const std::string& what, const std::string& path,
                             std::unique_ptr<Output>* out, std::int64_t start) {
  const std::size_t index = Record(what, path);
  changes_[index].opened = true;
  // The map's entries stay where they are as others are added.
  FileState* file = path.empty() ? nullptr : &State(path);
  *out = std::make_unique<RecordingOutput>(*this, index, file, start);
  return dos::kOk;
}

int RecordingEffects::OpenForAppend(const std::string& path,
                                    bool create_missing, dos::Links links,
                                    const std::string& what,
                                    std::unique_ptr<Output>* out) {
  if (OpenMade(path, what, out)) return dos::kOk;
  // The open of a real run, which changes nothing as long as it makes
  // nothing.
  dos::File file;
  int rc = file.OpenAppend(path, /*create=*/false, nullptr, links);
  if (rc == dos::kFileNotFound && create_missing) {
    return CreateNew(path, what, out);
  }
  if (rc != dos::kOk) return rc;
  std::int64_t at = 0;
  std::int64_t size = 0;
  rc = common::AppendPoint(file, &at, &size);
  (void)file.Close();  // nothing was written to it
  if (rc != dos::kOk) return rc;
  // The append rule cuts the file at its end-of-file mark.
  if (at < size) Changed(path);
  return Opened(what, path, out, at);
}

int RecordingEffects::OpenAppend(const std::string& path, bool create,
                                 const std::string& what,
                                 std::unique_ptr<Output>* out) {
  if (OpenMade(path, what, out)) return dos::kOk;
  dos::File file;
  int rc = file.OpenAppend(path, /*create=*/false, nullptr);
  if (rc == dos::kFileNotFound && create) return CreateNew(path, what, out);
  if (rc != dos::kOk) return rc;
  std::int64_t size = 0;
  rc = file.Size(&size);
  (void)file.Close();  // nothing was written to it
  if (rc != dos::kOk) return rc;
  return Opened(what, path, out, size);
}

int RecordingEffects::Create(const std::string& path, const std::string& what,
                             std::unique_ptr<Output>* out) {
  FileState& file = State(path);
  // A file this run has erased is made anew where it stood.
  if (file.exists || !file.existed) {
    // Skipped only for a file that was there and that the run has erased, since the disk still
    // holds it. A refusal leaves the state as it was.
    const int rc = dos::ProbeCreate(path);
    if (rc != dos::kOk) return rc;
  }
  file.exists = true;
  // Set before any write, because creating a file discards its old contents.
  file.written = true;
  return Opened(what, path, out);
}

int RecordingEffects::CreateNew(const std::string& path,
                                const std::string& what,
                                std::unique_ptr<Output>* out) {
  // The state decides, so a name erased earlier in the run can be made again.
  if (State(path).exists) return dos::kFileExists;
  return Create(path, what, out);
}

int RecordingEffects::OpenStandardOutput(const std::string& what,
                                         std::unique_ptr<Output>* out) {
  dos::File file;
  const int rc = file.OpenStandardOutput();
  if (rc != dos::kOk) return rc;
  (void)file.Close();  // a copy of the descriptor, not written to
  return Opened(what, "", out);
}

int RecordingEffects::PatchRecord(dos::File& file, const std::string& path,
                                  std::int64_t offset, std::string_view bytes,
                                  std::string_view /*old*/,
                                  const std::string& what) {
  // The seek of a real run, which changes nothing.
  const int rc = file.Seek(offset);
  if (rc != dos::kOk) return rc;
  // The patch is kept as a single entry, not split at CR LF.
  changes_[Record(what, path)].lines.emplace_back(bytes);
  Changed(path);
  return dos::kOk;
}

int RecordingEffects::Replace(const std::string& from, const std::string& to,
                              const std::string& what) {
  // The source goes first; if that fails, nothing is recorded and the target's state stays
  // untouched. A source made in this run ends with existed and exists both false, so ChangedFiles
  // lists only the target.
  const int rc = Gone(from);
  if (rc != dos::kOk) return rc;
  Record(what, to);
  FileState& target = State(to);
  target.exists = true;
  target.written = true;
  return dos::kOk;
}

int RecordingEffects::Erase(const std::string& path, const std::string& what) {
  const int rc = Gone(path);
  if (rc != dos::kOk) return rc;
  Record(what, path);
  return dos::kOk;
}

int RecordingEffects::Gone(const std::string& path) {
  FileState& file = State(path);
  if (!file.exists) return dos::kFileNotFound;
  // A file the run made itself can go again; one that was there asks the
  // file system.
  if (file.existed && !file.written) {
    const int rc = dos::CheckErasable(path);
    if (rc != dos::kOk) return rc;
  }
  file.exists = false;
  return dos::kOk;
}

void RecordingEffects::Tone(int frequency_hz, int duration_ms) {
  Record("sound a tone of " + std::to_string(frequency_hz) + " Hz for " +
             std::to_string(duration_ms) + " ms",
         "");
}

}  // namespace filter
