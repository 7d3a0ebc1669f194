// A new file put in the place of an old one, step by step, each step undone on a failure.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace kav::platform {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links in one lookup
constexpr int kMaxTries = 100;
constexpr std::size_t kCopyChunk = 65536;
// What the temporary name gets for the second names ReplaceFile makes beside it.
constexpr const char* kHeldOld = "a";
constexpr const char* kHeldBackup = "b";

std::string DirOf(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

bool Absent(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// A copy of a regular file under a new name, flushed, with the original's permission bits.
int CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return DosCode(errno, false);
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return 5;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    const int rc = DosCode(errno, true);
    ::close(in);
    return rc;
  }
  std::vector<char> buf(kCopyChunk);
  int rc = 0;
  for (;;) {
    const ssize_t got = ::read(in, buf.data(), buf.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      rc = DosCode(errno, false);
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got && rc == 0;) {
      const ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(got - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) rc = w < 0 ? DosCode(errno, true) : 101;
      else done += w;
    }
    if (rc != 0) break;
  }
  if (rc == 0 && (::fchmod(out, st.st_mode & 07777) != 0 || ::fsync(out) != 0))
    rc = DosCode(errno, true);
  if (::close(out) != 0 && rc == 0) rc = DosCode(errno, true);
  ::close(in);
  if (rc != 0) ::unlink(to.c_str());
  return rc;
}

// A second name for a file: a hard link, or a copy where the file system has none.
int LinkOrCopy(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  const int err = errno;
  if (err == EPERM || err == EOPNOTSUPP || err == EMLINK) return CopyFile(from, to);
  return DosCode(err, true);
}

}  // namespace

int LookAt(const std::string& path, FileInfo* info) {
  *info = FileInfo{};
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return 0;
    return PathCode(errno, path, false);
  }
  info->exists = true;
  info->regular = S_ISREG(st.st_mode);
  info->directory = S_ISDIR(st.st_mode);
  info->link = S_ISLNK(st.st_mode);
  info->mode = st.st_mode & 07777;
  info->uid = st.st_uid;
  info->gid = st.st_gid;
  return 0;
}

int FollowLinks(const std::string& name, std::string* target) {
  fs::path p = name;
  for (int hops = 0;; ++hops) {
    FileInfo info;
    const int rc = LookAt(p.string(), &info);
    if (rc != 0) return rc;
    if (!info.link) break;
    if (hops == kMaxLinks) return DosCode(ELOOP, true);
    std::error_code ec;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return DosCode(ec.value(), true);
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  *target = p.string();
  return 0;
}

int SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return DosCode(errno, true);
  int rc = 0;
  if (::fsync(fd) != 0 && errno != EINVAL) rc = DosCode(errno, true);
  ::close(fd);
  return rc;
}

int SyncDirOf(const std::string& path) {
  const int fd = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosCode(errno, true);
  int rc = 0;
  // Some file systems cannot flush a directory (EINVAL); their renames are what they are.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) rc = DosCode(errno, true);
  ::close(fd);
  return rc;
}

int CreateTempBeside(const std::string& target, std::string* temp) {
  const std::string base = (fs::path(DirOf(target)) /
                            (".KAV" + std::to_string(::getpid()) + "-")).string();
  int rc = 5;
  for (int n = 0; n < kMaxTries; ++n) {
    const std::string name = base + std::to_string(n);
    // ReplaceFile's second names beside it must be free as well.
    if (!Absent(name + kHeldOld) || !Absent(name + kHeldBackup)) continue;
    const int fd =
        ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      *temp = name;
      return 0;
    }
    if (errno != EEXIST) return PathCode(errno, target, true);
  }
  return rc;
}

ReplaceResult ReplaceFile(const std::string& temp, const std::string& target,
                          const std::string& backup) {
  FileInfo old;
  if (const int rc = LookAt(target, &old); rc != 0) return {ReplaceStep::kRename, rc};
  const bool keep_old = old.exists && old.regular && !backup.empty();

  if (old.exists && old.regular) {
    // The owner first: changing it can clear the set-id bits that the mode then restores.
    // Only root may give a file away; for anyone else the file is theirs, as any file they
    // write anew.
    if (old.uid != ::geteuid() || old.gid != ::getegid()) {
      [[maybe_unused]] const int owned = ::chown(temp.c_str(), old.uid, old.gid);
    }
    if (::chmod(temp.c_str(), old.mode) != 0) return {ReplaceStep::kFlush, DosCode(errno, true)};
  }
  if (const int rc = SyncFile(temp); rc != 0) return {ReplaceStep::kFlush, rc};

  const std::string held_old = temp + kHeldOld;
  std::string held_backup;
  if (keep_old) {
    FileInfo bak;
    // A backup name that cannot even be looked at (too long, say) is one the old file
    // cannot be given.
    if (const int rc = LookAt(backup, &bak); rc != 0) return {ReplaceStep::kBackupOld, rc};
    if (bak.directory) return {ReplaceStep::kReplaceBackup, 5};
    if (bak.exists) {
      held_backup = temp + kHeldBackup;
      if (const int rc = LinkOrCopy(backup, held_backup); rc != 0)
        return {ReplaceStep::kKeepBackup, rc};
    }
    if (const int rc = LinkOrCopy(target, held_old); rc != 0) {
      if (!held_backup.empty()) ::unlink(held_backup.c_str());
      return {ReplaceStep::kBackupOld, rc};
    }
    if (std::rename(held_old.c_str(), backup.c_str()) != 0) {
      const int rc = PathCode(errno, backup, true);
      ::unlink(held_old.c_str());
      if (!held_backup.empty()) ::unlink(held_backup.c_str());
      return {bak.exists ? ReplaceStep::kReplaceBackup : ReplaceStep::kBackupOld, rc};
    }
  }

  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int rc = PathCode(errno, target, true);
    // The earlier backup back in its place, or no backup where there was none.
    if (keep_old) {
      if (!held_backup.empty()) std::rename(held_backup.c_str(), backup.c_str());
      else ::unlink(backup.c_str());
    }
    return {ReplaceStep::kRename, rc};
  }
  if (!held_backup.empty()) ::unlink(held_backup.c_str());
  if (const int rc = SyncDirOf(target); rc != 0) return {ReplaceStep::kFlushDir, rc};
  return {};
}

}  // namespace kav::platform
