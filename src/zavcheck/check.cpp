#include "zavcheck/check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

// Every byte as it stands in a word, or 0 for one that separates words: the word
// delimiters, and the rejection mark, so that an asterisk in a verdict text always
// marks a rejected word. A zero byte is a delimiter, so no word byte becomes 0.
constexpr std::array<char, 256> IN_WORD = [] {
  std::array<char, 256> in_word{};
  for (int c = 0; c < 256; ++c) {
    const auto u = static_cast<unsigned char>(c);
    const bool separates = is_word_delimiter(u) || u == static_cast<unsigned char>(REJECTION_MARK);
    in_word[u] = separates ? '\0' : static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
  }
  return in_word;
}();

char in_word(char c) { return IN_WORD[static_cast<unsigned char>(c)]; }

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
  bool after_word_byte = false;
  for (const char c : text) {
    const bool word_byte = in_word(c) != '\0';
    room += word_byte ? 1 + (after_word_byte ? 0 : 2) : 0;
    after_word_byte = word_byte;
  }
  return room;
}

}  // namespace

LineVerdict check_words(std::string_view text, std::string& OUT) {
  // Written through pointers into room for the longest text the line can give. The
  // words are copied there, each after a space and ended for the moment by a zero,
  // and looked up where they stand, as many at a time as the look-up walks side by
  // side; then each is moved down over the zeros before it and given its mark.
  OUT.resize(verdict_room(text));
  char* const begin = OUT.data();
  char* done = begin + GOOD_PREFIX.size();  // the end of the words looked up
  char* out = done;                         // the end of the words copied
  std::array<zav::Query, zav::WALKS_SIDE_BY_SIDE> words;
  std::array<std::size_t, zav::WALKS_SIDE_BY_SIDE> sizes{};
  std::size_t waiting = 0;
  bool good = true;
  auto look_up = [&] {
    zav::VALID_EACH(std::span(words.data(), waiting));
    for (std::size_t k = 0; k < waiting; ++k) {
      std::memmove(done, words[k].W - 1, 1 + sizes[k]);  // the space and the word
      done += 1 + sizes[k];
      if (!words[k].valid) {
        *done++ = REJECTION_MARK;
        good = false;
      }
    }
    waiting = 0;
    out = done;
  };
  const char* at = text.data();
  const char* const end = at + text.size();
  for (;;) {
    while (at != end && in_word(*at) == '\0') ++at;
    if (at == end) break;
    *out++ = ' ';
    char* const word = out;
    for (char c; at != end && (c = in_word(*at)) != '\0'; ++at) *out++ = c;
    words[waiting] = zav::Query{word};
    sizes[waiting] = static_cast<std::size_t>(out - word);
    *out++ = '\0';
    if (++waiting == zav::WALKS_SIDE_BY_SIDE) look_up();
  }
  look_up();
  if (done == begin + GOOD_PREFIX.size()) {
    OUT.clear();
    return LineVerdict::NO_WORD;
  }
  OUT.resize(static_cast<std::size_t>(done - begin));
  const std::string_view prefix = good ? GOOD_PREFIX : BAD_PREFIX;
  std::copy(prefix.begin(), prefix.end(), begin);
  return good ? LineVerdict::GOOD : LineVerdict::BAD;
}

void check_line(std::string_view TOCHECK, Verdict& verdict) {
  verdict.good = check_words(TOCHECK, verdict.OUT) != LineVerdict::BAD;
  verdict.shown.clear();
  append_shown(verdict.shown, verdict.OUT);
}

void append_shown(std::string& to, std::string_view OUT) {
  // A piece at a time between the marks, which are few: most words are in the list.
  for (std::size_t from = 0;;) {
    const std::size_t mark = OUT.find(REJECTION_MARK, from);
    to.append(OUT.substr(from, mark - from));
    if (mark == std::string_view::npos) return;
    from = mark + 1;
  }
}

void drop_marks(std::string& OUT) { std::erase(OUT, REJECTION_MARK); }

}  // namespace zavcheck
