// The lines of --key-codes, without a terminal: reads and quiet times in, the
// rows of the decoder's table out.
#include "zavcheck/key_codes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zavcheck {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using console::KeyDecoder;

// The reads, each followed by quiet long enough to settle what is left; the
// lines they gave.
std::string lines_of(const std::vector<std::string>& reads) {
  KeyCodeLines lines;
  std::string text;
  for (const std::string& read : reads) {
    lines.feed(read);
    text += lines.take_text();
    lines.elapse(KeyDecoder::ESCAPE_WAIT);
    text += lines.take_text();
  }
  return text;
}

TEST(KeyCodeLines, EachKeyIsARowOfTheDecodersTable) {
  struct Case {
    std::vector<std::string> reads;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {{"a"}, "{\"\", \"a\", \"a\"},  // a\r\n"},
      {{"\x1b[1;5A"}, "{\"\", \"\\x1b[1;5A\", ext(141)},  // Ctrl+Up\r\n"},
      {{"\x1b"}, "{\"\", \"\\x1b\", \"\\x1b\"},  // Escape\r\n"},
      {{"\x1bx"}, "{\"\", \"\\x1bx\", ext(45)},  // Alt+x\r\n"},
      // A hex digit after a hex escape goes into a literal of its own.
      {{"\x1b" "1"}, "{\"\", \"\\x1b\" \"1\", ext(120)},  // Alt+1\r\n"},
      {{"\xc3\xa9"}, "{\"\", \"\\xc3\\xa9\", \"\\xe9\"},  // U+00E9\r\n"},
      {{"\xe2\x82\xac"}, "{\"\", \"\\xe2\\x82\\xac\", \"\\x1a\"},  // Ctrl+Z or no Latin-1 character\r\n"},
      {{"\r", "\x7f", "\t", " "},
       "{\"\", \"\\r\", \"\\r\"},  // Enter\r\n"
       "{\"\", \"\\x7f\", \"\\b\"},  // Backspace or Ctrl+H\r\n"
       "{\"\", \"\\t\", \"\\t\"},  // Tab\r\n"
       "{\"\", \" \", \" \"},  // Space\r\n"},
      {{"\x03"}, "{\"\", \"\\x03\", \"\\x03\"},  // Ctrl+C\r\n"},
      {{"\"\\"}, "{\"\", \"\\\"\\\\\", \"\\\"\\\\\"},  // \", \\\r\n"},
      // A NUL needs a std::string literal.
      {{"\0"s}, "{\"\", \"\\x00\"s, ext(3)},  // Ctrl+@\r\n"},
      {{"\x1b[M !!"}, "{\"\", \"\\x1b[M !!\", \"\"},  // nothing\r\n"},
      {{"\x1b[?2026;2$y"}, "{\"\", \"\\x1b[?2026;2$y\", \"\"},  // nothing\r\n"},
      // All the keys of one read: one row.
      {{"ab\x1b[Acd"}, "{\"\", \"ab\\x1b[Acd\", \"ab\" + ext(72) + \"cd\"},  // a, b, Up, c, d\r\n"},
      {{"\x1b[A\x1b[B"}, "{\"\", \"\\x1b[A\\x1b[B\", ext(72) + ext(80)},  // Up, Down\r\n"},
      // A key split over reads inside the wait: one row, once the decoder has it whole.
      {{"\x1b[", "1;5A"}, "{\"\", \"\\x1b[\", ext(26)},  // Alt+[\r\n"
                          "{\"\", \"1;5A\", \"1;5A\"},  // 1, ;, 5, A\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.reads));
    EXPECT_EQ(lines_of(c.reads), c.lines);
  }
}

TEST(KeyCodeLines, ALineWaitsUntilTheDecoderHoldsNothingUnsettled) {
  KeyCodeLines lines;
  lines.feed("\x1b");
  lines.elapse(20ms);
  EXPECT_EQ(lines.take_text(), "");
  EXPECT_EQ(lines.wait(), KeyDecoder::Duration(30ms));
  lines.feed("[1;5");
  EXPECT_EQ(lines.take_text(), "");
  lines.feed("Aq");  // the rest of the key, and a key after it in the same read
  EXPECT_EQ(lines.take_text(), "{\"\", \"\\x1b[1;5Aq\", ext(141) + \"q\"},  // Ctrl+Up, q\r\n");
  EXPECT_EQ(lines.wait(), std::nullopt);
  EXPECT_FALSE(lines.ended());
}

TEST(KeyCodeLines, CtrlDEndsOnceItsLineIsComplete) {
  KeyCodeLines lines;
  lines.feed("\x1b]52;c;\x04");  // inside a string it is no key
  lines.feed("QQ\x07");
  EXPECT_EQ(lines.take_text(), "{\"\", \"\\x1b]52;c;\\x04QQ\\x07\", \"\"},  // nothing\r\n");
  EXPECT_FALSE(lines.ended());
  lines.feed("\x04\x1b");
  EXPECT_FALSE(lines.ended());  // the Escape may start a sequence
  lines.elapse(KeyDecoder::ESCAPE_WAIT);
  EXPECT_TRUE(lines.ended());
  EXPECT_EQ(lines.take_text(), "{\"\", \"\\x04\\x1b\", \"\\x04\\x1b\"},  // Ctrl+D, Escape\r\n");
}

// A string whose end does not come while the bytes keep coming: its line is
// cut at LINE_BYTES and goes on in the next, so no line grows without limit.
TEST(KeyCodeLines, ALineHoldsAtMostItsLimitOfBytes) {
  KeyCodeLines lines;
  const std::string body(KeyCodeLines::LINE_BYTES, 'Q');
  lines.feed("\x1bP" + body);
  lines.feed("\x1b\\a");
  const std::string text = lines.take_text();
  const std::string first = "{\"\", \"\\x1bP" + body.substr(2) + "\", \"\"},  // nothing\r\n";
  const std::string second = "{\"\", \"QQ\\x1b\\\\a\", \"a\"},  // a\r\n";
  EXPECT_EQ(text, first + second);
}

}  // namespace
}  // namespace zavcheck
