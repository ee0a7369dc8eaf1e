#include "filter/seams.h"

namespace filter {

void ApplyDesignators(const Settings&, std::string*) {}

void CountMessage(const Settings&, const RunState&, const ScanResults&) {}

void WhitePagesStep(const Settings&, RunState&, DirRecord&) {}

void SwapCheck(const Settings&, RunState&, ScanResults&, DirRecord&) {}

}  // namespace filter
