// Any byte string through VALID, as a zero-terminated copy in a buffer of exactly its
// size, so that AddressSanitizer sees a read past the terminator as well as one
// outside the table. For every input the answer of the plain, one-node-at-a-time
// reference walk; for words of a to z the answer of a plain set of the listed words,
// and no for any other. The input's zero bytes also cut it into words that are
// walked side by side as one run with VALID_RUN, each of which must get VALID's answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "zav/lexicons.h"
#include "zav/walks.h"
#include "zav/zav.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view word) {
  std::fprintf(stderr, "fuzz_valid: %s: \"%.*s\" (%zu bytes)\n", what, static_cast<int>(word.size()), word.data(),
               word.size());
  std::abort();
}

// The list of the program's default lexicon, whose table VALID walks (ZAV_WORDS), read once.
const std::unordered_set<std::string>& listed() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    std::ifstream in(ZAV_WORDS, std::ios::binary);
    for (std::string word; std::getline(in, word);) set.insert(word);
    if (!in.eof() || set.size() != zav::lexicon_in_use().words) fail("cannot read the word list " ZAV_WORDS, "");
    return set;
  }();
  return words;
}

// VALID's answer for one word, held against the reference walk and the list.
bool checked_valid(const char* W) {
  const std::string_view seen(W);  // what VALID sees of it: up to the first zero byte
  const bool valid = zav::VALID(W);
  if (valid != zav::walk_reference(zav::lexicon_in_use().table, W)) fail("VALID and the plain walk differ", seen);

  const bool letters_only = !seen.empty() && seen.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == seen.npos;
  if (letters_only && valid != listed().contains(std::string(seen))) fail("VALID and the list differ", seen);
  if (!letters_only && valid) fail("VALID accepts a word that is not of a to z", seen);
  return valid;
}

}  // namespace

// The list is read before the first input, so that a missing one stops the run at once.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  listed();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto copy = std::make_unique<char[]>(size + 1);
  if (size != 0) std::memcpy(copy.get(), data, size);
  copy[size] = '\0';

  // The input up to its first zero byte, then every word after a zero byte, the empty
  // ones too: each checked alone, then all side by side as the run they make.
  std::vector<std::size_t> ends;
  std::vector<bool> answers;
  for (const char* W = copy.get(); W <= copy.get() + size; W += std::strlen(W) + 1) {
    answers.push_back(checked_valid(W));
    ends.push_back(static_cast<std::size_t>(W - copy.get()) + std::strlen(W));
  }
  zav::VALID_RUN(std::span(copy.get(), size + 1));
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const char answer = copy[ends[i]];
    if (answer != (answers[i] ? zav::LISTED : zav::NOT_LISTED)) {
      fail("VALID_RUN and VALID differ", std::string_view(copy.get() + (i == 0 ? 0 : ends[i - 1] + 1), ends[i] - (i == 0 ? 0 : ends[i - 1] + 1)));
    }
  }
  return 0;
}
