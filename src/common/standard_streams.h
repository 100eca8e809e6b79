// The three standard descriptors, made safe before anything else is opened.
#pragma once

#include <array>
#include <optional>

namespace common {

// For each of descriptors 0 to 2, by number: whether it was closed when the
// program started.
using ClosedStreams = std::array<bool, 3>;

// Opens each of descriptors 0 to 2 that is closed on /dev/null: otherwise the
// next file the program opens takes its number, and verdicts or reports meant
// for the standard output would land in it. A closed input reads as empty; a
// closed output is remembered, so that what is written there is not taken as
// delivered. Returns nothing, with errno, when /dev/null cannot be opened.
std::optional<ClosedStreams> open_closed_standard_streams();

}  // namespace common
