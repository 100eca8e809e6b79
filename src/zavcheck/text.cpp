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
  out.clear();
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (!is_line_character(u)) continue;
    if (u == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';  // leading spaces never get in
    } else {
      out += static_cast<char>(u | 0x20);  // A-Z to a-z; a-z stay
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
}

}  // namespace zavcheck
