// Saves a knowledge base over an old file while one file-system call of the save fails, or
// while the process is killed at it: the save-file test runs this once for every call.
//
//   kav_save_fault_driver fail|kill N kav|kif NAME SEED
//
// The calls the save makes (open, write, fsync, close, rename, link, unlink, lstat, chmod) are
// counted from the start of the save; the Nth fails with EIO (a write with ENOSPC) or gets
// SIGKILL before it is made. Prints the sandbox directory, then the name of the call it hit
// ("-" for none). Exit code: 0 saved, 1 the
// save reported a failure, 3 the save made fewer than N calls.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/save_file.h"
#include "tests/files/kb_env.h"

namespace {

bool armed = false;
bool kill_mode = false;
long target = 0;
long calls = 0;
const char* hit = nullptr;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether this call is the one to hit: then killed here, or true to make it fail.
bool Hit(const char* name) {
  if (!armed || ++calls != target) return false;
  hit = name;
  if (kill_mode) {
    std::printf("%s\n", name);
    std::fflush(stdout);
    ::raise(SIGKILL);
  }
  return true;
}

int Fail(int err) {
  errno = err;
  return -1;
}

// Both names of open: the mode argument only when the file may be created.
int Open(const char* real, const char* path, int flags, va_list ap) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
  if (Hit("open")) return Fail(EIO);
  return Real<int (*)(const char*, int, ...)>(real)(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const int fd = Open("open", path, flags, ap);
  va_end(ap);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const int fd = Open("open64", path, flags, ap);
  va_end(ap);
  return fd;
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (Hit("write")) return Fail(ENOSPC);
  return Real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

int fsync(int fd) {
  if (Hit("fsync")) return Fail(EIO);
  return Real<int (*)(int)>("fsync")(fd);
}

int close(int fd) {
  const int rc = Real<int (*)(int)>("close")(fd);
  if (Hit("close")) return Fail(EIO);
  return rc;
}

int rename(const char* from, const char* to) {
  if (Hit("rename")) return Fail(EIO);
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

int link(const char* from, const char* to) {
  if (Hit("link")) return Fail(EIO);
  return Real<int (*)(const char*, const char*)>("link")(from, to);
}

int unlink(const char* path) {
  if (Hit("unlink")) return Fail(EIO);
  return Real<int (*)(const char*)>("unlink")(path);
}

// A look that fails other than with "no such file" must never pass for absence.
int lstat(const char* path, struct stat* st) {
  if (Hit("lstat")) return Fail(EIO);
  return Real<int (*)(const char*, struct stat*)>("lstat")(path, st);
}

int chmod(const char* path, mode_t mode) {
  if (Hit("chmod")) return Fail(EIO);
  return Real<int (*)(const char*, mode_t)>("chmod")(path, mode);
}

}  // extern "C"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s fail|kill N kav|kif NAME SEED\n", argv[0]);
    return 2;
  }
  kill_mode = std::strcmp(argv[1], "kill") == 0;
  target = std::atol(argv[2]);
  const bool kif = std::strcmp(argv[3], "kif") == 0;
  const std::string name = argv[4];
  kav::files::KbEnv env;
  kav::files::BuildRandomKb(env.kb(), static_cast<unsigned>(std::atoi(argv[5])));
  // The sandbox's directory, for the test to remove after a kill.
  std::printf("%s\n", env.Dir().c_str());
  std::fflush(stdout);
  std::string report;
  armed = true;
  const int rc = kif ? kav::files::SaveKifFile(env.kb(), name)
                     : kav::files::SaveKbFile(env.kb(), name, true, report);
  armed = false;
  std::printf("%s\n", hit != nullptr ? hit : "-");
  if (hit == nullptr) return 3;
  return rc == 0 ? 0 : 1;
}
