// Any byte string as a word list: the generator either names a fault of the list,
// or makes a table that passes its own checks and spells exactly the listed words.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "zav/zav.h"
#include "zavgen/dawg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const auto result = zavgen::build(list);
  const auto* built = std::get_if<zavgen::Built>(&result);
  if (built == nullptr) {
    if (std::get<zavgen::ListFault>(result).what.empty()) __builtin_trap();  // a fault is named
    return 0;
  }
  if (zavgen::check_table(built->table)) __builtin_trap();
  if (zavgen::check_spells(built->table, list)) __builtin_trap();

  // Every listed word is found, and neither its beginnings nor its one-letter
  // extensions are, unless they are listed too.
  std::set<std::string> words;
  std::string_view rest = list;
  while (!rest.empty()) words.emplace(zavgen::take_line(rest));
  if (words.size() != built->words) __builtin_trap();
  for (const std::string& word : words) {
    if (!zav::walk(built->table, word.c_str())) __builtin_trap();
    if (zav::walk(built->table, word.c_str()) != zav::walk_reference(built->table, word.c_str())) __builtin_trap();
    const std::string shorter = word.substr(0, word.size() - 1);
    if (zav::walk(built->table, shorter.c_str()) != words.contains(shorter)) __builtin_trap();
    for (const char extra : {'a', 'm', 'z'}) {
      const std::string longer = word + extra;
      if (zav::walk(built->table, longer.c_str()) != words.contains(longer)) __builtin_trap();
    }
  }
  return 0;
}
