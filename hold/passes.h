// SPDX-License-Identifier: GPL-3.0-or-later
// The four passes of a run over the hold area, in their order. Each pass
// visits the plain names its search finds (common/plain_name.h); a file that
// fails is passed over with one console line and the pass goes on.
#ifndef HOLD_PASSES_H_
#define HOLD_PASSES_H_

#include <optional>
#include <string>

#include "hold/directories.h"
#include "hold/old_files.h"

namespace hold {

// Before the passes: a part that a run killed between two of its pieces
// left half written (a torn-text note beside it, see common::MendTornText)
// is cut back to where that copy began, so that no decoder reads it.
void MendTornParts(const HoldArea& area);

// Pass 1: every mail\*.hld that carries a start line is processed and
// becomes *.H7P (see ProcessHeldMessage); `age` is the run's age rule, none
// when nothing is erased by age.
void CollectParts(const HoldArea& area, const std::optional<AgeRule>& age);

// Pass 2: the decoder runs in the finished directory for every first part
// mail\7plus\*.p01; `saved_dir` is made current again after each.
void AssembleFiles(const HoldArea& area, const std::string& decoder,
                   const std::string& saved_dir);

// Passes 3 and 4: every mail\*.H7P (and, where the area keeps released
// messages, every mail\*.R7P) and every mail\7plus\*.P* older than the
// limit is erased.
void EraseOldFiles(const HoldArea& area, const AgeRule& age);

}  // namespace hold

#endif  // HOLD_PASSES_H_
