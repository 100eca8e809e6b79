#include "zavcheck/check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zav/zav.h"
#include "zavcheck/text.h"

namespace zavcheck {
namespace {

// The rules of a verdict text, which both paths follow: a word delimiter or the
// rejection mark separates words, so that an asterisk in a verdict text always marks
// a rejected word; A to Z are folded, and every other byte stays as it came.
constexpr bool separates_words(char c) {
  return is_word_delimiter(static_cast<unsigned char>(c)) || c == REJECTION_MARK;
}
constexpr char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

}  // namespace

LineAnswer append_verdict(std::string_view line, std::string& OUT) {
  std::string words;  // for every word a space, the word, and the mark when it is not listed
  bool good = true;
  for (std::size_t at = 0; at < line.size();) {
    if (separates_words(line[at])) {
      ++at;
      continue;
    }
    std::string word;
    for (; at < line.size() && !separates_words(line[at]); ++at) word += folded(line[at]);
    const bool listed = zav::VALID(word.c_str());
    words += ' ' + word;
    if (!listed) words += REJECTION_MARK;
    good = good && listed;
  }
  if (words.empty()) return LineAnswer::NO_WORD;
  OUT += good ? GOOD_PREFIX : BAD_PREFIX;
  OUT += words;
  return good ? LineAnswer::GOOD : LineAnswer::BAD;
}

void check_line(std::string_view TOCHECK, Verdict& verdict) {
  verdict.OUT.clear();
  verdict.good = append_verdict(TOCHECK, verdict.OUT) != LineAnswer::BAD;
  verdict.shown = verdict.OUT;
  std::erase(verdict.shown, REJECTION_MARK);
}

namespace {

// Every byte as it stands in a word, or 0 for one that separates words. A zero byte
// is a delimiter, so no word byte becomes 0.
constexpr std::array<char, 256> IN_WORD = [] {
  std::array<char, 256> in_word{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<char>(c);
    in_word[static_cast<std::size_t>(c)] = separates_words(byte) ? '\0' : folded(byte);
  }
  return in_word;
}();

// Writes from OUT the words of a line from AT to END, each followed by its answer, as
// the verdict text has them: for every word a space, the word, and the rejection mark
// when it is not listed. That is the words with each answer turned into a space after
// them, and a rejected word's into the mark and a space, less the space at the end.
// Returns the text's end; GOOD is cleared when a word is rejected. Bytes up to
// READABLE_END may be read, however far past END: with SSE2 16 bytes are one step,
// in which only a rejected word's answer, which adds a byte, stops; a step writes up
// to COPY_SLACK bytes past the text, into room that the verdict text keeps for it.
constexpr std::size_t COPY_SLACK = 16;
[[gnu::always_inline]] inline char* write_words(const char* at, const char* end, const char* readable_end, char* out,
                                                bool& good) {
  *out++ = ' ';
#if defined(__SSE2__)
  while (at < end && readable_end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i listed = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(zav::LISTED));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_andnot_si128(listed, bytes), _mm_and_si128(listed, _mm_set1_epi8(' '))));
    const auto left = static_cast<std::size_t>(end - at);
    const unsigned in_line = left >= 16 ? 0xFFFF : (1u << left) - 1;  // the next lines' answers are not this one's
    const unsigned rejected =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(zav::NOT_LISTED)))) & in_line;
    if (rejected == 0) {
      const std::size_t taken = std::min<std::size_t>(left, 16);
      at += taken;
      out += taken;
      continue;
    }
    const auto before = static_cast<std::size_t>(std::countr_zero(rejected));
    out += before;
    *out++ = REJECTION_MARK;
    *out++ = ' ';
    at += before + 1;
    good = false;
  }
#endif
  for (; at < end; ++at) {
    if (*at == zav::LISTED) {
      *out++ = ' ';
    } else if (*at == zav::NOT_LISTED) {
      *out++ = REJECTION_MARK;
      *out++ = ' ';
      good = false;
    } else {
      *out++ = *at;
    }
  }
  return out - 1;
}

// Lines from this long get a room for their verdict text that is counted, not
// estimated: for a very long line the estimate is memory the program need not take.
constexpr std::size_t COUNTED_ROOM_FROM = 1 << 16;

}  // namespace

