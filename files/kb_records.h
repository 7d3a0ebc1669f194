// The fields of the knowledge-base file's records: building a record's data field by field
// and taking it apart again with a read position. Words are 16 bits, most significant byte
// first, 0..32767; longs are 32 bits, least significant byte first; reals are the 6-byte
// reals; a text is a counted name and a counted description; setting codes go through the
// file's own table.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/rec_file.h"
#include "store/typed_access.h"

namespace kav::files {

using store::RecBuf;
using store::TextRec;

// A record tag: type * 16 + subtype.
constexpr std::uint8_t Tag(int type, int sub) {
  return static_cast<std::uint8_t>(type * 16 + sub);
}
constexpr std::uint8_t kTagHeader = Tag(0, 1);
constexpr std::uint8_t kTagEnd = Tag(0, 2);
constexpr std::uint8_t kTagKbText = Tag(1, 1);
constexpr std::uint8_t kTagFncSettings = Tag(1, 2);
constexpr std::uint8_t kTagEvalMethod = Tag(1, 3);
constexpr std::uint8_t kTagUndefRules = Tag(1, 4);
constexpr std::uint8_t kTagSections = Tag(1, 10);
constexpr std::uint8_t kTagFormat = Tag(1, 11);
constexpr std::uint8_t kTagAtt = Tag(2, 1);
constexpr std::uint8_t kTagDom = Tag(3, 1);
constexpr std::uint8_t kTagConDom = Tag(3, 2);
constexpr std::uint8_t kTagDomVal = Tag(3, 3);
constexpr std::uint8_t kTagGroup = Tag(4, 1);
constexpr std::uint8_t kTagFnc = Tag(5, 1);
constexpr std::uint8_t kTagRules = Tag(5, 2);
constexpr std::uint8_t kTagRule = Tag(5, 3);
constexpr std::uint8_t kTagOpt = Tag(6, 1);
constexpr std::uint8_t kTagOptVal = Tag(6, 2);
// Tags of this type and above make the file invalid.
constexpr int kBadType = 7;

// The header's fixed leading bytes: program name, signature with its end byte, letter.
constexpr std::string_view kProgName = "KAV";
constexpr std::string_view kSignature = "KKB\x1A";
constexpr char kHeaderLetter = 'I';
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 5;

// Attribute kind codes of the file.
constexpr int kFileAggregate = 1;
constexpr int kFileBasic = 2;
constexpr int kFileChain = 3;

// A setting code (0..6) as the file stores it: 0, 1, 10, 30, 31, 32, 33. Any other value
// stores as 0.
std::uint8_t SetCodeByte(int code);
// A stored byte back to its code; a byte that is none of the seven reads as 0.
int SetCodeValue(std::uint8_t byte);

// Appends fields to a record's data; the record's length grows with each.
class RecWriter {
 public:
  RecWriter(RecBuf& rec, std::uint8_t tag);
  void Byte(int b);
  // 0..32767: a value outside is stored as the nearest bound, so the file stays readable.
  void Word(int w);
  void Long(std::int32_t v);
  void Real(double v);
  void Chars(std::string_view s);
  void Text(const TextRec& t);

 private:
  std::uint8_t* Room(int n);
  RecBuf& rec_;
};

// Takes a record's data apart from its first byte on. Bytes beyond the record's length read
// as 0. A word whose first byte is 128 or more, or a text length byte of 128 or more, marks
// the record bad; the caller then fails the file as "Invalid file format".
class RecReader {
 public:
  explicit RecReader(const RecBuf& rec) : rec_(rec) {}
  int Byte();
  int Word();
  std::int32_t Long();
  double Real();
  // At most 20 name and 58 description characters are kept; the rest are read and dropped.
  TextRec Text();
  // Bytes of the data not yet read.
  int Remaining() const { return rec_.len - (pos_ - 1); }
  bool Bad() const { return bad_; }

 private:
  const RecBuf& rec_;
  int pos_ = 1;  // next data byte, 1-based
  bool bad_ = false;
};

}  // namespace kav::files
