// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/report.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "filter/banner.h"

namespace filter {

namespace {

// Builds the messages that tell a sysop why a message was stopped, and files them.
// SysopReport::Post opens the destination through OpenReportFile, has Body put the text together
// once, and writes that same text under a new header for each name in the recipient list. Body
// draws on Banner, MessageNumberLine and ReportTextLines, and on the message facts in the shared
// RunState. The member import_file_ outlives a Post: OpenReportFile may replace it with the side
// file name, so the destination has to be opened before its name is quoted.
constexpr std::size_t kNameWidth = 80;
constexpr std::size_t kNumberWidth = 6;
constexpr std::size_t kBannerFileWidth = 255;
constexpr char kTitle[] = "TELVANIX Report";
constexpr char kHeading[] = "Line picked up by the Inspector:";
// Exactly the width the box leaves for it.
constexpr char kFreeText[] = "Inspector of incoming messages.";
static_assert(sizeof kFreeText - 1 == 31);

// Code page 437 shades.
constexpr char kDark = static_cast<char>(0xB1);
constexpr char kLight = static_cast<char>(0xB0);

}  // namespace

common::ImportHeader ReportHeader(std::string to) {
  common::ImportHeader header;
  header.fields.type = 'P';
  header.fields.recipient = std::move(to);
  header.fields.sender = kReportSender;
  return header;
}

std::string SideFileName(std::string_view import_file) {
  // The cut comes after the extension is added, so a long name loses part of it: 78 letters and
  // ".IN" end as those letters and ".0".
  return common::Cut(common::WithExtension(import_file, "001"), kNameWidth);
}

std::string MessageNumberLine(std::string_view message_file) {
  // The whole path is searched, so an underscore in a directory name counts too, but one past the
  // 80th character does not. For \FBB\MAIL\M_012345.MES the rest is 012345.MES, cut to 012345,
  // which gives #12345.
  std::string_view path = message_file.substr(0, kNameWidth);
  std::size_t underscore = path.find('_');
  std::string_view digits =
      underscore == std::string_view::npos ? path : path.substr(underscore + 1);
  digits = digits.substr(0, kNumberWidth);
  // An all-blank field gives npos here; the min turns that into the length, so the view becomes
  // empty.
  digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
  std::optional<std::int64_t> number = common::ParseInteger(digits);
  if (!number || *number <= 100) return "";
  return "#" + std::to_string(*number);
}

std::vector<std::string> BoxedBanner(const dos::Multitaskers& found) {
  // A full line has 70 columns: 4 of indent, 4 shades, 58 of text and 4 shades.
  const std::string indent(4, ' ');
  const std::string left = indent + kDark + kDark + kLight + kLight;
  const std::string right = {kLight, kLight, kDark, kDark};
  const std::string edge = indent + std::string(66, kDark);
  const std::string inner =
      indent + kDark + kDark + std::string(62, kLight) + kDark + kDark;
  std::vector<std::string> lines = {
      "", edge, inner,
      left + " " + Identification() + "    " + kFreeText + " " + right};
  const std::string six(6, ' ');
  // The padding is fixed, not worked out from the text: a 37-character DesqviewLine, as with
  // version 3.10, gives 6 + 37 + 15 = 58, and a longer version moves the right edge.
  if (found.in_desqview) {
    lines.push_back(left + six + DesqviewLine(found) + std::string(15, ' ') +
                    right);
  }
  if (found.in_windows) {
    lines.push_back(left + six + WindowsLine(found) + "  " + right);
  }
  if (found.in_os2) {
    lines.push_back(left + six + Os2Line(found) + std::string(15, ' ') + right);
  }
  lines.push_back(left + std::string(10, ' ') +
                  "Please check the following message." + std::string(13, ' ') +
                  right);
  lines.insert(lines.end(), {inner, edge, ""});
  return lines;
}

std::vector<std::string> PlainBanner(const dos::Multitaskers& found) {
  // The three lines share the one found.version, so when several flags are set each system is
  // shown with the same number.
  const std::string running = std::string(kProgramName) + " is running in ";
  std::vector<std::string> lines = {Identification() + "  " + kFreeText};
  if (found.in_desqview) {
    lines.push_back(running + "DesqView V" + found.version);
  }
  if (found.in_windows) lines.push_back(running + "Windows V" + found.version);
  if (found.in_os2) lines.push_back(running + "OS/2 V" + found.version);
  return lines;
}

std::vector<std::string> ReportTextLines(std::string_view text) {
  std::vector<std::string> lines;
  // The loop ends only after storing the piece behind the last pair, so the result has at least
  // one line, and a text ending in CR LF yields a final empty one.
  for (;;) {
    std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 2);
  }
}

