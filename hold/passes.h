// The four passes of a run over the hold area, in their order.
#ifndef HOLD_PASSES_H_
#define HOLD_PASSES_H_

#include <cstdint>
#include <string>

#include "hold/hold_area.h"

namespace hold {

// Pass 1: every mail\*.hld is processed and becomes *.H7P.
void CollectParts(const HoldArea& area);

// Pass 2: the decoder runs in the finished directory for every first part
// mail\7plus\*.p01; `saved_dir` is made current again after each.
void AssembleFiles(const HoldArea& area, const std::string& decoder,
                   const std::string& saved_dir);

// Passes 3 and 4: every mail\*.H7P (and, where the area keeps released
// messages, every mail\*.R7P) and every mail\7plus\*.P* older than
// `limit_days` at `now` is erased.
void EraseOldFiles(const HoldArea& area, std::int64_t now,
                   std::int64_t limit_days);

}  // namespace hold

#endif  // HOLD_PASSES_H_
