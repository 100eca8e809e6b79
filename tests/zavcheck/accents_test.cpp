#include "zavcheck/accents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavcheck {
namespace {

TEST(Accents, LettersWithDiacriticsFoldInUtf8Text) {
  struct Case {
    std::string text;
    std::string folded;
  };
  const std::vector<Case> cases = {
      {"café", "cafe"},
      {"één", "een"},
      {"ÉÉN", "eeN"},  // the capitals' base letters are small; A to Z are left to the caller
      {"naïve Noël", "naive Noel"},
      {"àâäçèêëîïôöûüùÿñ", "aaaceeeiioouuuyn"},
      {"ÀÂÄÇÈÊËÎÏÔÖÛÜÙŸÑ", "aaaceeeiioouuuyn"},
      {"áíóúìòý", "aiouioy"},
      {"æther Œuvre œil", "aether oeuvre oeil"},
      {"smörgåsbord", "smorgasbord"},
      {"smørrebrød Ø", "smorrebrod o"},
      {"Ã õ", "a o"},
      {"straße þing Ðe", "straße þing Ðe"},  // no letter a to z to fold them to
      {"plain ascii, 123", "plain ascii, 123"},
      {"", ""},
      {"caf\xC3", "caf\xC3"},          // a character cut short stays as it came
      {"\xC3" "e", "\xC3" "e"},        // a lead byte without its continuation
      {"\xA9t\xC3\xA9", "\xA9t" "e"},  // a stray continuation byte
      {"\xC5\x93" "\xC5\x92", "oeoe"},
      {"\xC5\x81", "\xC5\x81"},  // Ł: no base letter here
      // ASCII runs longer than eight bytes, before and after letters that fold: what
      // stays moves back over the bytes the folds saved.
      {"caf\xC3\xA9 au lait, cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e and more", "cafe au lait, creme brulee and more"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9 abcdefghijklmnopq \xC5\x93", "eee abcdefghijklmnopq oe"},
      {"abcdefgh\xC3\xA9" "abcdefgh", "abcdefgheabcdefgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    const std::span<char> folded = fold_accents(text);
    EXPECT_EQ(folded.data(), text.data());
    EXPECT_EQ(std::string(folded.data(), folded.size()), c.folded);
  }
}

TEST(Accents, KeysWithDiacriticsHaveTheirBaseLetters) {
  struct Case {
    std::uint8_t code;
    std::string_view base;
  };
  const std::vector<Case> cases = {
      {0xE9, "e"},  {0xC9, "e"},  {0xE0, "a"}, {0xE7, "c"}, {0xF1, "n"},  {0xFF, "y"}, {0x9F, "y"},
      {0xE6, "ae"}, {0xC6, "ae"}, {0x9C, "oe"}, {0x8C, "oe"},
      {0xE5, "a"},  {0xF8, "o"},  {0xDF, ""},  {0xD7, ""},  {0xF7, ""},  {0xF0, ""}, {0xFE, ""},  // å ø ß × ÷ ð þ
      {'a', ""},    {'E', ""},    {' ', ""},   {0x00, ""},  {0x80, ""},  {0xA9, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(base_letters(c.code), c.base) << int{c.code};
}

}  // namespace
}  // namespace zavcheck
