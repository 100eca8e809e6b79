// SHA-256: the standard's vectors, and sha256sum's answers at the
// lengths where the padding takes one block or two.
#include "common/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "process.h"
#include "temp_dir.h"

namespace {

// One add, then the digest as lowercase hex.
std::string digest_of(std::string_view text) {
  common::Sha256 hash;
  hash.add(text);
  return hash.hex_digest();
}

TEST(Sha256, GivesTheStandardsDigests) {
  const struct {
    std::string text;
    const char* digest;
  } vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The length is printed instead of the text, which can be a million bytes.
  for (const auto& vector : vectors) EXPECT_EQ(digest_of(vector.text), vector.digest) << vector.text.size() << " bytes";
}

TEST(Sha256, GivesTheSameDigestHoweverTheTextIsCut) {
  const std::string text(300, 'q');
  const std::string whole = digest_of(text);
  // Steps of 7 put the cut at many offsets within the 64-byte blocks, including an empty first
  // piece at 0.
  for (std::size_t cut = 0; cut <= text.size(); cut += 7) {
    common::Sha256 hash;
    hash.add(std::string_view(text).substr(0, cut));
    hash.add(std::string_view(text).substr(cut));
    EXPECT_EQ(hash.hex_digest(), whole) << "cut at " << cut;
  }
}

TEST(Sha256, AgreesWithSha256sum) {
  test_support::TempDir dir;
  const auto file = dir / "text";
  std::string text;
  // Lengths 0 to 130 cross 55/56 and 119/120, where the padding and 8-byte length stop fitting in
  // the last block and need another. The file is written before the next letter is added, so the
  // text holds length bytes.
  for (std::size_t length = 0; length <= 130; ++length) {
    test_support::write_file(file, text);
    const auto result = test_support::run({"/usr/bin/sha256sum", {file.string()}});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 64), digest_of(text)) << length << " bytes";
    // The letters cycle a to z, so no block repeats the one before it.
    text += static_cast<char>('a' + length % 26);
  }
}

}  // namespace
