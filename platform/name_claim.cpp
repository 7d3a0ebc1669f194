// Claiming a scratch file's name for this process.
#include "platform/name_claim.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/guarded_open.h"
#include "platform/scratch.h"

namespace kav::platform {

namespace {

std::string NameTry(const std::string& base, int attempt) {
  if (attempt == 0) return base;
  std::string name = base + "." + std::to_string(::getpid());
  if (attempt > 1) name += "-" + std::to_string(attempt - 1);
  return name;
}

}  // namespace

int NameClaim::Claim(const std::string& base, File& file) {
  EraseAndRelease();
  for (int attempt = 0; attempt < kTries; ++attempt) {
    name_ = NameTry(base, attempt);
    // Registered as it is made: a signal in between finds it.
    HoldSignals hold;
    if (!AddScratch(name_, false)) return 3;
    int fd = -1;
    const int code = CreatePrivate(name_, &fd);
    if (code == 0) {
      file.Adopt(fd);
      held_ = true;
      return 0;
    }
    ForgetScratch(name_);
    // Only a name that is taken already is worth another try; a directory that refuses the
    // file refuses them all.
    struct stat st;
    if (code != 5 || ::lstat(name_.c_str(), &st) != 0) return code;
  }
  return 5;
}

int NameClaim::EraseAndRelease() {
  if (!held_) return 0;
  held_ = false;
  // Forgotten and erased as one step, so that a signal never erases a name that another
  // program may have taken since.
  HoldSignals hold;
  ForgetScratch(name_);
  return EraseFile(name_);
}

}  // namespace kav::platform
