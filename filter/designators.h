// SPDX-License-Identifier: GPL-3.0-or-later
// Continent designators of hierarchical BBS addresses brought to one form:
// the full table turns every long form (".NOAM") into its short form (".NA"),
// the short table turns ".SA", ".NA" and ".AS" into their long forms.
#ifndef FILTER_DESIGNATORS_H_
#define FILTER_DESIGNATORS_H_

#include <span>
#include <string>
#include <string_view>

#include "filter/settings.h"

namespace filter {

struct DesignatorRow {
  std::string_view from;
  std::string_view to;
  // Only the first occurrence, and none when the line already holds `to`.
  bool once = false;
};

// The rows in the order they are applied; the search is case-sensitive.
std::span<const DesignatorRow> FullDesignatorTable();
std::span<const DesignatorRow> ShortDesignatorTable();

// Replaces the first `from` in the line by `to` and cuts the line to 80
// characters. False when the line holds no `from`.
bool ReplaceDesignator(std::string* line, std::string_view from,
                       std::string_view to);

// Applies each row in turn, to completion, before the next.
void ApplyDesignatorTable(std::span<const DesignatorRow> table,
                          std::string* line);

// The table that the settings choose (full before short), or none.
void ApplyDesignators(const Settings& settings, std::string* line);

// The same for a line that is only copied when a row changes it: true, with
// the changed line in `changed`, or false, `changed` untouched. `line` may
// view `changed`.
bool ApplyDesignators(const Settings& settings, std::string_view line,
                      std::string* changed);

}  // namespace filter

#endif  // FILTER_DESIGNATORS_H_
