// The unlock word's pieces: typed in secret, kept as a salted hash.
#include "zavcheck/lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace zavcheck {
namespace {

using console::Point;
using test_support::MemoryConsole;
using namespace std::string_literals;

// The entry fed the console's keys until Enter; a resize draws it again.
void type_into(MemoryConsole& screen, SecretEntry& entry) {
  console::KeyJoin keys;
  for (;;) {
    const console::Event event = screen.con.READKEY();
    if (event.type == console::Event::Type::RESIZE) {
      entry.draw();
    } else if (const auto key = keys.take(event.key); key && entry.feed(*key) == Fed::DONE) {
      return;
    }
  }
}

TEST(SecretEntry, ShowsAStarForEachLetterAndKeepsTheLetters) {
  struct Case {
    std::string keys;
    std::string row;  // trimmed
    std::string letters;
  };
  const std::vector<Case> cases = {
      {"Secret\r", "word: ******", "Secret"},
      {"se cr-3t\t\x03\x1a\x1b\r", "word: *****", "secrt"},  // only letters; Ctrl+C and Ctrl+Z type nothing
      {"\0Hab\0K\r"s, "word: **", "ab"},                       // Up and Left, never H or K
      {"abcd\b\bx\r", "word: ***", "abx"},
      {"\b\r", "word:", ""},
      {"abcdefghijklmnopqrs\r", "word: ***************", "abcdefghijklmno"},  // at most 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    MemoryConsole screen;
    SecretEntry entry(screen.con, "word: ");
    screen.backend.feed(c.keys);
    type_into(screen, entry);
    EXPECT_EQ(screen.backend.keys_left(), 0u);
    EXPECT_EQ(screen.text(1), c.row);
    EXPECT_EQ(entry.letters(), c.letters);
    entry.stop();
    EXPECT_EQ(screen.text(1), "");
    EXPECT_EQ(screen.cursor(), (Point{1, 1}));
  }
}

// Made narrower, the stars wrap; Backspace goes back over the wrap.
TEST(SecretEntry, WrapsInAWindowMadeNarrower) {
  MemoryConsole screen;
  SecretEntry entry(screen.con, "word: ");
  screen.backend.feed("abcdef");
  screen.backend.feed_resize({8, 5});
  EXPECT_THROW(type_into(screen, entry), console::OutOfKeys);
  EXPECT_EQ(screen.text(1), "word: **");
  EXPECT_EQ(screen.text(2), "****");
  screen.backend.feed("\b\b\b\b\b\r");
  type_into(screen, entry);
  EXPECT_EQ(screen.text(1), "word: *");
  EXPECT_EQ(screen.text(2), "");
  EXPECT_EQ(screen.cursor(), (Point{8, 1}));
  EXPECT_EQ(entry.letters(), "a");
}

TEST(UnlockHash, OpensForTheSameWordAlone) {
  const UnlockHash hash("Secret");
  EXPECT_TRUE(hash.opens("Secret"));
  for (const std::string other : {"secret", "Secre", "Secrets", "", "SECRET", "Secres"}) {
    EXPECT_FALSE(hash.opens(other)) << other;
  }
  EXPECT_TRUE(UnlockHash("abcd").opens("abcd"));
}

}  // namespace
}  // namespace zavcheck
