// Checking one line: every word looked up, the verdict text built.
#pragma once

#include <string>
#include <string_view>

namespace zavcheck {

inline constexpr std::string_view BAD_PREFIX = " BAD  ";
inline constexpr std::string_view GOOD_PREFIX = "GOOD  ";
inline constexpr char REJECTION_MARK = '*';

struct Verdict {
  // The verdict prefix, then for every word a space, the word, and the rejection
  // mark when the word is not in the list. This is what the log keeps.
  std::string OUT;
  bool good = true;
};

// Checks every word of the line, in order, repeated words included.
Verdict check_line(std::string_view TOCHECK);

// The verdict as the screen shows it: the words without their rejection marks, so
// that the table sees the line's verdict but not which word failed.
std::string shown_text(const Verdict& verdict);

}  // namespace zavcheck
