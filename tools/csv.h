// Tables in the comma-separated form of RFC 4180, read and written as a stream: fields
// separated by commas, a field in double quotes when it holds a comma, a quote ("" inside) or
// a line end; records ended by CR LF or LF. The reader takes an optional UTF-8 byte-order
// mark and a lone CR as a line end too, and knows the line and column of every field, so a
// fault can be shown where it is.
//
// A table is read as blocks of whole records (CsvBlocks), each parsed on its own (CsvReader),
// so that blocks can be parsed apart and a table of any length is read in the memory of a few
// blocks.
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
  // Quotes taken off, "" as one quote; it lasts until the next record is read: a field
  // without quotes stands in the text read, a quoted one in own.
  std::string_view text;
  CsvPos pos;  // the first character (a quoted field's opening quote)
  std::string own;
  bool quoted = false;
};

// Whole records of a table, in order.
struct CsvBlock {
  std::string text;
  CsvPos start;      // of its first byte: a line's start
  long records = 0;  // the records of the table before it
};

class CsvBlocks {
 public:
  // 0 or a DOS code; "-" is standard input; any other name must be a regular file
  // (platform::kNotRegularFile otherwise).
  int Open(const std::string& path);
  // The next records: a block of at least min bytes, the table's last one shorter. A record
  // is never cut, so a block holds the widest record whatever min is. False at the end of the
  // table and when reading fails (IoError() then says so).
  bool Next(CsvBlock& block, std::size_t min);
  int IoError() const { return io_error_; }

 private:
  bool Read();

  platform::File file_;
  std::string buf_;      // read, not given out yet
  std::size_t scan_ = 0;  // buf_ up to here is scanned
  bool quoted_ = false;  // at scan_: inside a quoted field
  long lines_ = 0;       // line ends within buf_[0, scan_)
  long records_ = 0;     // records ended within buf_[0, scan_)
  CsvPos start_;         // of buf_'s first byte
  long before_ = 0;      // records before buf_
  bool eof_ = false;
  int io_error_ = 0;
};

// Parses a block, a record at a time.
class CsvReader {
 public:
  // Longer fields are a fault: no field of a table kavtool reads needs more, and so the
  // memory of a record stays bounded.
  static constexpr std::size_t kMaxField = 65536;

  // The text to read, which starts at start; it must outlive the reading.
  void Reset(std::string_view text, CsvPos start);
  // The next record into fields[0 .. count - 1]. The vector and its strings are reused and
  // only grow; the fields' texts last until the next call. Reading stops after field max_fields + 1, so a record with too many fields
  // shows where the first one too many starts. False at the end of the text and on a fault
  // (Fault() then says which).
  bool Next(std::vector<CsvField>& fields, std::size_t& count, std::size_t max_fields);
  // Where the last record read ends: the place of its line end.
  CsvPos End() const { return end_; }
  // The last record read as it stands in the text, without its line end.
  std::string_view Record() const { return record_; }
  // The fault that stopped the reading, and where; "" when there is none.
  const std::string& Fault() const { return fault_; }
  CsvPos FaultPos() const { return fault_pos_; }

 private:
  int Peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  int Get();
  bool Failure(std::string text, CsvPos pos);
  bool ReadField(CsvField& f);

  std::string_view text_;
  std::string_view record_;
  std::size_t at_ = 0;
  CsvPos pos_;  // of the next byte
  CsvPos end_;
  std::string fault_;
  CsvPos fault_pos_;
};

// Appends a field to a record being written: a comma before it unless it is the first, and
// quotes around it when it needs them.
void AppendCsvField(std::string& record, std::string_view text, bool first);
// The field as AppendCsvField writes it, without the comma.
std::string CsvFieldText(std::string_view text);

}  // namespace kav::tools
