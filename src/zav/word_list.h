// The words a table spells, read back from the table itself, so that what the
// program checks against can be compared with the list it was meant to be made from.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zav {

// Every word TABLE spells, each followed by a line feed, in ascending byte order
// (the order of a depth-first walk over lists of ascending letters, a word before
// the words it begins). A read outside the table, or a walk deeper than the table
// has nodes (a cycle), ends the run (exit 217).
std::string list_words(std::span<const std::uint32_t> table);

}  // namespace zav
