// Who the program is: its name and version and the word list built into it,
// in the words of the banner's first two lines and of --version.
#pragma once

#include <string>

namespace zavcheck {

// "ZAVcheck <version> - word checker by the ZAVcheck developers"
std::string title_line();

// "Word list: <name>, <words> words, <rights>"
std::string notice_line();

// What --version writes: "zavcheck <version>", the notice line, and the
// SHA-256 of the list's words, each with a line feed.
std::string version_text();

}  // namespace zavcheck
