/*
 * Finds a lexicon by name with a linear search, and remembers the one chosen for the checks.
 */
#include "zav/lexicons.h"

namespace zav {
namespace {

const Lexicon* in_use = nullptr;

}  // namespace

const Lexicon* find_lexicon(std::string_view name) {
  for (const Lexicon& lexicon : lexicons()) {
    if (lexicon.name == name) return &lexicon;
  }
  return nullptr;
}

// A null pointer means none was chosen yet, so the first lexicon serves.
const Lexicon& lexicon_in_use() { return in_use != nullptr ? *in_use : lexicons().front(); }

void use_lexicon(const Lexicon& lexicon) { in_use = &lexicon; }

}  // namespace zav
