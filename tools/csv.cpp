// The comma-separated table reader and the field writer.
#include "tools/csv.h"

namespace kav::tools {

namespace {

constexpr std::size_t kChunk = 65536;
// Would be copied into the results as it is, and cuts the text short wherever it is shown.
constexpr const char* kNulByte = "a NUL byte in a field";

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

int CsvReader::Open(const std::string& path) {
  const int rc = file_.Open(path, false);
  if (rc != 0) return rc;
  buf_.resize(kChunk);
  // A byte-order mark is no part of the first field, nor of its column.
  if (Peek() == 0xEF && Fill() && len_ - at_ >= 3 &&
      static_cast<unsigned char>(buf_[at_ + 1]) == 0xBB &&
      static_cast<unsigned char>(buf_[at_ + 2]) == 0xBF) {
    at_ += 3;
  }
  return io_error_;
}

// Keeps the bytes not yet read at the front and reads more after them; so after a Fill at
// least three bytes are there unless the file ends first.
bool CsvReader::Fill() {
  if (eof_ || io_error_ != 0) return at_ < len_;
  if (at_ > 0) {
    for (std::size_t i = at_; i < len_; ++i) buf_[i - at_] = buf_[i];
    len_ -= at_;
    at_ = 0;
  }
  while (len_ < 3 && !eof_) {
    std::size_t got = 0;
    io_error_ = file_.Read(buf_.data() + len_, buf_.size() - len_, &got);
    if (io_error_ != 0) return false;
    if (got == 0) eof_ = true;
    len_ += got;
  }
  return at_ < len_;
}

int CsvReader::Get() {
  const int c = Peek();
  if (c < 0) return c;
  ++at_;
  if (c == '\n' || (c == '\r' && Peek() != '\n')) {
    ++pos_.line;
    pos_.col = 1;
  } else if (c != '\r' && (c & 0xC0) != 0x80) {
    ++pos_.col;  // a UTF-8 continuation byte is part of the character before it
  }
  return c;
}

bool CsvReader::Failure(std::string text, CsvPos pos) {
  fault_ = std::move(text);
  fault_pos_ = pos;
  return false;
}

bool CsvReader::ReadField(CsvField& f) {
  f.text.clear();
  f.pos = pos_;
  if (Peek() == '"') {
    Get();
    for (;;) {
      const CsvPos at = pos_;
      const int c = Get();
      if (c == 0) return Failure(kNulByte, at);
      if (c < 0) {
        return io_error_ != 0 ? false : Failure("a quoted field is not closed", f.pos);
      }
      if (c == '"') {
        if (Peek() != '"') break;
        Get();
      }
      f.text += static_cast<char>(c);
      if (f.text.size() > kMaxField) {
        return Failure("a field longer than " + std::to_string(kMaxField) + " bytes", f.pos);
      }
    }
    const int next = Peek();
    if (next >= 0 && next != ',' && next != '\r' && next != '\n') {
      return Failure("text after the closing quote of a field", pos_);
    }
    return true;
  }
  for (;;) {
    const int c = Peek();
    if (c < 0 || c == ',' || c == '\r' || c == '\n') return io_error_ == 0;
    if (c == '"') return Failure("a quote inside a field that is not quoted", pos_);
    if (c == 0) return Failure(kNulByte, pos_);
    f.text += static_cast<char>(Get());
    if (f.text.size() > kMaxField) {
      return Failure("a field longer than " + std::to_string(kMaxField) + " bytes", f.pos);
    }
  }
}

bool CsvReader::Next(std::vector<CsvField>& fields, std::size_t& count, std::size_t max_fields) {
  count = 0;
  if (!fault_.empty() || Peek() < 0) return false;
  for (;;) {
    if (count == fields.size()) fields.emplace_back();
    if (!ReadField(fields[count++])) return false;
    if (Peek() != ',') break;
    if (count == max_fields + 1) return true;
    Get();
  }
  end_ = pos_;
  const int c = Get();
  if (c == '\r' && Peek() == '\n') Get();
  return io_error_ == 0;
}

void AppendCsvField(std::string& record, std::string_view text, bool first) {
  if (!first) record += ',';
  if (!NeedsQuotes(text)) {
    record += text;
    return;
  }
  record += '"';
  for (char c : text) {
    if (c == '"') record += '"';
    record += c;
  }
  record += '"';
}

}  // namespace kav::tools
