// The 7plus part copy: everything from the first start line of a message
// ("go_7+." or "go_text.") to its end, into a part file of the destination
// directory, or into an import message appended to the destination file.
#ifndef FILTER_PART_COPY_H_
#define FILTER_PART_COPY_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/import_message.h"
#include "dos/file.h"
#include "filter/dir_record.h"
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

  bool is_open() const { return open_; }
  // Called with a start line while no part file is open: records the 7plus
  // content and its part count, and opens the part file. A destination that
  // cannot be opened copies nothing; the message is judged all the same.
  void Open(const std::string& line);
  // Appends the line while the part file is open. The lines are collected
  // and reach the file in one write at Close (with the end mark in the file
  // form), so that runs appending to the same file at once never mix their
  // lines; a write that fails takes this message's text back out.
  void Copy(const std::string& line);
  // Ends the copy at the end of the message ("/EX" in the file form).
  void Close();

 private:
  void OpenInDirectory(const std::string& line);
  void OpenImportMessage();
  // Explain mode: tells what would be copied where, and copies nothing.
  void ExplainCopy(const std::string& where);

  const Settings& settings_;
  const RunState& state_;
  ScanResults& results_;
  DirRecord& record_;
  dos::File file_;
  // The file form: the message reaches the destination whole at Close.
  common::ImportWriter import_{file_};
  // The directory form: the part as it reaches the part file at Close.
  std::string part_text_;
  bool open_ = false;
  bool import_form_ = false;  // the destination is a file, not a directory
  bool stopped_ = false;      // a write failed: no more copying
  bool sink_ = false;         // explain mode: open, but nothing is written
};

}  // namespace filter

#endif  // FILTER_PART_COPY_H_
