// Checking lines, in three steps over all the lines of one read (or over the one line
// typed at the keyboard): split and fold every line into its words, look all the
// words up together, then make each line's verdict, in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zavcheck/text_buffer.h"

namespace zavcheck {

inline constexpr std::string_view BAD_PREFIX = " BAD  ";
inline constexpr std::string_view GOOD_PREFIX = "GOOD  ";
inline constexpr char REJECTION_MARK = '*';

// The verdict of one line typed at the keyboard.
struct Verdict {
  // The verdict prefix, then for every word a space, the word, and the rejection
  // mark when the word is not in the list: what the log keeps. Empty for a line
  // without a word.
  std::string OUT;
  // The same without the rejection marks, which the screen shows: the players learn
  // the line's verdict, but not which word failed.
  std::string shown;
  bool good = true;
};

// What the verdict of a line says.
enum class LineAnswer { NO_WORD, GOOD, BAD };

// Lines of any bytes, checked together. Every word of a line is checked, in order,
// repeated words included. The letters A to Z are folded to a to z; the words are
// split at the word delimiters and at the rejection mark, so that an asterisk in OUT
// always marks a rejected word; every other byte stays in its word as it came, and a
// word holding one is not in the list.
class LineChecks {
 public:
  // Step 1: splits LINES, one or more lines each ended by a line feed (the last may
  // lack one), into their words, folded, kept after those of the lines before. LINES
  // need not stay valid after this.
  void split_and_fold(std::string_view lines);

  // Step 2: looks up every word kept, all together.
  void look_up();

  // Step 3: the verdict of the next line kept, in the order they came: its verdict
  // text (Verdict::OUT) appended to OUT, nothing for a line without a word. Nothing
  // when every line has had its verdict; the memory a long line took is given back
  // before the last verdict returns.
  std::optional<LineAnswer> make_verdict(TextBuffer& OUT);

  // How many lines have been kept and not yet had their verdict.
  std::size_t lines_waiting() const { return line_ends_.size() - next_line_; }

  // Forgets every line kept and gives back their memory.
  void release();

 private:
  // The words of the lines, each ended by a zero, which the look-up turns into its
  // answer (no byte of a word is a control code), and where each line's words end.
  std::string words_;
  std::vector<std::size_t> line_ends_;
  std::size_t next_line_ = 0;  // the line of the next verdict
};

// The three steps for one line, TOCHECK, with the shown form: the keyboard's check.
// Fills `verdict`, reusing its buffers.
void check_line(std::string_view TOCHECK, Verdict& verdict);

// The shown form of the verdict text that takes up the end of TEXT from FROM on: its
// rejection marks dropped.
void drop_marks(TextBuffer& text, std::size_t from);

}  // namespace zavcheck
