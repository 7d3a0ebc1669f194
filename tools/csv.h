// Tables in the comma-separated form of RFC 4180, read and written as a stream: fields
// separated by commas, a field in double quotes when it holds a comma, a quote ("" inside) or
// a line end; records ended by CR LF or LF. The reader takes an optional UTF-8 byte-order
// mark and a lone CR as a line end too, and knows the line and column of every field, so a
// fault can be shown where it is. A table of any length is read in the memory of its widest
// record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kav::tools {

// A place in the text: line and column (in characters), both from 1.
struct CsvPos {
  long line = 1;
  long col = 1;
};

struct CsvField {
  std::string text;  // quotes taken off, "" as one quote
  CsvPos pos;        // the first character (a quoted field's opening quote)
};

class CsvReader {
 public:
  // Longer fields are a fault: no field of a table kavtool reads needs more, and so the
  // memory of a record stays bounded.
  static constexpr std::size_t kMaxField = 65536;

  // 0 or a DOS code; what is not a regular file is platform::kNotRegularFile.
  int Open(const std::string& path);
  // The next record into fields[0 .. count - 1]. The vector and its strings are reused and
  // only grow. Reading stops after field max_fields + 1, so a record with too many fields
  // shows where the first one too many starts. False at the end of the table and on a fault
  // (Fault() or IoError() then says which).
  bool Next(std::vector<CsvField>& fields, std::size_t& count, std::size_t max_fields);
  // Where the last record read ends: the place of its line end.
  CsvPos End() const { return end_; }
  // The fault that stopped the reading, and where; "" when there is none.
  const std::string& Fault() const { return fault_; }
  CsvPos FaultPos() const { return fault_pos_; }
  // A DOS code when reading the file failed.
  int IoError() const { return io_error_; }

 private:
  // The next byte, or -1 at the end of the file (or on a read error).
  int Peek() {
    if (at_ == len_ && !Fill()) return -1;
    return static_cast<unsigned char>(buf_[at_]);
  }
  int Get();
  bool Fill();
  bool Failure(std::string text, CsvPos pos);
  bool ReadField(CsvField& f);

  platform::File file_;
  std::vector<char> buf_;
  std::size_t at_ = 0, len_ = 0;
  bool eof_ = false;
  CsvPos pos_;  // of the next byte
  CsvPos end_;
  std::string fault_;
  CsvPos fault_pos_;
  int io_error_ = 0;
};

// Appends a field to a record being written: a comma before it unless it is the first, and
// quotes around it when it needs them.
void AppendCsvField(std::string& record, std::string_view text, bool first);

}  // namespace kav::tools
