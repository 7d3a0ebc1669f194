// The record file: the knowledge-base file read and written as a stream of short tagged
// records (tag byte, length byte, up to 255 data bytes) through one 10240-byte buffer, with
// positioning. Every failure goes into the I/O error accumulator, and every operation does
// nothing while the accumulator is set, so a caller runs a whole sequence of steps and tests
// for failure once at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/errors.h"
#include "platform/files.h"

namespace kav::store {

// A record in memory. On reading, pos is the file position of the record's tag byte.
struct RecBuf {
  std::uint8_t tag = 0;
  std::int32_t pos = 0;
  std::int16_t len = 0;  // 0..255
  std::array<std::uint8_t, 255> data{};
};

constexpr int kRecRead = 0;   // OpenRec mode: an existing file, read only
constexpr int kRecWrite = 1;  // OpenRec mode: created or truncated, read and write

// A record that the end of the file cuts off ("Invalid record structure").
constexpr int kBadRecord = -1;

class RecFile {
 public:
  static constexpr int kBufSize = 10240;
  // SeekRec keeps the buffer when the 255 bytes from the target on still lie in it.
  static constexpr int kSeekWindow = kBufSize - 255;

  explicit RecFile(app::Errors& errors);
  RecFile(const RecFile&) = delete;
  RecFile& operator=(const RecFile&) = delete;

  // mode kRecWrite creates (or truncates) the file, kRecRead opens it for reading; the first
  // buffer of the file is read.
  void OpenRec(const std::string& name, int mode);
  // The next record; false at the end of the file or on a failure (the accumulator tells
  // which).
  bool ReadRec(RecBuf& rec);
  // Appends the record at the current position.
  void WriteRec(const RecBuf& rec);
  // Makes the byte at file position pos the next one.
  void SeekRec(std::int32_t pos);
  // Writes a changed buffer at its file position.
  void fFlush();
  void CloseRec();
  // Closes the file whatever the accumulator says, without writing the buffer: how a caller
  // lets go of the file after a failure, when CloseRec does nothing.
  void Abandon();

  const std::string& Name() const { return name_; }
  bool IsOpen() const { return file_.IsOpen(); }
  // Whether the open file is a regular file, one that may be erased after a failed write (a
  // device or pipe written to by name must stay).
  bool IsRegular() const { return file_.IsRegular(); }
  // The buffer state, for tests and diagnostics.
  std::int32_t BufStart() const { return buf_start_; }
  int Position() const { return position_; }
  int Count() const { return count_; }
  bool Changed() const { return changed_; }

 private:
  bool Failed() const { return errors_.IoResult() != 0; }
  void Fail(int code) { errors_.SetIoResult(code); }
  // Writes a changed buffer, then loads the buffer from file position p.
  void Reposition(std::int32_t p);
  // Loads the buffer from file position p: buffer start p, position 1.
  void Fill(std::int32_t p);
  // The next byte, refilling the buffer past its end; false when nothing more can be read.
  bool NextByte(std::uint8_t& b);

  app::Errors& errors_;
  platform::File file_;
  std::string name_;
  std::int32_t buf_start_ = 0;  // file position of the first buffer byte
  int position_ = 1;            // next buffer byte, 1-based
  int count_ = 0;               // valid bytes in the buffer
  int mode_ = kRecRead;
  bool changed_ = false;
  // On the heap, so that a stray index is caught by the address sanitizer.
  std::vector<std::uint8_t> buf_;
};

}  // namespace kav::store
