// Claiming a file name for this process.
#include "platform/name_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace kav::platform {

namespace {

// Rounds of "locked a file that its owner erased meanwhile" before giving up.
constexpr int kClaimRounds = 64;

std::string NameTry(const std::string& base, int attempt) {
  if (attempt == 0) return base;
  std::string name = base + "." + std::to_string(::getpid());
  if (attempt > 1) name += "-" + std::to_string(attempt - 1);
  return name;
}

}  // namespace

int NameClaim::Try(const std::string& name, bool* busy) {
  *busy = false;
  for (int round = 0; round < kClaimRounds; ++round) {
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // With O_CREAT a missing entry can only be a missing directory.
    if (fd < 0) return errno == ENOENT ? 3 : DosCode(errno, true);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        *busy = true;
        return 0;
      }
      return DosCode(err, true);
    }
    // The owner may have erased the file between our open and our lock; then the lock is on a
    // file nobody can find, and the name must be claimed again.
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || ::stat(name.c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    // Ours now: whatever a dead program left in it goes.
    if (::ftruncate(fd, 0) != 0) {
      int err = errno;
      ::unlink(name.c_str());
      ::close(fd);
      return DosCode(err, true);
    }
    fd_ = fd;
    return 0;
  }
  return 5;
}

int NameClaim::Claim(const std::string& base) {
  Release();
  for (int attempt = 0;; ++attempt) {
    name_ = NameTry(base, attempt);
    bool busy = false;
    int code = Try(name_, &busy);
    if (code == 0 && !busy) return 0;
    if (code == 0 && attempt + 1 == kTries) code = 5;
    if (code != 0) return code;
  }
}

int NameClaim::EraseAndRelease() {
  const int code = EraseFile(name_);
  Release();
  return code;
}

void NameClaim::Release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace kav::platform
