#include "zavcheck/check.h"

#include <algorithm>

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {

void check_line(std::string_view TOCHECK, Verdict& verdict) {
  // Room for the prefix, known once every word has been checked, and for the
  // words with a mark after each: the texts are then written through pointers.
  const std::size_t most = GOOD_PREFIX.size() + 2 * TOCHECK.size() + 2;
  verdict.OUT.resize(most);
  verdict.shown.resize(most);
  char* out = verdict.OUT.data() + GOOD_PREFIX.size();
  char* shown = verdict.shown.data() + GOOD_PREFIX.size();
  verdict.good = true;
  std::string W;
  for_each_word(TOCHECK, [&](std::string_view word) {
    W.assign(word);
    *out++ = ' ';
    *shown++ = ' ';
    out = std::copy(word.begin(), word.end(), out);
    shown = std::copy(word.begin(), word.end(), shown);
    if (!zav::VALID(W.c_str())) {
      *out++ = REJECTION_MARK;
      verdict.good = false;
    }
  });
  verdict.OUT.resize(static_cast<std::size_t>(out - verdict.OUT.data()));
  verdict.shown.resize(static_cast<std::size_t>(shown - verdict.shown.data()));
  const std::string_view prefix = verdict.good ? GOOD_PREFIX : BAD_PREFIX;
  verdict.OUT.replace(0, prefix.size(), prefix);
  verdict.shown.replace(0, prefix.size(), prefix);
}

}  // namespace zavcheck
