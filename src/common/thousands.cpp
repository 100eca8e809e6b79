/*
 * Formats numbers in decimal with thousands separated by commas.
 */
#include "common/thousands.h"

namespace common {

std::string with_thousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (std::size_t n = 0; n < digits.size(); ++n) {
    // For 1234567, commas precede n=1 and n=4, where six and three digits remain.
    if (n != 0 && (digits.size() - n) % 3 == 0) text += ',';
    text += digits[n];
  }
  return text;
}

}  // namespace common
