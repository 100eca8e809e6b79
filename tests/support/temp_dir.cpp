/*
 * Makes a uniquely named directory under the system temp path on construction, removes it with all
 * its contents on destruction, and can hand it to another owner.
 */
#include "temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>

namespace test_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zav-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX inside pattern's own buffer, so pattern then holds the
  // path it made.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp(" + pattern + ")");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps remove_all from throwing out of a destructor; a failure is only
  // reported.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  if (ec) std::cerr << "cannot remove " << path_ << ": " << ec.message() << "\n";
}

void TempDir::give_to(uid_t uid, gid_t gid) const {
  if (::chown(path_.c_str(), uid, gid) != 0)
    throw std::system_error(errno, std::generic_category(), "chown(" + path_.string() + ")");
}

}  // namespace test_support
