// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop report: why a message was rejected or looks suspicious, posted
// as a private message from INSPCT into the BBS import file, one message per
// recipient of ReportTo.
#ifndef FILTER_REPORT_H_
#define FILTER_REPORT_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/import_message.h"
#include "dos/file.h"
#include "dos/multitasker.h"
#include "filter/effects.h"
#include "filter/run_state.h"
#include "filter/settings.h"

namespace filter {

// The sender of the filter's own messages to the sysop.
inline constexpr char kReportSender[] = "INSPCT";

// The sysop's own banner for reports.
inline constexpr char kBannerFile[] = "telvanix.txt";

// The places the banner file is looked for, in their order: the current
// directory, then the BBS's configuration directory (`config_dir`, empty
// under DOS: none).
std::vector<std::string> BannerPlaces(const std::string& config_dir);

// Opens the banner file in the first of its places that opens; the path
// that opened, or nothing.
std::optional<std::string> OpenBanner(const std::string& config_dir,
                                      dos::File* file);

// "SP " + to + " < INSPCT": a private message from the filter.
common::ImportHeader ReportHeader(std::string to);

// Where reports go while the import file waits for the BBS: `import_file` cut
// at its first "." with ".001" appended, at most 80 characters
// (\FBB\MAIL.IN gives \FBB\MAIL.001).
std::string SideFileName(std::string_view import_file);

// "#" and the message number: the six characters after the first "_" of the
// message file (its first six characters when it has none) read as a number,
// leading blanks and a sign allowed, "$" for hexadecimal. Empty when that is
// no number or the number is 100 or less.
std::string MessageNumberLine(std::string_view message_file);

// The banner that opens every report, without telvanix.txt: the box drawn in
// code page 437 shades, with a line for each multitasker found; or the plain
// lines that stand above the text of telvanix.txt.
std::vector<std::string> BoxedBanner(const dos::Multitaskers& found);
std::vector<std::string> PlainBanner(const dos::Multitaskers& found);

// A report text as report lines: each CR LF pair in it starts a new line.
std::vector<std::string> ReportTextLines(std::string_view text);

// Opens where the reports of a run go, through `effects`: the standard output
// when `*import_file` is empty; else the import file, made when missing;
// with ReportAltFile on, an import file that is there waits for the BBS, and
// `*import_file` becomes the side file, which is opened instead. Returns the
// DOS error of the last open tried.
int OpenReportFile(const Settings& settings, Effects& effects,
                   std::string* import_file, std::unique_ptr<Output>* out);

// The reports of one run. Once a report has found the import file waiting
// (with ReportAltFile on) and gone to the side file, every later report of
// the run goes to the side file too.
class SysopReport {
 public:
  SysopReport(const Settings& settings, const RunState& state)
      : settings_(settings),
        state_(state),
        import_file_(settings.import_file) {}

  // Appends one report quoting `state.report_text` for every recipient of
  // ReportTo, to the import file, the side file or, when the import file
  // name is empty, the standard output. A file that cannot be opened or
  // written gets less or nothing; the run goes on either way.
  void Post();

 private:
  std::vector<std::string> Banner() const;
  std::vector<std::string> Body() const;

  const Settings& settings_;
  const RunState& state_;
  std::string import_file_;  // 80
};

}  // namespace filter

#endif  // FILTER_REPORT_H_
