// SHA-256 (FIPS 180-4), without depending on a library: the digest of the word
// list the generator compiles in, and the program's salted hash of an unlock word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Fed piece by piece; the digest is of all the pieces one after another.
class Sha256 {
 public:
  void add(std::string_view bytes);
  // The digest as 64 lower-case hexadecimal digits. Ends the hashing: call it once.
  std::string hex_digest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;  // bytes waiting in block_
  std::uint64_t length_ = 0;  // bytes added in all
};

}  // namespace common
