// The numbered successors of the watched file and their move down by one.
#ifndef FEEDER_GENERATIONS_H_
#define FEEDER_GENERATIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace feeder {

// The watched name cut before its first dot, wherever it stands (also in a
// directory part).
std::string BaseName(std::string_view watched_name);

// Generation `n` of `base`: the format "%s.%.3ld" (base.001, base.1000).
// nullopt when the name would be longer than 79 characters.
std::optional<std::string> GenerationName(std::string_view base,
                                          std::int32_t n);

// True when an entry of that name exists: a file of any attribute or a
// directory.
bool Exists(const std::string& name);

// Moves generation 1 to the watched name, generation 2 to generation 1, and
// so on up to the first generation that does not exist. A rename that fails
// is passed over; the name it should have vacated is taken as vacated all the
// same. Nothing is renamed beyond a generation name that would pass 79
// characters.
void MoveGenerationsDown(const std::string& watched_name);

}  // namespace feeder

#endif  // FEEDER_GENERATIONS_H_
