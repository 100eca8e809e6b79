#include "zavcheck/check.h"

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {

void check_line(std::string_view TOCHECK, Verdict& verdict) {
  // Both texts are built word by word after room for the prefix, which is known
  // only once every word has been checked.
  verdict.OUT.assign(GOOD_PREFIX.size(), ' ');
  verdict.shown.assign(GOOD_PREFIX.size(), ' ');
  verdict.good = true;
  std::string W;
  for_each_word(TOCHECK, [&](std::string_view word) {
    W.assign(word);
    for (std::string* text : {&verdict.OUT, &verdict.shown}) {
      *text += ' ';
      *text += W;
    }
    if (!zav::VALID(W.c_str())) {
      verdict.OUT += REJECTION_MARK;
      verdict.good = false;
    }
  });
  const std::string_view prefix = verdict.good ? GOOD_PREFIX : BAD_PREFIX;
  verdict.OUT.replace(0, prefix.size(), prefix);
  verdict.shown.replace(0, prefix.size(), prefix);
}

}  // namespace zavcheck
