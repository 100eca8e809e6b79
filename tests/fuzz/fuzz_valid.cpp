// Any byte string through VALID: no read outside the table, and for words of a to
// z the answer of a plain set of the listed words; for every input the answer of
// the plain, one-node-at-a-time reference walk.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <unordered_set>

#include "zav/zav.h"

namespace {

const std::unordered_set<std::string>& listed() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    std::ifstream in(ZAV_WORDS);
    for (std::string word; std::getline(in, word);) set.insert(word);
    if (set.empty()) __builtin_trap();  // no list: every check below would be empty
    return set;
  }();
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string word(reinterpret_cast<const char*>(data), size);
  const std::string W = word.substr(0, word.find('\0'));  // what VALID sees of it

  const bool valid = zav::VALID(W.c_str());
  if (valid != zav::walk_reference(std::span(zav::DAWG, zav::DAWG_SIZE), W.c_str())) __builtin_trap();

  const bool letters_only =
      !W.empty() && W.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
  if (letters_only && valid != listed().contains(W)) __builtin_trap();
  if (!letters_only && valid) __builtin_trap();
  return 0;
}
