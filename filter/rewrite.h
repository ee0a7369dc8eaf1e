// SPDX-License-Identifier: GPL-3.0-or-later
// The message rewrite: what of each line reaches the rewritten message, the
// line held back before the routing lines, and the strip test.
#ifndef FILTER_REWRITE_H_
#define FILTER_REWRITE_H_

#include <string>
#include <string_view>

#include "filter/reader.h"
#include "filter/settings.h"

namespace filter {

// True when the line begins with "R:" or "r:", as routing lines do.
inline bool IsRoutingLine(std::string_view line) {
  return line.size() >= 2 && (line[0] == 'R' || line[0] == 'r') &&
         line[1] == ':';
}

// The widest a routing line grows when its old form is converted.
constexpr std::size_t kRoutingLineWidth = 90;

// Converts a routing line of the old form, whose message number stands in
// front of the "@" ("R:970603/1234 1234@DB0ABC.#BAY.DEU.EU ..."), into the
// form with "@:" and "#:" fields ("R:970603/1234 @:DB0ABC.#BAY.DEU.EU
// #:1234 ..."). Other lines stay as they are.
void ConvertOldRoutingLine(std::string* line);

class Rewrite {
 public:
  Rewrite(const Settings& settings, const WordLists& lists,
          MessageReader& reader)
      : settings_(settings), lists_(lists), reader_(reader) {}

  // Holds back the first line that stands before the routing lines.
  void Hold(std::string_view line);
  bool pending() const { return pending_; }

  // True when the line (upper case `upper`) begins with a strip.lst entry
  // and is therefore left out. Marks the body as started.
  bool StripTest(std::string_view line, std::string_view upper,
                 bool* body_started) const;

  // The corrections of a routing line ("R:" or "r:" at its start): "r:"
  // becomes "R:"; with the designator check on, the designator table and
  // the old-form conversion.
  void CorrectRoutingLine(std::string* line) const;

  // Before the part handling: writes or drops a line still held back. A
  // routing line after the held line drops it, and the routing lines that
  // follow are a header block again.
  void BeforeOutput(std::string_view line, bool* body_started) {
    if (pending_ && !held_now_) ReleaseHeld(line, body_started);
  }
  // Writes the line unless it is the one just held back.
  void Output(std::string_view line) {
    if (!held_now_) Write(line);
  }
  // Every line, stripped or not, ends here.
  void LineDone() { held_now_ = false; }
  // At the end of the message: a line still held back is written last.
  void Finish();

 private:
  void ReleaseHeld(std::string_view line, bool* body_started);
  void Write(std::string_view line) {
    if (settings_.rewrite_message) reader_.WriteLine(line);
  }

  const Settings& settings_;
  const WordLists& lists_;
  MessageReader& reader_;
  std::string held_;  // 90
  bool pending_ = false;
  bool held_now_ = false;
};

}  // namespace filter

#endif  // FILTER_REWRITE_H_
