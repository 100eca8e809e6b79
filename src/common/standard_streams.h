// The three standard descriptors, made safe before anything else is opened.
#pragma once

namespace common {

// Opens each of descriptors 0 to 2 that is closed on /dev/null: otherwise the
// next file the program opens takes its number, and verdicts or reports meant
// for the standard output would land in it. A closed input reads as empty.
// Returns false, with errno, when /dev/null cannot be opened.
bool open_closed_standard_streams();

}  // namespace common
