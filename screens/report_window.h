// The report file as the viewer reads it: through a window of 5000 bytes, refilled around
// the position asked for (from 2500 bytes before it), line by line forward and backward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kav::screens {

class ReportWindow {
 public:
  static constexpr int kWindowBytes = 5000;

  // 0 or the DOS error code of opening the file or reading its size.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  std::int64_t Size() const { return size_; }
  // The first read error met since Open (0 none).
  int Error() const { return error_; }

  // The line starting at pos, without its line end.
  std::string LineAt(std::int64_t pos);
  // Where the line after the one at pos starts (Size() after the last).
  std::int64_t NextLine(std::int64_t pos);
  // Where the line before the one at pos starts (0 for the first).
  std::int64_t PrevLine(std::int64_t pos);
  // Whether the line at pos consists of the one character c.
  bool IsControlLine(std::int64_t pos, char c);
  // Bytes read from the file so far (for the benchmarks).
  std::int64_t BytesRead() const { return bytes_read_; }

 private:
  // The byte at pos, the window refilled when pos lies outside it; -1 past the end.
  int At(std::int64_t pos);
  void Fill(std::int64_t pos);

  platform::File file_;
  std::int64_t size_ = 0;
  std::vector<char> buf_;
  std::int64_t start_ = 0;  // file position of buf_[0]
  int error_ = 0;
  std::int64_t bytes_read_ = 0;
};

}  // namespace kav::screens
