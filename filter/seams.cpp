#include "filter/seams.h"

namespace filter {

void ApplyDesignators(const Settings&, std::string*) {}

}  // namespace filter
