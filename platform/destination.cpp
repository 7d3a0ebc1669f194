// The print destination's opening and writing, with waits that the user can give up.
#include "platform/destination.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/files.h"
#include "platform/guarded_open.h"

namespace kav::platform {

namespace {

constexpr int kWaitMs = 100;

bool GoOn(const Destination::KeepWaiting& keep_waiting) {
  return keep_waiting && keep_waiting();
}

}  // namespace

Destination::~Destination() {
  if (fd_ >= 0) ::close(fd_);
}

int Destination::Open(const std::string& path, const KeepWaiting& keep_waiting) {
  if (fd_ >= 0) Close();
  struct stat st {};
  // stat follows links, so a link to a device counts as the device. A name that does not exist
  // gives false and is written as a file.
  in_place_ = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  for (;;) {
    const int rc = OpenNamed(path, in_place_, &fd_);
    if (rc != kNoReader) {
      if (rc != 0) fd_ = -1;
      return rc;
    }
    if (!GoOn(keep_waiting)) return kGaveUp;
    const timespec pause{0, kWaitMs * 1000000L};
    ::nanosleep(&pause, nullptr);
  }
}

int Destination::Write(const void* data, std::size_t n, const KeepWaiting& keep_waiting) {
  if (fd_ < 0) return 103;
  const auto* p = static_cast<const char*>(data);
  // A short write moves on: with 10 bytes left and 4 taken, the next call offers 6. Bytes already
  // taken stay written when the user gives up.
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd_, POLLOUT, 0};
      // The user is asked only after a full wait with no room; otherwise write is tried again and
      // reports any error itself.
      if (::poll(&pfd, 1, kWaitMs) == 0 && !GoOn(keep_waiting)) return kGaveUp;
      continue;
    }
    // SIGPIPE is ignored: a reader that left shows here as EPIPE.
    return w == 0 ? 101 : DosCode(errno, true);
  }
  return 0;
}

int Destination::Close() {
  if (fd_ < 0) return 103;
  const int r = ::close(fd_);
  // Cleared whatever close returned, so neither a second Close nor the destructor closes a number
  // that may since belong to another file.
  fd_ = -1;
  return r == 0 || errno == EINTR ? 0 : DosCode(errno, true);
}

}  // namespace kav::platform
