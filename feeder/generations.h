// SPDX-License-Identifier: GPL-3.0-or-later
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

// The number of the generation of `base` that the directory entry `name`
// is (name only, no directory): the base's last component in any letter
// case, a dot and the number as GenerationName writes it. nullopt for any
// other name, and for a generation whose name would pass 79 characters.
std::optional<std::int32_t> GenerationNumber(std::string_view base,
                                             std::string_view name);

// Moves the queue down: the lowest generation that exists to the watched
// name, the next to generation 1, and so on, each to the lowest free place.
// Without a gap that is generation 1 to the watched name, 2 to 1, ...; a gap
// that a failed rename or a killed run left is closed, so that no text waits
// behind it for ever. The first rename that fails ends the move: nothing is
// renamed onto a name still taken, and a later run goes on from there.
// Nothing is renamed beyond a generation name that would pass 79
// characters.
void MoveGenerationsDown(const std::string& watched_name);

}  // namespace feeder

#endif  // FEEDER_GENERATIONS_H_
