#include "filter/seams.h"

namespace filter {

void ApplyDesignators(const Settings&, std::string*) {}

void PartCopy::Open(const std::string&) {}
void PartCopy::Copy(const std::string&) {}
void PartCopy::Close() {}

void PostReport(const Settings&, RunState&) {}

}  // namespace filter
