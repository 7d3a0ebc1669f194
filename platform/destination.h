// A print destination: a file, a device or a pipe, written as it is. Nothing about it may
// hang the program: opening never waits for a pipe's reader, and writing never blocks on a
// reader or device that takes nothing for the moment. While either waits, keep_waiting is
// asked about ten times a second whether to go on; false (or none given) gives up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kav::platform {

// Not a DOS code: the user gave up waiting for the destination.
constexpr int kGaveUp = 1002;

class Destination {
 public:
  using KeepWaiting = std::function<bool()>;

  Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  ~Destination();

  // A device or pipe is opened as it is; any other name is a file the program writes anew,
  // never through another user's link (platform/guarded_open.h). 0 or the DOS code.
  int Open(const std::string& path, const KeepWaiting& keep_waiting);
  // All n bytes, or the DOS code (a reader that left is a write error, 101).
  int Write(const void* data, std::size_t n, const KeepWaiting& keep_waiting);
  int Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Whether the last Open took a device or pipe as it is (else a file was written anew).
  bool InPlace() const { return in_place_; }

 private:
  int fd_ = -1;
  bool in_place_ = false;
};

}  // namespace kav::platform
