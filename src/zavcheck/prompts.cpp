#include "zavcheck/prompts.h"

#include <cstdint>

#include "zavcheck/text.h"

namespace zavcheck {
namespace {

constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::uint8_t EXTENDED_KEY = 0;  // READKEY's lead-in for a key without a character

// A key without a character arrives as 0 and its code: take both, so that an
// arrow key or a function key never reaches the line as a letter.
std::uint8_t read_key(console::Console& con) {
  const std::uint8_t K = con.READKEY();
  if (K == EXTENDED_KEY) con.READKEY();
  return K;
}

void blank_cursor_row(console::Console& con) {
  con.GOTOXY(1, static_cast<std::uint8_t>(con.WHEREY()));
  con.CLREOL();
}

}  // namespace

std::string GETLINE(console::Console& con) {
  con.write(PROMPT);
  std::string line;
  for (std::uint8_t K = read_key(con); K != ENTER; K = read_key(con)) {
    if (K == BACKSPACE) {
      if (line.empty()) continue;
      line.pop_back();
      con.write("\b");
      con.CLREOL();
    } else if (is_line_character(K)) {
      // Signed, so that a window of 8 columns or fewer accepts nothing.
      const std::int64_t limit = static_cast<std::int64_t>(con.WINDMAXX()) - 8;
      if (static_cast<std::int64_t>(line.size()) >= limit) continue;
      line += static_cast<char>(K);
      con.write(std::string_view(&line.back(), 1));
    }
  }
  std::string normalised;
  normalise(line, normalised);
  blank_cursor_row(con);
  return normalised;
}

bool ASKEXIT(console::Console& con) {
  con.write(EXIT_QUESTION);
  const std::uint8_t K = read_key(con);
  blank_cursor_row(con);
  return K == 'y' || K == 'Y';
}

}  // namespace zavcheck
