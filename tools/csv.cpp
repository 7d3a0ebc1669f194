// The comma-separated table reader and the field writer.
#include "tools/csv.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kav::tools {

namespace {

constexpr std::size_t kChunk = 16384;
// Would be copied into the results as it is, and cuts the text short wherever it is shown.
constexpr const char* kNulByte = "a NUL byte in a field";

bool NeedsQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// The LFs in [p, p + n), eight bytes at a time: a byte of x = word ^ LFs is 0 exactly where
// the word has an LF, and the sum below sets the top bit of each byte that is not 0.
long CountLfs(const char* p, std::size_t n) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t kLfs = 0x0A0A0A0A0A0A0A0Au;
  long count = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t x = w ^ kLfs;
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 where x is 0
    count += static_cast<long>(((zero >> 7) * 0x0101010101010101u) >> 56);
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

}  // namespace

int CsvBlocks::Open(const std::string& path) {
  const int rc = path == "-" ? file_.OpenDescriptor(STDIN_FILENO) : file_.Open(path, false);
  if (rc != 0) return rc;
  while (buf_.size() < 3 && Read()) {
  }
  // A byte-order mark is no part of the first field, nor of its column.
  if (buf_.starts_with("\xEF\xBB\xBF")) buf_.erase(0, 3);
  return io_error_;
}

bool CsvBlocks::Read() {
  if (eof_ || io_error_ != 0) return false;
  const std::size_t had = buf_.size();
  buf_.resize(had + kChunk);
  std::size_t got = 0;
  io_error_ = file_.Read(buf_.data() + had, kChunk, &got);
  buf_.resize(had + got);
  if (got == 0) eof_ = true;
  return io_error_ == 0 && got > 0;
}

// A record ends at a line end outside quotes, as the reader ends it: LF, CR LF or a lone CR.
// Line ends inside quotes count as lines all the same. A quote that the reader refuses makes
// the reader stop within this block, so a wrong cut after it is never read.
bool CsvBlocks::Next(CsvBlock& block, std::size_t min) {
  std::size_t cut = 0;
  for (;;) {
    // Most tables hold no quotes and no CRs: then only LFs end lines and records, found and
    // counted a buffer at a time.
    const char* data = buf_.data();
    const std::size_t size = buf_.size();
    if (!quoted_ && scan_ < size && std::memchr(data + scan_, '"', size - scan_) == nullptr &&
        std::memchr(data + scan_, '\r', size - scan_) == nullptr) {
      const std::size_t from = std::max(scan_, min == 0 ? 0 : min - 1);
      const void* lf = from < size ? std::memchr(data + from, '\n', size - from) : nullptr;
      const std::size_t upto = lf != nullptr ? static_cast<const char*>(lf) - data + 1 : size;
      const long n = CountLfs(data + scan_, upto - scan_);
      lines_ += n;
      records_ += n;
      scan_ = upto;
      if (lf != nullptr) {
        cut = upto;
        break;
      }
    }
    for (; scan_ < buf_.size(); ++scan_) {
      const char c = buf_[scan_];
      if (c == '"') {
        quoted_ = !quoted_;
        continue;
      }
      if (c != '\n' && c != '\r') continue;
      if (c == '\r') {
        // Is it a lone CR? Not known before the next byte is there.
        if (scan_ + 1 == buf_.size() && !eof_) break;
        if (scan_ + 1 < buf_.size() && buf_[scan_ + 1] == '\n') continue;
      }
      ++lines_;
      if (quoted_) continue;
      ++records_;
      if (scan_ + 1 >= min) {
        cut = ++scan_;
        break;
      }
    }
    if (cut > 0) break;
    if (!Read()) {
      if (io_error_ != 0) return false;
      if (scan_ < buf_.size()) continue;  // a CR at the very end
      cut = buf_.size();
      if (cut == 0) return false;
      if (!quoted_ && buf_.back() != '\n' && buf_.back() != '\r') ++records_;
      break;
    }
  }
  // The block takes the buffer, and the buffer the rest, which is the shorter part.
  block.text.assign(buf_, cut, std::string::npos);
  block.text.swap(buf_);
  block.text.resize(cut);
  block.start = start_;
  block.records = before_;
  scan_ -= cut;
  start_ = CsvPos{start_.line + lines_, 1};
  before_ += records_;
  lines_ = 0;
  records_ = 0;
  return true;
}

void CsvReader::Reset(std::string_view text, CsvPos start) {
  text_ = text;
  at_ = 0;
  pos_ = start;
  end_ = start;
  fault_.clear();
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
  f.text = {};
  f.pos = pos_;
  f.quoted = Peek() == '"';
  if (f.quoted) {
    std::string& own = f.own;
    own.clear();
    Get();
    for (;;) {
      const CsvPos at = pos_;
      const int c = Get();
      if (c == 0) return Failure(kNulByte, at);
      if (c < 0) return Failure("a quoted field is not closed", f.pos);
      if (c == '"') {
        if (Peek() != '"') break;
        Get();
      }
      own += static_cast<char>(c);
      if (own.size() > kMaxField) {
        return Failure("a field longer than " + std::to_string(kMaxField) + " bytes", f.pos);
      }
    }
    f.text = own;
    const int next = Peek();
    if (next >= 0 && next != ',' && next != '\r' && next != '\n') {
      return Failure("text after the closing quote of a field", pos_);
    }
    return true;
  }
  // A run of plain bytes at once: no line end in it, only columns to count.
  const std::size_t from = at_;
  std::size_t i = at_;
  long chars = 0;
  for (; i < text_.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text_[i]);
    if (c == ',' || c == '\r' || c == '\n' || c == '"' || c == 0) break;
    chars += (c & 0xC0) != 0x80;
    if (i - from == kMaxField) {
      return Failure("a field longer than " + std::to_string(kMaxField) + " bytes", f.pos);
    }
  }
  f.text = text_.substr(from, i - from);
  at_ = i;
  pos_.col += chars;
  if (Peek() == '"') return Failure("a quote inside a field that is not quoted", pos_);
  if (Peek() == 0) return Failure(kNulByte, pos_);
  return true;
}

bool CsvReader::Next(std::vector<CsvField>& fields, std::size_t& count, std::size_t max_fields) {
  count = 0;
  if (!fault_.empty() || Peek() < 0) return false;
  const std::size_t start = at_;
  // A quoted field's text is in the field itself, which moves when the vector grows.
  const auto repoint = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (fields[i].quoted) fields[i].text = fields[i].own;
    }
  };
  for (;;) {
    if (count == fields.size()) fields.emplace_back();
    if (!ReadField(fields[count++])) return false;
    if (Peek() != ',') break;
    if (count == max_fields + 1) {
      repoint();
      return true;
    }
    Get();
  }
  repoint();
  record_ = text_.substr(start, at_ - start);
  end_ = pos_;
  const int c = Get();
  if (c == '\r' && Peek() == '\n') Get();
  return true;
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

std::string CsvFieldText(std::string_view text) {
  std::string s;
  AppendCsvField(s, text, true);
  return s;
}

}  // namespace kav::tools
