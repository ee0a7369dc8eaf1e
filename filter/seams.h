// The steps that the scan calls at fixed points and that are filled in piece
// by piece: routing designators. Each is a no-op until its piece is built;
// the call points and their order are final.
#ifndef FILTER_SEAMS_H_
#define FILTER_SEAMS_H_

#include <string>

#include "filter/settings.h"

namespace filter {

// Continent designators of an address line brought to one form.
void ApplyDesignators(const Settings& settings, std::string* line);

}  // namespace filter

#endif  // FILTER_SEAMS_H_
