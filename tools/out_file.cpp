// kavtool's output put in place: temporary file and rename, or a copy written in place.
#include "tools/out_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/file_replace.h"
#include "platform/files.h"

namespace kav::tools {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxTries = 100;
constexpr std::size_t kCopyChunk = 65536;

}  // namespace

int OutFile::Prepare() {
  // Standard output is written to as it is, once the output is complete.
  if (out_ == "-") {
    in_place_ = true;
    return MakeTemp(work_dir_);
  }
  int rc = platform::FollowLinks(out_, &target_);
  platform::FileInfo info;
  if (rc == 0) rc = platform::LookAt(target_, &info);
  if (rc != 0) return rc;
  in_place_ = info.exists && !info.regular && !info.directory;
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
  HoldSignals hold;
  const platform::ReplaceResult r = platform::ReplaceFile(temp_, target_, "");
  if (r.failed != platform::ReplaceStep::kNone && r.failed != platform::ReplaceStep::kFlushDir) {
    Discard();
    return r.code;
  }
  scratch_.Forget(temp_);
  temp_.clear();
  return r.code;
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
