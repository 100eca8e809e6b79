#include "zavcheck/check.h"

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {

Verdict check_line(std::string_view TOCHECK) {
  Verdict verdict;
  std::string words;
  words.reserve(TOCHECK.size() + 16);
  std::string W;
  for_each_word(TOCHECK, [&](std::string_view word) {
    W.assign(word);
    words += ' ';
    words += W;
    if (!zav::VALID(W.c_str())) words += REJECTION_MARK;
  });
  verdict.good = words.find(REJECTION_MARK) == std::string::npos;
  verdict.OUT = verdict.good ? GOOD_PREFIX : BAD_PREFIX;
  verdict.OUT += words;
  return verdict;
}

std::string shown_text(const Verdict& verdict) { return DELCHARS(verdict.OUT, REJECTION_MARK); }

}  // namespace zavcheck
