// The steps that the scan and the verdict call at fixed points and that are
// filled in piece by piece: the 7plus part copy, the
// traffic counters, the white-pages update, the address swap check and the
// sysop report. Each is a no-op until its piece is built; the call points
// and their order are final.
#ifndef FILTER_SEAMS_H_
#define FILTER_SEAMS_H_

#include <string>

#include "filter/dir_record.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// The 7plus part copy: at most one part file open per message.
class PartCopy {
 public:
  PartCopy(const Settings& settings, RunState& state, ScanResults& results,
           DirRecord& record)
      : settings_(settings),
        state_(state),
        results_(results),
        record_(record) {}
  bool is_open() const { return open_; }
  // Called for a start line while no part file is open.
  void Open(const std::string& line);
  void Copy(const std::string& line);
  void Close();

 private:
  [[maybe_unused]] const Settings& settings_;
  [[maybe_unused]] RunState& state_;
  [[maybe_unused]] ScanResults& results_;
  [[maybe_unused]] DirRecord& record_;
  bool open_ = false;
};

// Counts the message in its traffic counter file.
void CountMessage(const Settings& settings, const RunState& state,
                  const ScanResults& results);

// The white-pages step: may redirect the update and set `wp_kill`.
void WhitePagesStep(const Settings& settings, RunState& state,
                    DirRecord& record);

// The address swap check: clears `swap_ok` when the @ field was swapped.
void SwapCheck(const Settings& settings, RunState& state, ScanResults& results,
               DirRecord& record);

// Posts a sysop report quoting `report_text`.
void PostReport(const Settings& settings, RunState& state);

}  // namespace filter

#endif  // FILTER_SEAMS_H_
