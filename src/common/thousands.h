// Numbers as the program prints them to people.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// VALUE in decimal with a comma before each group of three digits from the right:
// 185743 as "185,743", 999 as "999".
std::string with_thousands(std::uint64_t value);

}  // namespace common
