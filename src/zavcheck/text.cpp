#include "zavcheck/text.h"

namespace zavcheck {

std::string PADCENTER(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  const std::size_t left = width / 2 - text.size() / 2;
  std::string padded(left, ' ');
  padded += text;
  padded.append(width - left - text.size(), ' ');
  return padded;
}

void normalise(std::string_view line, std::string& out) {
  // Written through a pointer into room for the whole line: this runs for every
  // line of a piped input, and the result is never longer than the line.
  out.resize(line.size());
  char* const begin = out.data();
  char* end = begin;
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (!is_line_character(u)) continue;
    if (u != ' ') {
      *end++ = static_cast<char>(u | 0x20);  // A-Z to a-z; a-z stay
    } else if (end != begin && end[-1] != ' ') {
      *end++ = ' ';  // leading spaces and runs of spaces never get in
    }
  }
  if (end != begin && end[-1] == ' ') --end;
  out.resize(static_cast<std::size_t>(end - begin));
}

}  // namespace zavcheck
