// kavtool's output put in place: temporary file and rename, or a copy written in place.
#include "tools/out_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace kav::tools {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links in one lookup
constexpr int kMaxTries = 100;
constexpr std::size_t kCopyChunk = 65536;

// The name with its symbolic links followed, the last one's target possibly not existing
// yet. 0 or a DOS code (a loop of links is a path not found).
int FollowLinks(const std::string& name, std::string& target) {
  fs::path p = name;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() != fs::file_type::symlink) break;
    if (hops == kMaxLinks) return platform::DosCode(ELOOP, true);
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return platform::DosCode(ec.value(), true);
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  target = p.string();
  return 0;
}

}  // namespace

int OutFile::Prepare() {
  // Standard output is written to as it is, once the output is complete.
  if (out_ == "-") {
    in_place_ = true;
    return MakeTemp(work_dir_);
  }
  const int rc = FollowLinks(out_, target_);
  if (rc != 0) return rc;
  struct stat st;
  existed_ = ::stat(target_.c_str(), &st) == 0;
  in_place_ = existed_ && !S_ISREG(st.st_mode);
  if (existed_) {
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  }
  if (in_place_) return MakeTemp(work_dir_);
  const std::string dir = fs::path(target_).parent_path().string();
  return MakeTemp(dir.empty() ? "." : dir);
}

// A name of this run's own in dir, made before the writer opens it, so that nothing else of
// that name (a link planted in a shared directory) can be written through.
int OutFile::MakeTemp(const std::string& dir) {
  const std::string base =
      (fs::path(dir) / (".kavtool-" + std::to_string(::getpid()) + "-")).string();
  int rc = 0;
  for (int n = 0; n < kMaxTries; ++n) {
    const std::string name = base + std::to_string(n);
    HoldSignals hold;
    if (!scratch_.Add(name, false)) return platform::DosCode(ENAMETOOLONG, true);
    platform::File f;
    rc = f.CreateNew(name);
    if (rc == 0) {
      f.Close();
      temp_ = name;
      return 0;
    }
    scratch_.Forget(name);
    // Only a name taken already is worth another try.
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) break;
  }
  return rc;
}

int OutFile::Commit() {
  if (temp_.empty()) return 0;
  if (in_place_) {
    const int rc = CopyInPlace();
    Discard();
    return rc;
  }
  if (existed_) {
    // The owner first: changing it can clear the set-id bits that the mode then restores.
    // Only root may give a file away; for anyone else the file is theirs, as any file they
    // write anew.
    if (uid_ != ::geteuid() || gid_ != ::getegid()) {
      [[maybe_unused]] const int owned = ::chown(temp_.c_str(), uid_, gid_);
    }
    if (::chmod(temp_.c_str(), mode_) != 0) {
      const int rc = platform::DosCode(errno, true);
      Discard();
      return rc;
    }
  }
  HoldSignals hold;
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int rc = platform::DosCode(errno, true);
    Discard();
    return rc;
  }
  scratch_.Forget(temp_);
  temp_.clear();
  return 0;
}

int OutFile::CopyInPlace() {
  platform::File from, to;
  int rc = from.Open(temp_, false);
  if (rc == 0) rc = out_ == "-" ? to.OpenDescriptor(STDOUT_FILENO) : to.OpenInPlace(target_);
  std::vector<char> buf(kCopyChunk);
  while (rc == 0) {
    std::size_t got = 0;
    rc = from.Read(buf.data(), buf.size(), &got);
    if (rc != 0 || got == 0) break;
    rc = to.Write(buf.data(), got);
  }
  if (to.IsOpen()) {
    const int close = to.Close();
    if (rc == 0) rc = close;
  }
  return rc;
}

void OutFile::Discard() {
  if (temp_.empty()) return;
  HoldSignals hold;
  ::unlink(temp_.c_str());
  scratch_.Forget(temp_);
  temp_.clear();
}

}  // namespace kav::tools
