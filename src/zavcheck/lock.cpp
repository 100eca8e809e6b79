/*
 * Takes the unlock word in secret and keeps only a salted SHA-256 of it. SecretEntry gathers
 * letters in a fixed array, echoes a star for each and zeroes the array when destroyed. UnlockHash
 * draws its salt once, hashes the salt and then the word, and checks a later word by hashing it
 * with the same salt and comparing the hex digests.
 */
#include "zavcheck/lock.h"

#include <string.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/fatal.h"
#include "common/sha256.h"

namespace zavcheck {
namespace {

constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t BACKSPACE = 8;

constexpr std::string_view STARS = "***************";
// Ties the stars to the letter limit, so shown_typed can cut one star per letter.
static_assert(STARS.size() == UNLOCK_MAX);

bool is_letter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

SecretEntry::SecretEntry(console::Console& con, std::string_view fixed) : WrittenPrompt(con, fixed) {}

SecretEntry::~SecretEntry() { ::explicit_bzero(letters_.data(), letters_.size()); }

Fed SecretEntry::feed(console::Key key) {
  // Keys with a code are ignored, as are letters past UNLOCK_MAX and any other character.
  if (key.code) return Fed::MORE;
  if (key.ch == ENTER) return Fed::DONE;
  if (key.ch == BACKSPACE && size_ > 0) {
    // The letter taken back is zeroed at once, not only when the entry ends.
    letters_[--size_] = 0;
    take_back_last();
  } else if (is_letter(key.ch) && size_ < UNLOCK_MAX) {
    letters_[size_++] = static_cast<char>(key.ch);
    con_.write("*");
  }
  return Fed::MORE;
}

std::string_view SecretEntry::shown_typed() const { return STARS.substr(0, size_); }

UnlockHash::UnlockHash(std::string_view word) {
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked for, so it is called until the salt is full, and
  // again after EINTR.
  while (got < salt_.size()) {
    const ssize_t n = ::getrandom(salt_.data() + got, salt_.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) common::fatal(std::string("cannot get random bytes for the unlock word: ") + std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  digest_ = digest_of(word);
}

// The digests are compared whole, whatever the first difference.
bool UnlockHash::opens(std::string_view word) const {
  const std::string digest = digest_of(word);
  unsigned char differ = 0;
  for (std::size_t i = 0; i < digest.size(); ++i) differ |= static_cast<unsigned char>(digest[i] ^ digest_[i]);
  return differ == 0;
}

// The hash keeps the word's bytes in its block until it is wiped.
std::string UnlockHash::digest_of(std::string_view word) const {
  // The hash must be a plain block of bytes for explicit_bzero to wipe it whole.
  static_assert(std::is_trivially_copyable_v<common::Sha256>);
  common::Sha256 hash;
  hash.add({salt_.data(), salt_.size()});
  hash.add(word);
  std::string digest = hash.hex_digest();
  ::explicit_bzero(static_cast<void*>(&hash), sizeof hash);
  return digest;
}

}  // namespace zavcheck
