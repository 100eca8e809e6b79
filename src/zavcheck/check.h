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
  // The same without the rejection marks: the screen tells the table the line's
  // verdict, but not which word failed.
  std::string shown;
  bool good = true;
};

// Checks every word of the line, in order, repeated words included. Fills
// `verdict`, reusing its buffers.
void check_line(std::string_view TOCHECK, Verdict& verdict);

}  // namespace zavcheck
