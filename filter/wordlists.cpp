#include "filter/wordlists.h"

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/word_search.h"

namespace filter {

void LoadRealbad(const std::string& bbs_home, Settings& settings,
                 WordLists& lists) {
  lists.realbad.clear();
  if (!settings.use_realbad) return;
  dos::File file;
  if (file.Open(common::Cut(bbs_home + kRealbadFile), dos::Access::kRead) !=
      dos::kOk) {
    settings.use_realbad = false;
    return;
  }
  common::TextReader reader(file);
  std::string line;
  while (lists.realbad.size() < kRealbadEntries &&
         reader.ReadLine(&line, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    std::string word = Extrapolate(line);
    if (!word.empty())
      lists.realbad.push_back(common::Cut(word, kRealbadWidth));
  }
  dos::Check(file.Close());
}

void LoadStripList(const std::string& bbs_home, WordLists& lists) {
  lists.strip.clear();
  lists.strip_loaded = false;
  dos::File file;
  if (file.Open(common::Cut(bbs_home + kStripFile), dos::Access::kRead) !=
      dos::kOk) {
    return;
  }
  common::TextReader reader(file);
  std::string line;
  while (lists.strip.size() < kStripEntries &&
         reader.ReadLine(&line, kListLineWidth, common::LongLine::kDrop)) {
    if (!line.empty()) {
      lists.strip.push_back(common::Cut(common::Upper(line), kStripWidth));
    }
  }
  dos::Check(file.Close());
  lists.strip_loaded = !lists.strip.empty();
}

}  // namespace filter
