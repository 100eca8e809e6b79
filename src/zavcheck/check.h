// Checking lines. append_verdict is the check of one line, plainly: what the keyboard
// uses, and where the verdict text is defined. LineChecks gives line mode the same
// texts faster, for all the lines of one read at once (the fuzzer fuzz_line_checks
// holds it to append_verdict byte for byte).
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

// What the verdict of a line says.
enum class LineAnswer { NO_WORD, GOOD, BAD };

// Appends to OUT the verdict text of LINE, a line of any bytes: the verdict prefix,
// then for every word a space, the word, and the rejection mark when the word is not
// in the list; nothing for a line without a word. Every word is checked, in order,
// repeated words included. The words are split at the word delimiters and at the
// rejection mark, so that an asterisk in OUT always marks a rejected word; the letters
// A to Z are folded to a to z; every other byte stays in its word as it came, and a
// word holding one is not in the list.
LineAnswer append_verdict(std::string_view line, std::string& OUT);

// The verdict of one line typed at the keyboard.
struct Verdict {
  // The verdict text, which the log keeps.
  std::string OUT;
  // The same without the rejection marks, which the screen shows: the players learn
  // the line's verdict, but not which word failed.
  std::string shown;
  bool good = true;
};

// The keyboard's check of TOCHECK: fills `verdict`, reusing its buffers.
void check_line(std::string_view TOCHECK, Verdict& verdict);

// The verdict texts of many lines, made in three steps over all the lines of one
// read: split and fold every line into its words, look all the words up together
// (their walks overlap), then make each line's verdict text, in order.
class LineChecks {
 public:
  // Step 1: forgets the lines of the steps before, once each has had its verdict, and
  // splits LINES, one or more lines each ended by a line feed (the last may lack one),
  // into their words, folded. LINES need not stay valid after this.
  void split_and_fold(std::string_view lines);

  // Step 2: looks up every word kept, all together.
  void look_up();

  // Step 3: the verdict of the next line split, in the order they came: its verdict
  // text appended to OUT, nothing for a line without a word. Nothing when every line
  // has had its verdict. The words of a long line give their memory back before its
  // verdict returns.
  std::optional<LineAnswer> make_verdict(TextBuffer& OUT);

  // Of the lines split last, the one (counted from 0) whose words are the longest:
  // the one that takes the most memory. 0 when no line was split.
  std::size_t longest_line() const;

 private:
  // The words of the lines, each ended by a zero, which the look-up turns into its
  // answer (no byte of a word is a control code), and where each line's words end.
  TextBuffer words_;
  std::vector<std::size_t> line_ends_;
  std::size_t next_line_ = 0;  // the line of the next verdict
};

// The shown form of the verdict text that takes up the end of TEXT from FROM on: its
// rejection marks dropped.
void drop_marks(TextBuffer& text, std::size_t from);

}  // namespace zavcheck
