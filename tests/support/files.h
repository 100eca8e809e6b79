// Whole files as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// Both throw std::runtime_error on failure: a missing file is not an empty one.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace test_support
