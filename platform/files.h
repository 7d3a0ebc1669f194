// Files and directories over POSIX calls. Every failure is returned as the DOS error code the
// rest of KAV reports (2 file not found, 3 path not found, 4 too many open files, 5 access
// denied, 6 invalid handle, 100 read error, 101 write error, 103 file not open); 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

// The DOS code for an errno value; writing tells ENOSPC and EIO on a write apart.
int DosCode(int err, bool writing);
// The DOS code for a failed call on path: a missing file in a missing directory is a missing
// path. A file that cannot be made in a directory that exists (one under /proc, or a dangling
// link) was refused, not missing.
int PathCode(int err, const std::string& path, bool writing);

// Not a DOS code: an open for reading met a directory, device or pipe, which could block the
// open or never end. The file readers turn it into a refusal of their own.
constexpr int kNotRegularFile = 1000;

// An untyped file with byte positioning.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  int Create(const std::string& path);  // read and write, replacing any old file
  // A new file, read and write; a name that exists already (a link included) is refused (5).
  int CreateNew(const std::string& path);
  // An existing file, read-write, or read-only: reading takes regular files only
  // (kNotRegularFile otherwise), and the open never waits for a pipe's writer.
  int Open(const std::string& path, bool write);
  // An existing file, device or pipe, write-only and as it is: nothing is created, truncated
  // or replaced.
  int OpenInPlace(const std::string& path);
  // Takes over a descriptor opened elsewhere (platform/guarded_open.h).
  void Adopt(int fd);
  // A copy of an open descriptor of the process (standard input or output), whatever it is:
  // a pipe, a terminal or a file.
  int OpenDescriptor(int fd);
  int Seek(std::int64_t pos);
  // Reads up to n bytes; got receives how many. Without got, fewer than n is error 100.
  int Read(void* buf, std::size_t n, std::size_t* got = nullptr);
  int Write(const void* buf, std::size_t n);  // fewer than n written is error 101
  // Writes at byte pos of a regular file, leaving the file position alone; threads may write
  // different parts of one file at once.
  int WriteAt(std::int64_t pos, const void* buf, std::size_t n);
  int Size(std::int64_t* size) const;
  // Starts writing what was written from pos on to the disk, without waiting for it, so that
  // a later flush of the file has less to wait for. Only a hint: a failure shows at the flush.
  void StartFlush(std::int64_t pos) const;
  int Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Whether the open file is a regular file (not a device or pipe).
  bool IsRegular() const;

 private:
  int OpenFd(const std::string& path, int flags, bool creating);
  // At the file position when pos < 0, else at pos.
  int WriteAll(std::int64_t pos, const void* buf, std::size_t n);
  int fd_ = -1;
};

int EraseFile(const std::string& path);
// Refuses (5) when the new name exists, as DOS does, so that nothing is overwritten.
int RenameFile(const std::string& from, const std::string& to);
// Whether a directory search finds the name; '*' and '?' in the file part match as patterns.
bool FileExists(const std::string& path);

// A text file read line by line, in time linear in its size. A line ends in LF, CR LF or a CR
// that no LF follows; a run of CRs before an LF belongs to that one line end, so a stray CR
// never ends up in a line. A Ctrl-Z ends the text.
class TextReader {
 public:
  int Open(const std::string& path);
  // The next line without its end, of which at most max characters are kept (the rest is
  // read past, never held). False at the end of the file or on an error (see Error()).
  bool ReadLine(std::string& line, std::size_t max = std::string::npos);
  int Error() const { return error_; }
  void Close();

 private:
  // The next chunk of the file into the buffer; false at the end or on an error.
  bool Fill();
  File file_;
  std::string buf_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  int error_ = 0;
  // Empty lines still due: each CR of a run that no LF followed ended one.
  std::size_t empty_lines_ = 0;
};

// A text file written line by line, with CR LF line ends unless told otherwise.
class TextWriter {
 public:
  int Create(const std::string& path);
  // Writes to a descriptor opened elsewhere (platform/guarded_open.h).
  void Adopt(int fd);
  int Write(std::string_view text);
  int WriteLine(std::string_view line, bool crlf = true);
  int Close();  // flushes; the first error of any call is returned again here
  int Error() const { return error_; }
  bool IsRegular() const { return file_.IsRegular(); }

 private:
  int Flush();
  File file_;
  std::string buf_;
  int error_ = 0;
};

struct DirEntry {
  std::string name;
  bool is_dir = false;
  bool hidden = false;  // a name beginning with '.'
  std::int64_t size = 0;
};

// The entries of dir whose names match a DOS pattern ('*' and '?'), without regard to case,
// sorted by name. The entries "." and ".." are included when they match.
int FindFiles(const std::string& dir, std::string_view pattern, std::vector<DirEntry>* out);
// Whether name matches the pattern, without regard to case.
bool MatchPattern(std::string_view pattern, std::string_view name);

// Free bytes on the file system holding path, or -1 when it cannot be told.
std::int64_t DiskFree(const std::string& path);

// The current directory with a trailing '/'.
std::string CurrentDir();
// A full path for name: relative names are taken from the current directory, "." and ".."
// are resolved; an empty name gives the current directory with its trailing '/'.
std::string FExpand(std::string_view name);
// Splits a path into directory (with its trailing '/'), base name and extension (with its dot).
void FSplit(std::string_view path, std::string* dir, std::string* base, std::string* ext);

}  // namespace kav::platform
