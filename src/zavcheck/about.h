// Who the program is: its name and version and the lexicons built into it, in
// the words of the banner's first two lines, of --version and of --lexicons.
#pragma once

#include <string>

#include "zav/lexicons.h"

namespace zavcheck {

// "ZAVcheck <version> - word checker by the ZAVcheck developers"
std::string title_line();

// "Word list: <banner name>, <words> words, <rights>" of LEXICON.
std::string notice_line(const zav::Lexicon& lexicon = zav::lexicon_in_use());

// What --version writes, each line with a line feed: "zavcheck <version>", the
// notice line of LEXICON, the SHA-256 of its words, the program's lexicons (the
// default marked), and when a lexicon under the GPL is among them, the licence
// the program is distributed under.
std::string version_text(const zav::Lexicon& lexicon);

// What --lexicons writes: one line a lexicon, in columns: "* " before the default
// and two spaces before any other, then its name, its number of words, its title,
// its rights and the SHA-256 of its words.
std::string lexicons_text();

}  // namespace zavcheck
