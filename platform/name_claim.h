// A scratch file's name taken for this process: the file is made exclusively (never through
// a link, never a file that exists already, whoever made it), readable by this user alone,
// and registered so that a signal that ends the program removes it (platform/scratch.h). A
// second program started in the same directory, or anything else there by that name, makes
// this one take the next name (name.<pid>, then name.<pid>-1 ...).
#pragma once

#include <string>

namespace kav::platform {

class File;

class NameClaim {
 public:
  // Names tried before giving up.
  static constexpr int kTries = 16;

  NameClaim() = default;
  NameClaim(const NameClaim&) = delete;
  NameClaim& operator=(const NameClaim&) = delete;
  // A file still held is erased.
  ~NameClaim() { EraseAndRelease(); }

  // Makes base or the first free name after it: 0, with Name() held and file open on the new,
  // empty file for reading and writing. Otherwise the DOS error code, with Name() the name
  // that failed.
  int Claim(const std::string& base, File& file);
  const std::string& Name() const { return name_; }
  bool Held() const { return held_; }
  // Erases the file and gives the name up; the erase's code (0 when nothing was held).
  int EraseAndRelease();

 private:
  bool held_ = false;
  std::string name_;
};

}  // namespace kav::platform
