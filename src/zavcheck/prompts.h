// The keyboard prompts of the checking loop: the line editor and the exit question.
// Both write in the active window and colours that the caller has set.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace zavcheck {

inline constexpr std::string_view PROMPT = "check> ";
inline constexpr std::string_view EXIT_QUESTION =
    "Do you want to end the program? ('y' for yes, any other key for no)";

// Shows the prompt, edits one line until Enter, blanks the row and leaves the
// cursor at its column 1. Returns the normalised line; empty for a blank line.
std::string GETLINE(console::Console& con);

// Asks whether to end the program; yes exactly for y or Y. Blanks the row the
// cursor ends on and leaves the cursor at its column 1.
bool ASKEXIT(console::Console& con);

}  // namespace zavcheck
