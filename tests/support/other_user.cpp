// Acting as another local user from a test that runs as root.
#include "tests/support/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kav::testing {

namespace {

// Forks a child that drops from root to the nobody account, runs a callback there and reports
// success through its exit status; nothing is forked without root or that account.
const passwd* Other() {
  return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

}  // namespace

bool HaveOtherUser() {
  return Other() != nullptr;
}

bool AsOtherUser(const std::function<bool()>& plant) {
  const passwd* other = Other();
  if (other == nullptr) return false;
  const uid_t uid = other->pw_uid;
  const gid_t gid = other->pw_gid;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The uid goes last, since changing groups needs the root rights it gives up.
    const bool ok =
        ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && plant();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kav::testing
