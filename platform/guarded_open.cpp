// Exclusive private creation, and the look at a link's owner before it is followed.
#include "platform/guarded_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace kav::platform {

namespace {

// With O_CREAT a missing entry can only be a missing directory.
int OpenCode(int err, bool creating) {
  if (err == ENOENT) return creating ? 3 : 2;
  if (err == ENXIO) return kNoReader;
  return DosCode(err, true);
}

// A link is followed when it is this user's, or the system's (root's links under /dev).
bool Trusted(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

}  // namespace

int CreatePrivate(const std::string& path, int* fd) {
  const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (f < 0) return OpenCode(errno, true);
  *fd = f;
  return 0;
}

int OpenNamed(const std::string& path, bool in_place, int* fd) {
  // Never emptied by the open itself: only once it is known what was opened.
  const int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | (in_place ? 0 : O_CREAT);
  int f = ::open(path.c_str(), flags | O_NOFOLLOW, 0644);
  if (f < 0 && errno == ELOOP) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return OpenCode(errno, !in_place);
    if (!S_ISLNK(link.st_mode)) return DosCode(ELOOP, true);
    if (!Trusted(link.st_uid)) return 5;
    f = ::open(path.c_str(), flags, 0644);
    if (f >= 0) {
      // The link followed must be the one looked at, not one put in its place meanwhile.
      struct stat again {};
      if (::lstat(path.c_str(), &again) != 0 || !S_ISLNK(again.st_mode) ||
          again.st_dev != link.st_dev || again.st_ino != link.st_ino || !Trusted(again.st_uid)) {
        ::close(f);
        return 5;
      }
    }
  }
  // Only a destination opened as it is may be waited for.
  if (f < 0) return in_place || errno != ENXIO ? OpenCode(errno, !in_place) : 5;
  struct stat st {};
  if (::fstat(f, &st) != 0 || (!in_place && S_ISREG(st.st_mode) && ::ftruncate(f, 0) != 0)) {
    const int code = DosCode(errno, true);
    ::close(f);
    return code;
  }
  *fd = f;
  return 0;
}

}  // namespace kav::platform
