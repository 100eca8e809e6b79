// Writing a whole buffer to a descriptor, across partial writes and signals.
#pragma once

#include <string_view>

namespace common {

// Writes every byte of `bytes` to `fd`, retrying after EINTR. False on any other
// failure, with errno telling which; a write that takes nothing counts as one
// (EIO), since retrying it could loop for ever. Only async-signal-safe calls, so
// it serves signal handlers too.
bool write_all(int fd, std::string_view bytes);

}  // namespace common
