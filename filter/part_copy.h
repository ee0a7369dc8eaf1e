// SPDX-License-Identifier: GPL-3.0-or-later
// The 7plus part copy: everything from the first start line of a message
// ("go_7+." or "go_text.") to its end, into a part file of the destination
// directory, or into an import message appended to the destination file.
#ifndef FILTER_PART_COPY_H_
#define FILTER_PART_COPY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/import_message.h"
#include "filter/dir_record.h"
#include "filter/effects.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// The number of parts a start line announces: the three characters after
// its first " of " (the fourth to sixth characters when it has none), with
// leading zeros removed; 0 when that is no number.
std::int16_t AnnouncedParts(std::string_view start_line);

// Whether line 31's file `dest` is one the BBS takes messages in from: the
// host's import file under any of its names (common::IsBbsImportFile), or
// line 11's. A part copied there would come back as a new bulletin, be
// filtered, held and copied there again, without end.
bool IsBbsImportFile(const common::Host& host, const Settings& settings,
                     const std::string& dest);

// How the destination of line 31 meets a part, as the part copy opens it:
// `out` is set when the copy goes ahead; otherwise `error` is the DOS error
// that keeps it shut, and `fatal` tells that the run ends with it (a
// destination file that is missing and cannot be made).
struct PartTarget {
  std::unique_ptr<Output> out;
  int error = 0;
  bool fatal = false;
  bool own_import = false;  // a file the BBS imports: never copied to
};

// Opens the part file `file_name` in a destination directory, or the
// destination file, through `effects`.
PartTarget OpenPartTarget(const Settings& settings, const common::Host& host,
                          Effects& effects, const std::string& file_name);

// At most one part file is open per message. Fatal file errors are thrown
// as dos::Fatal.
class PartCopy {
 public:
  PartCopy(const Settings& settings, const RunState& state,
           ScanResults& results, DirRecord& record)
      : settings_(settings),
        state_(state),
        results_(results),
        record_(record) {}

  ~PartCopy();
  PartCopy(const PartCopy&) = delete;
  PartCopy& operator=(const PartCopy&) = delete;

  bool is_open() const { return out_ != nullptr; }
  // Called with a start line while no part file is open: records the 7plus
  // content and its part count, and opens the part file. A destination that
  // cannot be opened copies nothing; the message is judged all the same.
  void Open(std::string_view line);
  // Appends the line while the part file is open. The copy is written in
  // pieces of bounded size under the file's lock (Output::BeginText), so that
  // a part of any length takes the same small memory and runs appending to
  // the same file at once never mix their lines; a write that fails takes
  // this message's text back out.
  void Copy(std::string_view line);
  // Ends the copy at the end of the message ("/EX" in the file form).
  void Close();

 private:
  // Takes back what was written of the copy and closes the file; a part
  // file that this copy found empty and leaves empty goes.
  void Abandon();
  // Stops the copy after a failed write (`rc` not kOk); the file form ends
  // the run with the error.
  void Stopped(int rc);

  const Settings& settings_;
  const RunState& state_;
  ScanResults& results_;
  DirRecord& record_;
  std::unique_ptr<Output> out_;
  // The copy's lines written as given, into out_; in the import form
  // through `message_`, as an import message.
  struct Text {
    PartCopy& copy;
    int Line(std::string_view line) { return copy.out_->TextLine(line); }
  };
  Text text_{*this};
  common::ImportLines<Text> message_{text_};
  std::string path_;          // the part file or destination file
  bool import_form_ = false;  // the destination is a file, not a directory
  bool stopped_ = false;      // a write failed: no more copying
  bool made_empty_ = false;   // the part file was empty when opened
};

}  // namespace filter

#endif  // FILTER_PART_COPY_H_
