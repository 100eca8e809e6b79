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
  // The same without the rejection marks: the screen tells the players the line's
  // verdict, but not which word failed.
  std::string shown;
  bool good = true;
};

enum class LineVerdict { NO_WORD, GOOD, BAD };

// Checks every word of a line of any bytes, in order, repeated words included, and
// writes its verdict text into OUT, whose buffer is reused. The letters A to Z are
// folded to a to z; the words are split at the word delimiters and at the
// rejection mark, so that an asterisk in OUT always marks a rejected word; every
// other byte stays in its word as it came, and a word holding one is not in the
// list. OUT is left empty for a line without a word.
LineVerdict check_words(std::string_view text, std::string& OUT);

// The verdict of a normalised line (one word at least), with its shown form.
// Fills `verdict`, reusing its buffers.
void check_line(std::string_view TOCHECK, Verdict& verdict);

// The shown form of a verdict text, OUT without its rejection marks: appended to
// `to`, or made in place.
void append_shown(std::string& to, std::string_view OUT);
void drop_marks(std::string& OUT);

}  // namespace zavcheck
