// SPDX-License-Identifier: GPL-3.0-or-later
// The recording side of the filter's effects: every decision is asked of the
// file system as in a real run (the same opens, the append rule's own reading
// of the file), and where a real run would write, the change is recorded
// instead. The explain mode lists what it received; the configuration check
// asks it what a run would meet.
#ifndef FILTER_RECORDING_EFFECTS_H_
#define FILTER_RECORDING_EFFECTS_H_

#include <map>
#include <string>
#include <vector>

#include "dos/error.h"
#include "filter/effects.h"

namespace filter {

// One change a run would make.
struct RecordedChange {
  std::string what;  // in the sysop's words; empty for a step of another
  std::string path;  // as the program names it; empty for standard output
  // What would be written, line by line; an import message whole, from its
  // header line to "/EX".
  std::vector<std::string> lines;
  bool messages = false;  // the lines are import messages
  // A file opened to write: a change only when something was written.
  bool opened = false;
};

class RecordingEffects : public Effects {
 public:
  RecordingEffects() = default;
  RecordingEffects(const RecordingEffects&) = delete;
  RecordingEffects& operator=(const RecordingEffects&) = delete;

  const std::vector<RecordedChange>& changes() const { return changes_; }
  // The host paths of the files a real run would leave changed: made,
  // written, cut back, replaced or erased. A file made and then put in the
  // place of another (a counter's new count) changes only the other.
  std::vector<std::string> ChangedFiles() const;

  int OpenForAppend(const std::string& path, bool create_missing,
                    dos::Links links, const std::string& what,
                    std::unique_ptr<Output>* out) override;
  int OpenAppend(const std::string& path, bool create, const std::string& what,
                 std::unique_ptr<Output>* out) override;
  int Create(const std::string& path, const std::string& what,
             std::unique_ptr<Output>* out) override;
  // As Create: in a recorded run the name's letter case changes nothing.
  int CreateAsWritten(const std::string& path, const std::string& what,
                      std::unique_ptr<Output>* out) override {
    return Create(path, what, out);
  }
  int CreateNew(const std::string& path, const std::string& what,
                std::unique_ptr<Output>* out) override;
  int OpenStandardOutput(const std::string& what,
                         std::unique_ptr<Output>* out) override;
  int PatchRecord(dos::File& file, const std::string& path, std::int64_t offset,
                  std::string_view bytes, std::string_view old,
                  const std::string& what) override;
  int Replace(const std::string& from, const std::string& to,
              const std::string& what) override;
  int Erase(const std::string& path, const std::string& what) override;
  int TakeLock(dos::LockFile&, const std::string&) override { return dos::kOk; }
  void Tone(int frequency_hz, int duration_ms) override;

 private:
  friend class RecordingOutput;
  // Records a change and returns its index.
  std::size_t Record(const std::string& what, const std::string& path);
  void Changed(const std::string& path);
  // Takes the file away for the run (erased, or moved by Replace).
  int Gone(const std::string& path);
  // An output whose first write would land at `start`.
  int Opened(const std::string& what, const std::string& path,
             std::unique_ptr<Output>* out, std::int64_t start = 0);

  // A file as the run would leave it, by host path.
  struct FileState {
    bool existed = false;  // before the run
    bool exists = false;   // after the changes so far
    bool written = false;
    // Of a file the run made: the bytes its recorded text would hold.
    std::int64_t made_size = 0;
  };
  FileState& State(const std::string& path);
  // The output for `what` on `path` when the run made the file itself and
  // opens it again to append: where its recorded text ends. False when the
  // file is not one the run made.
  bool OpenMade(const std::string& path, const std::string& what,
                std::unique_ptr<Output>* out);

  std::vector<RecordedChange> changes_;
  std::map<std::string, FileState> files_;
};

}  // namespace filter

#endif  // FILTER_RECORDING_EFFECTS_H_
