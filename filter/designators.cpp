// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/designators.h"

#include <array>

#include "filter/reader.h"

namespace filter {

namespace {

constexpr std::array<DesignatorRow, 36> kFull = {{
    {".AUNZ", ".OC"}, {".EPAC", ".OC"}, {".WPAC", ".OC"}, {".NPAC", ".OC"},
    {".SPAC", ".OC"}, {".EURO", ".EU"}, {".MEDR", ".EU"}, {".SOAM", ".SA"},
    {".NOAM", ".NA"}, {".CEAM", ".NA"}, {".CARB", ".NA"}, {".AFRC", ".AF"},
    {".NAFR", ".AF"}, {".CAFR", ".AF"}, {".SAFR", ".AF"}, {".ASIA", ".AS"},
    {".SEAS", ".AS"}, {".MDLE", ".AS"}, {".aunz", ".oc"}, {".epac", ".oc"},
    {".wpac", ".oc"}, {".npac", ".oc"}, {".spac", ".oc"}, {".euro", ".eu"},
    {".medr", ".eu"}, {".soam", ".sa"}, {".noam", ".na"}, {".ceam", ".na"},
    {".carb", ".na"}, {".afrc", ".af"}, {".nafr", ".af"}, {".cafr", ".af"},
    {".safr", ".af"}, {".asia", ".as"}, {".seas", ".as"}, {".mdle", ".as"},
}};

constexpr std::array<DesignatorRow, 6> kShort = {{
    {".SA", ".SOAM"},
    {".NA", ".NOAM"},
    {".AS", ".ASIA", true},
    {".na", ".noam"},
    {".sa", ".soam"},
    {".as", ".asia", true},
}};

}  // namespace

std::span<const DesignatorRow> FullDesignatorTable() { return kFull; }
std::span<const DesignatorRow> ShortDesignatorTable() { return kShort; }

bool ReplaceDesignator(std::string* line, std::string_view from,
                       std::string_view to) {
  std::size_t at = line->find(from);
  if (at == std::string::npos) return false;
  line->replace(at, from.size(), to);
  if (line->size() > kLineWidth) line->resize(kLineWidth);
  return true;
}

void ApplyDesignatorTable(std::span<const DesignatorRow> table,
                          std::string* line) {
  for (const DesignatorRow& row : table) {
    if (row.once) {
      if (line->find(row.to) == std::string::npos) {
        ReplaceDesignator(line, row.from, row.to);
      }
      continue;
    }
    // Each pass ends: a long form is replaced by a shorter text, and a short
    // form by a long one that does not hold it (".SA" by ".SOAM").
    while (ReplaceDesignator(line, row.from, row.to)) {
    }
  }
}

namespace {

// Whether the row changes the line: its `from` is there and, for a row
// applied once, its `to` is not.
bool RowChanges(const DesignatorRow& row, std::string_view line) {
  return line.find(row.from) != std::string_view::npos &&
         !(row.once && line.find(row.to) != std::string_view::npos);
}

bool ApplyDesignatorsFrom(std::span<const DesignatorRow> table,
                          std::string_view line, std::string* changed) {
  // Rows that find nothing leave the line as it is, so it is copied only
  // at the first row that changes it, and the table goes on from there.
  // Every designator begins with a dot: a line without one stays as it is.
  if (line.find('.') == std::string_view::npos) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!RowChanges(table[i], line)) continue;
    std::string copy(line);
    ApplyDesignatorTable(table.subspan(i), &copy);
    *changed = std::move(copy);
    return true;
  }
  return false;
}

}  // namespace

bool ApplyDesignators(const Settings& settings, std::string_view line,
                      std::string* changed) {
  if (settings.full_designator_table) {
    return ApplyDesignatorsFrom(FullDesignatorTable(), line, changed);
  }
  if (settings.short_designator_table) {
    return ApplyDesignatorsFrom(ShortDesignatorTable(), line, changed);
  }
  return false;
}

void ApplyDesignators(const Settings& settings, std::string* line) {
  if (settings.full_designator_table) {
    ApplyDesignatorTable(FullDesignatorTable(), line);
  } else if (settings.short_designator_table) {
    ApplyDesignatorTable(ShortDesignatorTable(), line);
  }
}

}  // namespace filter
