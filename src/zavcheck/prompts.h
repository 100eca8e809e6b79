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
// After a resize the prompt and the line are written again from the row they
// began on, wrapped when the window is now narrower than they are long; Enter
// then blanks all their rows and leaves the cursor on the first.
std::string GETLINE(console::Console& con);

// Asks whether to end the program; yes exactly for y or Y. Blanks the row the
// cursor ends on and leaves the cursor at its column 1. After a resize the
// question is written again from the row it began on.
bool ASKEXIT(console::Console& con);

}  // namespace zavcheck
