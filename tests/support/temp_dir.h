// A fresh directory for one test, removed with everything in it at the end.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace test_support {

class TempDir {
 public:
  // Throws std::system_error when no directory can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // Hands the directory to another user, for a program run as that user.
  void give_to(uid_t uid, gid_t gid) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
