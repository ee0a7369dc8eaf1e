/*
 * Gives these steps empty bodies, so calls return with their arguments unchanged; Open leaves
 * open_ false, so is_open() stays false.
 */
#include "filter/seams.h"

namespace filter {

void PartCopy::Open(const std::string&) {}
void PartCopy::Copy(const std::string&) {}
void PartCopy::Close() {}

void CountMessage(const Settings&, const RunState&, const ScanResults&) {}

void WhitePagesStep(const Settings&, RunState&, DirRecord&) {}

void SwapCheck(const Settings&, RunState&, ScanResults&, DirRecord&) {}

void PostReport(const Settings&, RunState&) {}

}  // namespace filter
