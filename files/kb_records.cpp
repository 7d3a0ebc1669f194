// Field encodings of the knowledge-base file.
#include "files/kb_records.h"

#include <algorithm>
#include <array>

#include "store/real48.h"

namespace kav::files {

namespace {

// Converts the fields of one record to bytes and back. The writer appends each field at the end of
// the buffer and the reader takes them from its own position; apart from the counts inside a text,
// nothing marks where a field starts, so both sides must use the same fields in the same order.
// Setting codes go through this table, where the code is the index of its byte.
constexpr std::array<std::uint8_t, 7> kSetCodeBytes{0, 1, 10, 30, 31, 32, 33};

}  // namespace

std::uint8_t SetCodeByte(int code) {
  return code >= 0 && code < static_cast<int>(kSetCodeBytes.size()) ? kSetCodeBytes[code] : 0;
}

// Searches the table backwards: byte 31 stands at index 4 and gives code 4.
int SetCodeValue(std::uint8_t byte) {
  for (std::size_t i = 0; i < kSetCodeBytes.size(); ++i) {
    if (kSetCodeBytes[i] == byte) return static_cast<int>(i);
  }
  return 0;
}

RecWriter::RecWriter(RecBuf& rec, std::uint8_t tag) : rec_(rec) {
  rec_.tag = tag;
  rec_.pos = 0;
  rec_.len = 0;
}

std::uint8_t* RecWriter::Room(int n) {
  // Every record of the format is far below the 255-byte limit.
  std::uint8_t* p = rec_.data.data() + rec_.len;
  rec_.len = static_cast<std::int16_t>(rec_.len + n);
  return p;
}

void RecWriter::Byte(int b) {
  *Room(1) = static_cast<std::uint8_t>(b);
}

// 300 is stored as 1, 44. The upper bound keeps the first byte at 127 or less, since the reader
// marks larger ones bad.
void RecWriter::Word(int w) {
  w = std::clamp(w, 0, 32767);
  std::uint8_t* p = Room(2);
  p[0] = static_cast<std::uint8_t>(w / 256);
  p[1] = static_cast<std::uint8_t>(w % 256);
}

void RecWriter::Long(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  std::uint8_t* p = Room(4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void RecWriter::Real(double v) {
  store::PutReal48(v, Room(store::kRealSize));
}

void RecWriter::Chars(std::string_view s) {
  std::uint8_t* p = Room(static_cast<int>(s.size()));
  std::copy(s.begin(), s.end(), p);
}

void RecWriter::Text(const TextRec& t) {
  Byte(t.name_len);
  Chars(std::string_view(t.name.data(), t.name_len));
  Byte(t.desc_len);
  Chars(std::string_view(t.desc.data(), t.desc_len));
}

// The position moves on past the end too, so Remaining() can become negative; a short record is
// not marked bad here.
int RecReader::Byte() {
  const int b = pos_ <= rec_.len ? rec_.data[pos_ - 1] : 0;
  ++pos_;
  return b;
}

int RecReader::Word() {
  const int hi = Byte();
  const int lo = Byte();
  if (hi >= 128) bad_ = true;
  return hi * 256 + lo;
}

std::int32_t RecReader::Long() {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(Byte()) << (8 * i);
  return static_cast<std::int32_t>(u);
}

double RecReader::Real() {
  std::array<std::uint8_t, store::kRealSize> b{};
  for (auto& x : b) x = static_cast<std::uint8_t>(Byte());
  return store::GetReal48(b.data());
}

// Both loops consume the whole counted length, so the next field starts at the right byte: a name
// of 25 keeps 20 characters and skips 5.
TextRec RecReader::Text() {
  TextRec t;
  const int name_len = Byte();
  if (name_len >= 128) bad_ = true;
  for (int i = 0; i < name_len; ++i) {
    const int c = Byte();
    if (i < TextRec::kNameLen) t.name[i] = static_cast<char>(c);
  }
  t.name_len = static_cast<std::uint8_t>(std::min(name_len, TextRec::kNameLen));
  const int desc_len = Byte();
  if (desc_len >= 128) bad_ = true;
  for (int i = 0; i < desc_len; ++i) {
    const int c = Byte();
    if (i < TextRec::kDescLen) t.desc[i] = static_cast<char>(c);
  }
  t.desc_len = static_cast<std::uint8_t>(std::min(desc_len, TextRec::kDescLen));
  return t;
}

}  // namespace kav::files
