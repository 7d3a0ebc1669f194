// A file name held by this process with an advisory lock (flock) for as long as the file
// exists, so that a second program started in the same directory sees the name in use and
// takes one of its own (name.<pid>, then name.<pid>-1 ...) instead of sharing or destroying
// the file. A file of the name that nobody holds is a leftover of a program that died, and
// is taken over (emptied).
#pragma once

#include <string>

namespace kav::platform {

class NameClaim {
 public:
  // Names tried before giving up.
  static constexpr int kTries = 16;

  NameClaim() = default;
  NameClaim(const NameClaim&) = delete;
  NameClaim& operator=(const NameClaim&) = delete;
  // The lock goes; the file stays.
  ~NameClaim() { Release(); }

  // Takes base or the first free name after it: 0, with Name() held and the file existing,
  // empty. Otherwise the DOS error code, with Name() the name that failed.
  int Claim(const std::string& base);
  const std::string& Name() const { return name_; }
  bool Held() const { return fd_ >= 0; }
  // Erases the file, then gives up the lock, so that nobody can take the name while the
  // old file is still there. The erase's code.
  int EraseAndRelease();
  void Release();

 private:
  // 0 and *busy false when name is ours now; 0 and *busy true when another program holds it.
  int Try(const std::string& name, bool* busy);

  int fd_ = -1;
  std::string name_;
};

}  // namespace kav::platform
