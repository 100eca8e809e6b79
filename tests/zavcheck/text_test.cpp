#include "zavcheck/text.h"
#include "zavcheck/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavcheck {
namespace {

TEST(PadCenter, CentresInTheFieldOrLeavesLongTextAlone) {
  struct Case {
    std::string text;
    std::size_t width;
    std::size_t left;   // spaces expected on the left
    std::size_t right;  // and on the right
  };
  const std::vector<Case> cases = {
      {"0123456789", 79, 34, 35},  // 39 - 5 on the left, the rest on the right
      {std::string(78, 'x'), 79, 0, 1},
      {"abc", 10, 4, 3},
      {"abcd", 10, 3, 3},
      {"", 4, 2, 2},
  };
  for (const auto& c : cases) {
    const std::string padded = PADCENTER(c.text, c.width);
    EXPECT_EQ(padded, std::string(c.left, ' ') + c.text + std::string(c.right, ' ')) << c.text;
  }
  EXPECT_EQ(PADCENTER("exactly", 7), "exactly");
  EXPECT_EQ(PADCENTER("longer than", 4), "longer than");
}

TEST(Normalise, KeepsLettersAndSingleSpacesInLowerCase) {
  struct Case {
    std::string line;
    std::string normalised;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"     ", ""},
      {"cat", "cat"},
      {"  Cat   DOG ", "cat dog"},
      {"ZEBRA zebra", "zebra zebra"},
      {"c4at, d.og!", "cat dog"},          // what the line editor would not have taken
      {"cat\tdog\r", "catdog"},          // a tab is not a space
      {"\xC9t\xE9 caf\xE9", "t caf"},  // nor is any code of 128 or above a letter
      {" @[`{ ", ""},                    // the codes beside A-Z and a-z
  };
  std::string out = "left over from before";
  for (const auto& c : cases) {
    normalise(c.line, out);
    EXPECT_EQ(out, c.normalised) << c.line;
  }
}

// Written in rooms of many sizes, from a byte to more than all the text before: the
// text is what was kept, in order, however often it grew and moved.
TEST(TextBuffer, KeepsItsTextAsItGrows) {
  TextBuffer text;
  std::string wanted;
  for (const std::size_t size : {1, 0, 17, 255, 256, 3, 4096, 100000, 5, 1 << 20}) {
    char* const room = text.room(size + 16);  // written past what is kept, as the verdicts are
    for (std::size_t i = 0; i < size + 16; ++i) room[i] = static_cast<char>('a' + (wanted.size() + i) % 26);
    text.keep_until(room + size);
    for (std::size_t i = 0; i < size; ++i) wanted += static_cast<char>('a' + wanted.size() % 26);
    ASSERT_EQ(text.view(), wanted) << size;
  }
  text.append("cat");
  text.push_back('\n');
  EXPECT_EQ(text.view(), wanted + "cat\n");
}

TEST(TextBuffer, IsCutShortEmptiedAndGivenBack) {
  TextBuffer text;
  text.append("cat dog");
  text.keep_until(text.data() + 3);
  EXPECT_EQ(text.view(), "cat");
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_GE(text.capacity(), 7u);  // emptied, its room stays
  text.release();
  EXPECT_EQ(text.capacity(), 0u);
  text.append("zebra");
  EXPECT_EQ(text.view(), "zebra");
}

// After a batch: room up to the bound stays for the next, more goes.
TEST(TextBuffer, ResetKeepsRoomUpToItsBoundAndGivesBackMore) {
  TextBuffer text;
  text.keep_until(text.room(1000) + 1000);
  const std::size_t room = text.capacity();
  text.reset(room);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.capacity(), room);
  text.keep_until(text.room(1000) + 1000);
  text.reset(room - 1);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.capacity(), 0u);
}

// What line mode's input does after taking lines: the rest moves to the front, and
// the room above the bound goes once the rest fits in it.
TEST(TextBuffer, DropsItsFrontAndGivesBackRoomAboveItsBound) {
  TextBuffer text;
  text.append(std::string(5000, 'x') + "rest");
  const std::size_t room = text.capacity();
  text.drop_front(4000, 1000);
  EXPECT_EQ(text.view(), std::string(1000, 'x') + "rest");
  EXPECT_EQ(text.capacity(), room) << "given back before the rest fits";
  text.drop_front(1000, 1000);
  EXPECT_EQ(text.view(), "rest");
  EXPECT_EQ(text.capacity(), 1000u);
  text.drop_front(0, 1000);
  EXPECT_EQ(text.view(), "rest");
  text.drop_front(4, 1000);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(text.capacity(), 1000u);
}

}  // namespace
}  // namespace zavcheck
