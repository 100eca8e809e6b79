// ZAVCHECK_VERSION comes from the build, for this file alone.
#include "zavcheck/about.h"

#include "common/thousands.h"
#include "zav/table.h"

namespace zavcheck {

std::string title_line() { return "ZAVcheck " ZAVCHECK_VERSION " - word checker by the ZAVcheck developers"; }

std::string notice_line() {
  std::string line = "Word list: ";
  line += zav::WORDLIST_NAME;
  line += ", ";
  line += common::with_thousands(zav::WORDLIST_WORDS);
  line += " words, ";
  line += zav::WORDLIST_RIGHTS;
  return line;
}

std::string version_text() {
  std::string text = "zavcheck " ZAVCHECK_VERSION "\n";
  text += notice_line();
  text += "\nWord list SHA-256: ";
  text += zav::WORDLIST_SHA256;
  text += '\n';
  return text;
}

}  // namespace zavcheck
