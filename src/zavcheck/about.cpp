// ZAVCHECK_VERSION and ZAVCHECK_LICENCE_LINE come from the build, for this file alone.
#include "zavcheck/about.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/thousands.h"

namespace zavcheck {
namespace {

// TEXT followed by spaces up to WIDTH, and two more before the next column.
void append_column(std::string& line, std::string_view text, std::size_t width) {
  // The widths lexicons_text passes are maxima over every lexicon, so width is never below
  // text.size(): a name of 2 bytes in a column of 5 gets 3 spaces, then the 2 that part it from
  // the next column.
  line += text;
  line.append(width - text.size() + 2, ' ');
}

}  // namespace

// ZAVCHECK_VERSION must expand to a string literal, as it is joined to the text around it when the
// program is compiled.
std::string title_line() { return "ZAVcheck " ZAVCHECK_VERSION " - word checker by the ZAVcheck developers"; }

std::string notice_line(const zav::Lexicon& lexicon) {
  std::string line = "Word list: ";
  line += lexicon.banner;
  line += ", ";
  line += common::with_thousands(lexicon.words);
  line += " words, ";
  line += lexicon.rights;
  return line;
}

std::string version_text(const zav::Lexicon& lexicon) {
  std::string text = "zavcheck " ZAVCHECK_VERSION "\n";
  text += notice_line(lexicon);
  text += "\nWord list SHA-256: ";
  text += lexicon.sha256;
  text += "\nLexicons: ";
  // The first lexicon of zav::lexicons() is the default; each entry but the first gets a comma
  // before it, found by comparing its address with the start of the list.
  for (const zav::Lexicon& each : zav::lexicons()) {
    if (&each != zav::lexicons().data()) text += ", ";
    text += each.name;
    if (&each == zav::lexicons().data()) text += " (default)";
  }
  text += '\n';
  // Empty unless a lexicon under the GPL is compiled in.
  constexpr std::string_view LICENCE_LINE = ZAVCHECK_LICENCE_LINE;
  if (!LICENCE_LINE.empty()) {
    text += LICENCE_LINE;
    text += '\n';
  }
  return text;
}

std::string lexicons_text() {
  const std::span<const zav::Lexicon> all = zav::lexicons();
  // A first pass finds each column's widest entry, so that the second can pad every line to the
  // same columns.
  std::size_t name = 0, words = 0, title = 0, rights = 0;
  for (const zav::Lexicon& lexicon : all) {
    name = std::max(name, std::strlen(lexicon.name));
    words = std::max(words, common::with_thousands(lexicon.words).size());
    title = std::max(title, std::strlen(lexicon.title));
    rights = std::max(rights, std::strlen(lexicon.rights));
  }
  std::string text;
  for (const zav::Lexicon& lexicon : all) {
    text += &lexicon == all.data() ? "* " : "  ";
    append_column(text, lexicon.name, name);
    const std::string count = common::with_thousands(lexicon.words);
    // The count is padded on the left, so the counts line up on their last digit.
    text.append(words - count.size(), ' ');
    text += count;
    text += " words  ";
    append_column(text, lexicon.title, title);
    append_column(text, lexicon.rights, rights);
    text += lexicon.sha256;
    text += '\n';
  }
  return text;
}

}  // namespace zavcheck
