#include "zavcheck/check.h"

#include <algorithm>
#include <array>

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

constexpr std::array<bool, 256> SEPARATES = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = is_word_delimiter(static_cast<unsigned char>(c));
  table[static_cast<unsigned char>(REJECTION_MARK)] = true;
  return table;
}();

constexpr std::array<char, 256> FOLDED = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
  return table;
}();

bool separates(char c) { return SEPARATES[static_cast<unsigned char>(c)]; }

// Lines longer than this get a room for their verdict text that is counted, not
// estimated: the estimate is half as much again as the line, which for a very long
// line is memory the program need not take.
constexpr std::size_t COUNTED_ROOM_FROM = 1 << 16;

// Room for the verdict text of a line: the prefix, and for every word a space, its
// bytes and one more for the mark (or for the zero that ends it while VALID reads it).
std::size_t verdict_room(std::string_view text) {
  if (text.size() < COUNTED_ROOM_FROM) {
    // k words of w bytes have k - 1 delimiters between them, so w + 2k <= L + 1 + (L + 1) / 2.
    return GOOD_PREFIX.size() + text.size() + 1 + (text.size() + 1) / 2;
  }
  std::size_t room = GOOD_PREFIX.size();
  bool in_word = false;
  for (const char c : text) {
    const bool word_byte = !separates(c);
    room += word_byte ? 1 + (in_word ? 0 : 2) : 0;
    in_word = word_byte;
  }
  return room;
}

}  // namespace

LineVerdict check_words(std::string_view text, std::string& OUT) {
  // Written through a pointer into room for the longest text the line can give,
  // and each word looked up where it stands in OUT, ended for the moment by a zero.
  OUT.resize(verdict_room(text));
  char* const begin = OUT.data();
  char* out = begin + GOOD_PREFIX.size();
  bool good = true;
  const char* at = text.data();
  const char* const end = at + text.size();
  for (;;) {
    while (at != end && separates(*at)) ++at;
    if (at == end) break;
    *out++ = ' ';
    char* const word = out;
    while (at != end && !separates(*at)) *out++ = FOLDED[static_cast<unsigned char>(*at++)];
    *out = '\0';
    if (!zav::VALID(word)) {
      *out++ = REJECTION_MARK;
      good = false;
    }
  }
  if (out == begin + GOOD_PREFIX.size()) {
    OUT.clear();
    return LineVerdict::NO_WORD;
  }
  OUT.resize(static_cast<std::size_t>(out - begin));
  const std::string_view prefix = good ? GOOD_PREFIX : BAD_PREFIX;
  std::copy(prefix.begin(), prefix.end(), begin);
  return good ? LineVerdict::GOOD : LineVerdict::BAD;
}

void check_line(std::string_view TOCHECK, Verdict& verdict) {
  verdict.good = check_words(TOCHECK, verdict.OUT) != LineVerdict::BAD;
  verdict.shown = verdict.OUT;
  drop_marks(verdict.shown);
}

void drop_marks(std::string& OUT) { std::erase(OUT, REJECTION_MARK); }

}  // namespace zavcheck