void LineChecks::split_and_fold(std::string_view lines) {
  if (next_line_ == line_ends_.size()) {
    words_.clear();
    line_ends_.clear();
    next_line_ = 0;
  }
  // Written through a pointer into room for the most the lines can give: every byte,
  // and the zero after a last word that no delimiter follows.
  char* out = words_.room(lines.size() + 1);
  char* const begin = words_.data();
  char before = '\0';  // the byte written last: not 0 inside a word
  auto fold = [&](char c) {
    const char folded = IN_WORD[static_cast<unsigned char>(c)];
    *out = folded;
    out += (folded | before) != '\0';  // a byte of a word, or the zero after one
    before = folded;
    if (c == '\n') line_ends_.push_back(static_cast<std::size_t>(out - begin));
  };
  const char* in = lines.data();
  const char* const end = in + lines.size();
#if defined(__SSE2__)
  // Most text is letters with single spaces and line ends between words: 16 such bytes
  // at a time are folded and every one is kept (a space or line end as the zero after a
  // word). Any other 16 go byte by byte.
  for (; end - in >= 16; in += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));  // A to Z made a to z, and only they
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                          _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    const __m128i line_end = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    const auto gaps = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), line_end)));
    const bool plain = (static_cast<unsigned>(_mm_movemask_epi8(letters)) | gaps) == 0xFFFF;
    // A gap after a gap, or first after a zero written, is dropped: byte by byte.
    if (!plain || (gaps & (gaps << 1 | unsigned{before == '\0'})) != 0) {
      for (const char c : std::string_view(in, 16)) fold(c);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(lower, letters));
    for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(line_end)); ends != 0; ends &= ends - 1) {
      line_ends_.push_back(static_cast<std::size_t>(out + std::countr_zero(ends) + 1 - begin));
    }
    out += 16;
    before = (gaps >> 15) != 0 ? '\0' : 'a';
  }
#endif
  for (; in != end; ++in) fold(*in);
  if (before != '\0') *out++ = '\0';
  if (!lines.empty() && lines.back() != '\n') line_ends_.push_back(static_cast<std::size_t>(out - begin));
  words_.keep_until(out);
}

void LineChecks::look_up() { zav::VALID_RUN(std::span(words_.data(), words_.size())); }

std::optional<LineAnswer> LineChecks::make_verdict(TextBuffer& OUT) {
  if (next_line_ == line_ends_.size()) return std::nullopt;
  const std::size_t from = next_line_ == 0 ? 0 : line_ends_[next_line_ - 1];
  const std::string_view words(words_.data() + from, line_ends_[next_line_] - from);
  ++next_line_;
  LineAnswer answer = LineAnswer::NO_WORD;
  if (!words.empty()) {
    // Each word and its answer become a space, the word and a mark when it is
    // rejected: at most half as much again as the words and answers, as for "q q q".
    // A long line's room is counted instead, so that its text takes no more memory
    // than it needs.
    const std::size_t room = words.size() < COUNTED_ROOM_FROM
                                 ? words.size() + words.size() / 2
                                 : words.size() + static_cast<std::size_t>(std::count(words.begin(), words.end(), zav::NOT_LISTED));
    char* const begin = OUT.room(GOOD_PREFIX.size() + room + COPY_SLACK);
    // The words of the lines after this one may be read too: a line of one short word
    // is then one step as well.
    bool good = true;
    char* const out = write_words(words.data(), words.data() + words.size(), words_.data() + words_.size(),
                                  begin + GOOD_PREFIX.size(), good);
    // Of one size, so that the copy is two moves rather than a call.
    static_assert(GOOD_PREFIX.size() == BAD_PREFIX.size());
    std::memcpy(begin, (good ? GOOD_PREFIX : BAD_PREFIX).data(), GOOD_PREFIX.size());
    OUT.keep_until(out);
    answer = good ? LineAnswer::GOOD : LineAnswer::BAD;
  }
  if (next_line_ == line_ends_.size()) words_.reset(KEPT_ROOM);
  return answer;
}

std::size_t LineChecks::longest_line() const {
  std::size_t longest = 0, longest_size = 0;
  for (std::size_t line = 0, from = 0; line < line_ends_.size(); from = line_ends_[line++]) {
    if (line_ends_[line] - from > longest_size) {
      longest = line;
      longest_size = line_ends_[line] - from;
    }
  }
  return longest;
}

void drop_marks(TextBuffer& text, std::size_t from) {
  // Marks are few, most often one a line: the text after each moves back over it.
  if (from == text.size()) return;  // nothing to look at, and maybe no memory yet
  const char* const end = text.data() + text.size();
  auto* out = static_cast<char*>(std::memchr(text.data() + from, REJECTION_MARK, text.size() - from));
  if (out == nullptr) return;
  for (const char* at = out + 1; at < end;) {
    const auto* mark = static_cast<const char*>(std::memchr(at, REJECTION_MARK, static_cast<std::size_t>(end - at)));
    if (mark == nullptr) mark = end;
    std::memmove(out, at, static_cast<std::size_t>(mark - at));
    out += mark - at;
    at = mark + 1;
  }
  text.keep_until(out);
}

}  // namespace zavcheck
