// Files and directories over POSIX calls, failures turned into the DOS codes KAV reports.
//
// Codes chosen where DOS has no exact counterpart: EINVAL (a bad seek or flag) is 12 "Invalid
// file access", EXDEV is 17 "Cannot rename across drives", ENAMETOOLONG and ELOOP are 3 "Path
// not found", EFBIG and EDQUOT count as a full disk (101); anything else unknown is a read
// error (100) or, while writing, a write error (101). ENOENT is 3 rather than 2 when the
// directory part of the name does not exist, as DOS tells the two apart.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace kav::platform {

namespace {

constexpr int kNotOpen = 103;
constexpr std::size_t kChunk = 16384;

// A rename fails for lack of either name: the old one, or the new one's directory.
int RenameCode(int err, const std::string& from, const std::string& to) {
  struct stat st;
  if (err == ENOENT && ::lstat(from.c_str(), &st) == 0) return PathCode(err, to, true);
  return PathCode(err, from, false);
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Glob match with '*' and '?', iterative with one backtrack point (enough for '*').
bool Glob(std::string_view pat, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

int DosCode(int err, bool writing) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
      return 5;
    case EBADF:
      return 6;
    case EINVAL:
      return 12;
    case EXDEV:
      return 17;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return 101;
    case EIO:
    default:
      return writing ? 101 : 100;
  }
}

int PathCode(int err, const std::string& path, bool writing) {
  if (err == ENOENT) {
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      std::string dir = path.substr(0, slash);
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
    }
    return writing ? 5 : 2;
  }
  return DosCode(err, writing);
}


// ---------------------------------------------------------------------------------------------
// File

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

// creating: whether the open may make the file (a failure to is then not a missing file).
int File::OpenFd(const std::string& path, int flags, bool creating) {
  if (fd_ >= 0) Close();
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return PathCode(errno, path, creating);
  fd_ = fd;
  return 0;
}

int File::Create(const std::string& path) {
  return OpenFd(path, O_RDWR | O_CREAT | O_TRUNC, true);
}

int File::CreateNew(const std::string& path) {
  return OpenFd(path, O_RDWR | O_CREAT | O_EXCL, true);
}

int File::Open(const std::string& path, bool write) {
  if (write) return OpenFd(path, O_RDWR, false);
  // Reading takes regular files only. The look before the open keeps a device from being
  // opened at all, the look at the open file catches one put there meanwhile, and O_NONBLOCK
  // keeps the open of a pipe from waiting for a writer.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kNotRegularFile;
  const int rc = OpenFd(path, O_RDONLY | O_NONBLOCK, false);
  if (rc != 0) return rc;
  if (!IsRegular()) {
    Close();
    return kNotRegularFile;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

int File::OpenInPlace(const std::string& path) {
  return OpenFd(path, O_WRONLY, false);
}

void File::Adopt(int fd) {
  if (fd_ >= 0) Close();
  fd_ = fd;
}

int File::OpenDescriptor(int fd) {
  if (fd_ >= 0) Close();
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return DosCode(errno, false);
  fd_ = copy;
  return 0;
}

bool File::IsRegular() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

int File::Seek(std::int64_t pos) {
  if (fd_ < 0) return kNotOpen;
  if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return DosCode(errno, false);
  return 0;
}

int File::Read(void* buf, std::size_t n, std::size_t* got) {
  if (got != nullptr) *got = 0;
  if (fd_ < 0) return kNotOpen;
  auto* p = static_cast<char*>(buf);
  std::size_t total = 0;
  while (total < n) {
    ssize_t r = ::read(fd_, p + total, n - total);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (got != nullptr) *got = total;
      return DosCode(errno, false);
    }
    if (r == 0) break;
    total += static_cast<std::size_t>(r);
  }
  if (got != nullptr) {
    *got = total;
    return 0;
  }
  return total == n ? 0 : 100;
}

int File::Write(const void* buf, std::size_t n) { return WriteAll(-1, buf, n); }

int File::WriteAt(std::int64_t pos, const void* buf, std::size_t n) {
  return WriteAll(pos, buf, n);
}

int File::WriteAll(std::int64_t pos, const void* buf, std::size_t n) {
  if (fd_ < 0) return kNotOpen;
  const auto* p = static_cast<const char*>(buf);
  std::size_t total = 0;
  while (total < n) {
    const ssize_t w = pos < 0 ? ::write(fd_, p + total, n - total)
                              : ::pwrite(fd_, p + total, n - total, static_cast<off_t>(pos + total));
    if (w < 0) {
      if (errno == EINTR) continue;
      return DosCode(errno, true);
    }
    if (w == 0) return 101;
    total += static_cast<std::size_t>(w);
  }
  return 0;
}

int File::Size(std::int64_t* size) const {
  if (fd_ < 0) return kNotOpen;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return DosCode(errno, false);
  *size = static_cast<std::int64_t>(st.st_size);
  return 0;
}

void File::StartFlush(std::int64_t pos) const {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fd_ >= 0) ::sync_file_range(fd_, pos, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)pos;
#endif
}

