// Writing a whole buffer to a descriptor, across partial writes, signals and
// a descriptor that does not block.
#pragma once

#include <string_view>

namespace common {

// Writes every byte of `bytes` to `fd`, retrying after EINTR, and after EAGAIN
// once poll finds the descriptor writable again (its flags are left as they
// are: the open file may be shared). False on any other
// failure, with errno telling which; a write that takes nothing counts as one
// (EIO), since retrying it could loop for ever. Only async-signal-safe calls, so
// it serves signal handlers too.
bool write_all(int fd, std::string_view bytes);

}  // namespace common
