// Line mode's fast checking held to the plain one, byte for byte, on lines of any
// bytes. The first byte says how many read sizes follow (1 to 8, its low three bits),
// and whether each batch is first folded as line mode folds it with --lexicon
// (bit 3: zavcheck::fold_accents, in place); each read size is of two bytes:
// (1 + the first) times (1 + the second mod 32) bytes, so that reads of a byte and of
// several KiB both occur; the rest is the text. The text is cut into the batches
// that line mode answers together: after each read, used in turn, the complete lines
// read and not yet taken, and at the end a last line without its line feed. Each
// batch, in a buffer of exactly its size (so that AddressSanitizer sees a read past
// it), goes through LineChecks as line mode has it: split, looked up together, each
// line's verdict text made after the verdicts before it and then stripped of its
// marks in place. Checked for every line: its answer and verdict text are those of
// append_verdict, and its shown form is that text without its marks; the verdicts
// before it stay as they were; and the batch's longest line is the one with the most
// bytes of words, each word counted with the byte that ends it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zavcheck/accents.h"
#include "zavcheck/check.h"
#include "zavcheck/text.h"
#include "zavcheck/text_buffer.h"

namespace {

using zavcheck::LineAnswer;

[[noreturn]] void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "fuzz_line_checks: %s: \"%.*s\" (%zu bytes)\n", what,
               static_cast<int>(std::min<std::size_t>(line.size(), 200)), line.data(), line.size());
  std::abort();
}

// The bytes of a line's words as the fast path keeps them: each word and its end.
std::size_t word_bytes(std::string_view line) {
  std::size_t bytes = 0;
  bool in_word = false;
  for (const char c : line) {
    const bool separates = zavcheck::is_word_delimiter(static_cast<unsigned char>(c)) || c == zavcheck::REJECTION_MARK;
    if (!separates) ++bytes;
    if (separates && in_word) ++bytes;
    in_word = !separates;
  }
  return bytes + (in_word ? 1 : 0);
}

// Checks one batch: whole lines, each ended by a line feed but perhaps the last.
void check_batch(zavcheck::LineChecks& checks, std::string_view batch, bool fold) {
  const auto copy = std::make_unique<char[]>(batch.size());
  if (!batch.empty()) std::memcpy(copy.get(), batch.data(), batch.size());
  std::span<char> text(copy.get(), batch.size());
  // Folding never makes a line longer, nor takes or adds a line feed.
  if (fold) text = zavcheck::fold_accents(text);
  batch = std::string_view(text.data(), text.size());
  checks.split_and_fold(batch);
  checks.look_up();

  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < batch.size();) {
    const std::size_t end = std::min(batch.find('\n', from), batch.size());
    lines.push_back(batch.substr(from, end - from));
    from = end + 1;
  }
  std::size_t longest = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (word_bytes(lines[i]) > word_bytes(lines[longest])) longest = i;
  }
  if (!lines.empty() && checks.longest_line() != longest) fail("not the longest line", lines[longest]);

  zavcheck::TextBuffer verdicts;
  verdicts.append("verdicts before\n");
  std::string wanted_verdicts(verdicts.view());
  for (const std::string_view line : lines) {
    std::string OUT;
    const LineAnswer answer = zavcheck::append_verdict(line, OUT);
    const std::size_t from = verdicts.size();
    const std::optional<LineAnswer> fast = checks.make_verdict(verdicts);
    if (!fast) fail("no verdict for the line", line);
    if (*fast != answer) fail("another answer", line);
    if (verdicts.view().substr(from) != OUT) fail("another verdict text", line);
    zavcheck::drop_marks(verdicts, from);
    for (const char c : OUT) {
      if (c != zavcheck::REJECTION_MARK) wanted_verdicts += c;
    }
    if (verdicts.view() != wanted_verdicts) fail("another shown form, or the verdicts before changed", line);
    verdicts.push_back('\n');
    wanted_verdicts += '\n';
  }
  if (checks.make_verdict(verdicts)) fail("a verdict for no line", batch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t sizes = 1u + data[0] % 8u;
  const bool fold = (data[0] & 8u) != 0;
  if (size < 1 + 2 * sizes) return 0;
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < sizes; ++i) {
    reads.push_back((1u + data[1 + 2 * i]) * (1u + data[2 + 2 * i] % 32u));
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + 2 * sizes), size - 1 - 2 * sizes);

  zavcheck::LineChecks checks;  // one for the whole text, as line mode has it
  std::size_t taken = 0, read = 0;
  for (std::size_t i = 0; read < text.size(); ++i) {
    read = std::min(text.size(), read + reads[i % reads.size()]);
    const std::size_t last_end = text.substr(0, read).rfind('\n');
    if (last_end != std::string_view::npos && last_end + 1 > taken) {
      check_batch(checks, text.substr(taken, last_end + 1 - taken), fold);
      taken = last_end + 1;
    }
  }
  if (taken < text.size()) check_batch(checks, text.substr(taken), fold);
  return 0;
}
