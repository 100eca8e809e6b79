// --lock: the director's unlock word. Typed twice before the banner, it is
// kept only as a salted SHA-256; after yes at the exit question only the same
// word ends the run. The letters are never shown (each is a '*'), logged or
// written anywhere, and are wiped from memory once hashed or compared.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "zavcheck/prompts.h"

namespace zavcheck {

// The letters an unlock word has.
inline constexpr std::size_t UNLOCK_MIN = 4;
inline constexpr std::size_t UNLOCK_MAX = 15;

inline constexpr std::string_view CHOOSE_UNLOCK_WORD = "Unlock word to end the program (4 to 15 letters): ";
inline constexpr std::string_view REPEAT_UNLOCK_WORD = "The same word again: ";
inline constexpr std::string_view UNLOCK_LENGTH_WRONG = "The unlock word has 4 to 15 letters. Choose it again.";
inline constexpr std::string_view UNLOCK_WORDS_DIFFER = "The two words were not the same. Choose the word again.";
inline constexpr std::string_view UNLOCK_PROMPT = "Unlock word: ";
inline constexpr std::string_view UNLOCK_REFUSED = "That is not the unlock word.";

// How long a wrong word keeps the prompt away, keys typed meanwhile dropped:
// guessing is slow, and a word typed again in haste never reaches the check
// prompt, nor so the log.
inline constexpr std::chrono::seconds UNLOCK_PAUSE{2};

// A word typed in secret after a fixed text: letters (A to Z and a to z, as
// typed) up to UNLOCK_MAX, each shown as '*'; Backspace takes the last back.
// The letters are kept in place, never copied, and wiped when the entry ends.
class SecretEntry final : public WrittenPrompt {
 public:
  SecretEntry(console::Console& con, std::string_view fixed);
  ~SecretEntry() override;
  SecretEntry(const SecretEntry&) = delete;
  SecretEntry& operator=(const SecretEntry&) = delete;
  // DONE on Enter.
  Fed feed(console::Key key);
  // Blanks the rows it took and leaves the cursor at column 1 of the first.
  void stop() { blank_rows(); }
  std::string_view letters() const { return {letters_.data(), size_}; }

 private:
  std::string_view shown_typed() const override;

  std::array<char, UNLOCK_MAX> letters_{};
  std::size_t size_ = 0;
};

// A message on the cursor's row, taken back when it is done.
class Notice final : public WrittenPrompt {
 public:
  Notice(console::Console& con, std::string_view text) : WrittenPrompt(con, text) {}
  // Blanks the rows it took and leaves the cursor at column 1 of the first.
  void stop() { blank_rows(); }
};

// All that is kept of the unlock word: a random salt and the SHA-256 of the
// salt and the word.
class UnlockHash {
 public:
  // The salt from getrandom; without one the run ends (common::fatal).
  explicit UnlockHash(std::string_view word);
  // Whether `word` is the unlock word.
  bool opens(std::string_view word) const;

 private:
  std::string digest_of(std::string_view word) const;

  std::array<char, 16> salt_{};
  std::string digest_;
};

}  // namespace zavcheck
