// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/held_explain.h"

#include "common/held_header.h"
#include "common/short_string.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "filter/explain.h"

namespace filter {

namespace {

// Makes an empty header field visible in the printed line.
std::string Shown(std::string_view field) {
  return field.empty() ? "(none)" : std::string(field);
}

}  // namespace

// Appends to *bytes without clearing it, so the caller passes an empty string. After an error it
// may hold the part read so far.
int ReadHeldFile(const std::string& path, std::string* bytes) {
  dos::File file;
  if (int rc = file.Open(path, dos::Access::kRead); rc != dos::kOk) return rc;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    if (int rc = file.Read(buffer, sizeof buffer, &got); rc != dos::kOk) {
      return rc;
    }
    // A successful read of zero bytes is the end of the file; a shorter block than the buffer is
    // not taken as the end.
    if (got == 0) break;
    bytes->append(buffer, got);
  }
  // A failing close is returned as a failure of the whole read.
  return file.Close();
}

// Looks at the last path component alone, so a dot in a directory name is not mistaken for the
// start of an extension. Case does not matter.
bool IsHeldFileName(std::string_view path) {
  const std::string_view name = dos::LastComponent(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot + 1);
  return dos::EqualFold(ext, "hld") || dos::EqualFold(ext, "h7p") ||
         dos::EqualFold(ext, "r7p");
}

// The layout is inferred from the bytes behind the wide header: if the whole overrun area is there
// and zero, the file is wide, otherwise DOS. name may be null when the caller does not want the
// description.
common::HeldLayout DetectHeldLayout(std::string_view bytes, const char** name) {
  const common::HeldLayout wide =
      common::HeldLayoutFor(common::WideRecordLayout(), false);
  const std::string_view overrun =
      bytes.size() > wide.header_size
          ? bytes.substr(wide.header_size, wide.text_overrun)
          : std::string_view();
  // The size is compared first because a search in an empty or short view would also find no
  // nonzero byte, and a file that ends early would pass as wide.
  if (overrun.size() == wide.text_overrun &&
      overrun.find_first_not_of('\0') == std::string_view::npos) {
    if (name) *name = "the BBS on 64-bit Linux, 222-byte record";
    return wide;
  }
  if (name) *name = "DOS, 194-byte record";
  return common::HeldLayoutFor(common::DosRecordLayout(), true);
}

// The layout must be settled first, since the record, the title width and the start of the text
// all depend on it.
HeldInput ReadHeldInput(std::string_view bytes) {
  HeldInput held;
  const common::HeldLayout layout = DetectHeldLayout(bytes, &held.layout_name);
  const common::RecordFields r = common::ReadRecordFields(bytes, layout.record);
  held.fields = r;
  held.fields.title = common::Cut(r.title, layout.title_width);
  // substr throws when the start lies past the end, so a file no longer than its header gets an
  // empty body.
  const std::string_view body = bytes.size() > layout.header_size
                                    ? bytes.substr(layout.header_size)
                                    : std::string_view();
  // All three calls get the body as stored, not the mended text, so the losses can still be told.
  held.text = common::MendHeldText(layout, body);
  held.start_line_mended = common::HeldStartLineLost(layout, body);
  held.lost_bytes = common::LostHeldBytes(layout, body);
  return held;
}

// Reads args[2] unchecked, so the caller must pass at least three words.
int RunHeldExplain(const std::vector<std::string>& args,
                   const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  const std::string& path = args[2];
  std::string bytes;
  if (int rc = ReadHeldFile(path, &bytes); rc != dos::kOk) {
    dos::ConsoleLine("TELVANIX cannot read the held message " + path);
    return dos::RuntimeErrorExit(rc);
  }
  const HeldInput held = ReadHeldInput(bytes);
  const common::RecordFields& f = held.fields;
  dos::ConsoleLine(
      "TELVANIX explains the verdict a held message got; no file "
      "is changed.");
  dos::ConsoleLine("Held message " + path + " (" + held.layout_name + "):");
  // A zero type byte gives a count of 0 and so an empty string, which keeps a NUL out of the
  // output.
  dos::ConsoleLine("  type \"" + std::string(f.type ? 1 : 0, f.type) +
                   "\", from " + Shown(f.sender) + " to " + Shown(f.recipient) +
                   " @ " + Shown(f.route) + ", BID " + Shown(f.bid));
  dos::ConsoleLine("  title \"" + f.title + "\"");
  if (held.start_line_mended) {
    dos::ConsoleLine(
        "  the start line \" go_7+.\" that the BBS overwrote is put back");
  }
  if (held.lost_bytes > 0) {
    dos::ConsoleLine("  the BBS wrote zero bytes over the first " +
                     std::to_string(held.lost_bytes) +
                     " bytes of its text: they are lost, in a release too");
  }
  dos::ConsoleLine(
      "  judged as it came in, with today's configuration and "
      "lists, its record taken from the held header; what a run "
      "would write concerns the message as it came in, not the "
      "held copy");
  if (args.size() > 3) {
    dos::ConsoleLine(
        "  (the words after the held file are not used: its "
        "header gives them)");
  }
  // Rebuilds the words of an ordinary run: the switch in args[1] is dropped, type, sender and
  // recipient come from the header, and the record number is "0".
  std::vector<std::string> filter_args = {
      args[0],  path,        std::string(f.type ? 1 : 0, f.type),
      f.sender, f.recipient, "0"};
  Explanation explanation;
  // The explanation receives a pointer to held, which is declared earlier and so outlives it. This
  // must precede the run that uses it.
  explanation.SetHeld(&held, path);
  return ExplainFilterRun(filter_args, env, explanation);
}

}  // namespace filter