void SysopReport::Post() {
  // There is no return here: the file is still opened, and made if missing, and the loop below
  // then finds nothing to do.
  if (settings_.report_to.empty()) {
    state_.trace->Found(
        [&] { return "no report is sent: line 9 names no recipient"; });
  }
  std::unique_ptr<Output> out;
  if (OpenReportFile(settings_, *state_.effects, &import_file_, &out) !=
      dos::kOk) {
    return;
  }
  const std::vector<std::string> body = Body();
  // Taken after the open, which may have changed import_file_ to the side file.
  const std::string where =
      import_file_.empty() ? std::string("the standard output") : import_file_;
  std::string_view list = settings_.report_to;
  // "SYSOP," leaves an empty list after the first name and ends there, while ",SYSOP" gives an
  // empty recipient first and then SYSOP.
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    const std::string to = common::Cut(list.substr(0, comma), kNameWidth);
    // A report that cannot be written is lost (the writer takes back what
    // it wrote of it); the run goes on, and tells only what reached the
    // file.
    const int rc = out->WriteMessage(ReportHeader(to), body);
    Wrote(state_,
          {.kind = ChangeKind::kReport, .file = where, .to = to, .error = rc});
    list.remove_prefix(comma == std::string_view::npos ? list.size()
                                                       : comma + 1);
  }
  (void)out->Close();  // each report reached the file whole or not at all
}

namespace {

// The report as its recipients and `where` tell it.
std::string What(const Settings& settings, const std::string& where) {
  if (settings.report_to.empty()) return "";
  return "send a report to " + settings.report_to + ", appended to " + where +
         ":";
}

}  // namespace

int OpenReportFile(const Settings& settings, Effects& effects,
                   std::string* import_file, std::unique_ptr<Output>* out) {
  // A DOS program reaches its standard output under an empty file name.
  if (import_file->empty()) {
    return effects.OpenStandardOutput(
        What(settings, "the standard output (line 11 is empty)"), out);
  }
  // Tried without creating first, because that is what tells a waiting file from a missing one.
  int rc = effects.OpenForAppend(*import_file, /*create_missing=*/false,
                                 dos::Links::kRefuse,
                                 What(settings, *import_file), out);
  // Made without truncating: another run may create it at the same moment.
  if (rc == dos::kFileNotFound) {
    return effects.OpenForAppend(*import_file, /*create_missing=*/true,
                                 dos::Links::kRefuse,
                                 What(settings, *import_file), out);
  }
  // An open that failed for a reason other than a missing file gets here too, and with
  // report_alt_file on it also leads to the side file.
  if (!settings.report_alt_file) return rc;
  // The import file waits for the BBS: leave it alone.
  if (*out) {
    (void)(*out)->Close();  // nothing was written to it
    out->reset();
  }
  *import_file = SideFileName(*import_file);
  // On the next Post the name is already that of the side file; MAIL.001 maps to MAIL.001 again,
  // so the same file is closed and reopened.
  return effects.OpenForAppend(
      *import_file, /*create_missing=*/true, dos::Links::kRefuse,
      What(settings, *import_file + " (the import file waits for the BBS)"),
      out);
}

std::vector<std::string> BannerPlaces(const std::string& config_dir) {
  std::vector<std::string> places = {kBannerFile};
  // The two parts are joined as they stand, so config_dir has to end in its own separator.
  if (!config_dir.empty())
    places.push_back(common::Cut(config_dir + kBannerFile));
  return places;
}

std::optional<std::string> OpenBanner(const std::string& config_dir,
                                      dos::File* file) {
  for (const std::string& at : BannerPlaces(config_dir)) {
    // Any failure to open, not just a missing file, moves on to the next place.
    if (file->Open(at, dos::Access::kRead) == dos::kOk) return at;
  }
  return std::nullopt;
}

std::vector<std::string> SysopReport::Banner() const {
  dos::File text;
  if (!OpenBanner(state_.config_dir, &text)) {
    return BoxedBanner(state_.multitaskers);
  }
  // Lines gathered from here on are dropped together if the reader throws dos::Fatal, so the box
  // replaces them and no half-read banner is posted.
  std::vector<std::string> lines = PlainBanner(state_.multitaskers);
  lines.emplace_back();
  try {
    common::TextReader reader(text);
    std::string line;
    while (reader.ReadLine(&line, kBannerFileWidth, common::LongLine::kDrop)) {
      lines.push_back(line);
    }
  } catch (const dos::Fatal&) {
    // An unreadable banner file is as good as none.
    return BoxedBanner(state_.multitaskers);
  }
  return lines;
}

std::vector<std::string> SysopReport::Body() const {
  std::vector<std::string> lines = {kTitle};
  std::vector<std::string> banner = Banner();
  lines.insert(lines.end(), banner.begin(), banner.end());
  std::string number = MessageNumberLine(state_.message_file);
  if (!number.empty()) lines.push_back(number);
  // Quotes the message's own command behind a blank, as in " SB ALL < N0CALL".
  lines.push_back(std::string(" S") + state_.message_type + " " +
                  state_.recipient + " < " + state_.sender);
  lines.emplace_back();
  // Too few lines, a duplicate and a swapped @ field speak for themselves.
  if (!state_.few_lines_report && !state_.duplicate_report && state_.swap_ok) {
    lines.push_back(kHeading);
  }
  std::vector<std::string> reason = ReportTextLines(state_.report_text);
  lines.insert(lines.end(), reason.begin(), reason.end());
  lines.emplace_back();
  return lines;
}

}  // namespace filter