int File::Close() {
  if (fd_ < 0) return kNotOpen;
  int r = ::close(fd_);
  fd_ = -1;
  // A failed close can be a delayed write failure; the descriptor is gone either way.
  return r == 0 || errno == EINTR ? 0 : DosCode(errno, true);
}

// ---------------------------------------------------------------------------------------------
// Names

int EraseFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return PathCode(errno, path, false);
  return 0;
}

int RenameFile(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return RenameCode(err, from, to);
  // The file system cannot rename without replacing: a hard link refuses an existing target
  // just the same.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0) {
      int code = PathCode(errno, from, false);
      ::unlink(to.c_str());
      return code;
    }
    return 0;
  }
  err = errno;
  if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP) return RenameCode(err, from, to);
  // Neither (a directory, or no hard links here): check, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return 5;
  if (::rename(from.c_str(), to.c_str()) != 0) return RenameCode(errno, from, to);
  return 0;
}

bool FileExists(const std::string& path) {
  std::string dir, base, ext;
  FSplit(path, &dir, &base, &ext);
  std::string file = base + ext;
  if (HasWildcard(file)) {
    std::vector<DirEntry> found;
    return FindFiles(dir.empty() ? "." : dir, file, &found) == 0 && !found.empty();
  }
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// ---------------------------------------------------------------------------------------------
// Text files

int TextReader::Open(const std::string& path) {
  buf_.clear();
  pos_ = 0;
  eof_ = false;
  empty_lines_ = 0;
  error_ = file_.Open(path, false);
  return error_;
}

bool TextReader::Fill() {
  buf_.clear();
  pos_ = 0;
  if (eof_ || error_ != 0) return false;
  buf_.resize(kChunk);
  std::size_t got = 0;
  const int rc = file_.Read(buf_.data(), kChunk, &got);
  buf_.resize(rc == 0 ? got : 0);
  if (rc != 0) error_ = rc;
  if (rc == 0 && got == 0) eof_ = true;
  return !buf_.empty();
}

bool TextReader::ReadLine(std::string& line, std::size_t max) {
  line.clear();
  if (error_ != 0) return false;
  if (!file_.IsOpen()) {
    error_ = kNotOpen;
    return false;
  }
  if (empty_lines_ > 0) {
    --empty_lines_;
    return true;
  }
  bool begun = false;   // whether any character, a line end included, was read
  std::size_t crs = 0;  // CRs after the text: one line end with a following LF, else one each
  while (pos_ < buf_.size() || Fill()) {
    const char* const data = buf_.data();
    if (crs == 0) {
      // Each byte is looked at once; a line is kept only up to max.
      std::size_t end = pos_;
      while (end < buf_.size() && data[end] != '\n' && data[end] != '\r' && data[end] != '\x1a')
        ++end;
      if (end > pos_) {
        begun = true;
        line.append(data + pos_, std::min(end - pos_, max - line.size()));
        pos_ = end;
        continue;
      }
    }
    const char c = data[pos_];
    if (c == '\n') {
      ++pos_;
      return true;
    }
    if (crs > 0 && c != '\r') {
      // The first CR ended this line, each further one an empty line; c begins the next.
      empty_lines_ = crs - 1;
      return true;
    }
    if (c == '\x1a') {
      // Ctrl-Z marks the end of a DOS text file; nothing after it is text.
      eof_ = true;
      buf_.clear();
      pos_ = 0;
      break;
    }
    ++pos_;
    begun = true;
    ++crs;
  }
  if (error_ != 0) return false;
  if (crs > 0) empty_lines_ = crs - 1;
  return begun;
}

void TextReader::Close() {
  if (file_.IsOpen()) file_.Close();
  buf_.clear();
  pos_ = 0;
  empty_lines_ = 0;
}

int TextWriter::Create(const std::string& path) {
  buf_.clear();
  error_ = file_.Create(path);
  return error_;
}

void TextWriter::Adopt(int fd) {
  buf_.clear();
  error_ = 0;
  file_.Adopt(fd);
}

int TextWriter::Flush() {
  if (error_ == 0 && !buf_.empty()) {
    error_ = file_.Write(buf_.data(), buf_.size());
  }
  buf_.clear();
  return error_;
}

int TextWriter::Write(std::string_view text) {
  if (error_ != 0) return error_;
  if (!file_.IsOpen()) return error_ = kNotOpen;
  buf_.append(text);
  if (buf_.size() >= kChunk) Flush();
  return error_;
}

int TextWriter::WriteLine(std::string_view line, bool crlf) {
  Write(line);
  return Write(crlf ? "\r\n" : "\n");
}

int TextWriter::Close() {
  if (!file_.IsOpen()) {
    if (error_ == 0) error_ = kNotOpen;
    buf_.clear();
    return error_;
  }
  Flush();
  int rc = file_.Close();
  if (error_ == 0) error_ = rc;
  return error_;
}

// ---------------------------------------------------------------------------------------------
// Directories

bool MatchPattern(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // As in DOS, "NAME.*" also matches NAME without an extension ("*.*" thus matches all).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

int FindFiles(const std::string& dir, std::string_view pattern, std::vector<DirEntry>* out) {
  out->clear();
  const std::string path = dir.empty() ? "." : dir;
  DIR* d = ::opendir(path.c_str());
  if (d == nullptr) {
    int err = errno;
    return err == ENOENT ? 3 : DosCode(err, false);
  }
  int dfd = ::dirfd(d);
  int err = 0;
  for (;;) {
    // readdir tells its end from a failure only through errno.
    errno = 0;
    dirent* e = ::readdir(d);
    if (e == nullptr) {
      err = errno;
      break;
    }
    std::string_view name = e->d_name;
    if (!MatchPattern(pattern, name)) continue;
    DirEntry entry;
    entry.name = std::string(name);
    entry.hidden = name[0] == '.';
    struct stat st;
    // A dangling link is still an entry: describe the link itself.
    if (::fstatat(dfd, e->d_name, &st, 0) == 0 ||
        ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.is_dir = S_ISDIR(st.st_mode);
      entry.size = entry.is_dir ? 0 : static_cast<std::int64_t>(st.st_size);
    }
    out->push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return err != 0 ? DosCode(err, false) : 0;
}

std::int64_t DiskFree(const std::string& path) {
  struct statvfs vfs;
  if (::statvfs(path.empty() ? "." : path.c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::string CurrentDir() {
  std::vector<char> buf(256);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // The directory was removed under us or is unreachable: the root is the only sure place.
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  std::string dir = buf.data();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string FExpand(std::string_view name) {
  if (name.empty()) return CurrentDir();
  std::string full = name.front() == '/' ? std::string(name) : CurrentDir() + std::string(name);
  bool dir_form = name.back() == '/';

  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty() || dir_form) out += '/';
  return out;
}

void FSplit(std::string_view path, std::string* dir, std::string* base, std::string* ext) {
  std::size_t slash = path.rfind('/');
  std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::string_view file = path.substr(start);
  std::size_t dot = file.rfind('.');
  // A leading dot belongs to the name (".profile", "." and "..").
  if (dot == 0 || dot == std::string_view::npos || file == "..") dot = file.size();
  if (dir != nullptr) *dir = std::string(path.substr(0, start));
  if (base != nullptr) *base = std::string(file.substr(0, dot));
  if (ext != nullptr) *ext = std::string(file.substr(dot));
}

}  // namespace kav::platform
