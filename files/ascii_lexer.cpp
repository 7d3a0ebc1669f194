// The lines and value forms of the ASCII interchange file.
#include "files/ascii_lexer.h"

#include <algorithm>
#include <cstdlib>

namespace kav::files {

namespace {

constexpr int kIntMax = 32766;
constexpr std::string_view kSetCodeLetters = "-*+EOCT";
constexpr std::size_t kExcerptBefore = 30;
constexpr std::size_t kExcerptLen = 39;

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool AscLexer::Fetch() {
  if (eof_) return false;
  std::string next;
  for (;;) {
    // Reads into next, not line_, so at the end of the file the last line is still there for
    // Excerpt() and Line().
    if (!in_.ReadLine(next, kAscLineMax)) {
      eof_ = true;
      return false;
    }
    // Counted before the empty test, so skipped empty lines still count in LineNo().
    ++line_no_;
    if (!next.empty()) break;
  }
  line_ = std::move(next);
  pos_ = 0;
  return true;
}

std::string AscLexer::Tag() const {
  if (eof_) return "END";
  return line_.substr(1, 3);
}

void AscLexer::EnterSection() {
  pos_ = line_.size() > 4 && line_[4] == ' ' ? 5 : 4;
  // A section line shorter than its tag would leave pos_ past the end, and the unsigned
  // subtraction in Rest() would wrap.
  pos_ = std::min(pos_, line_.size());
}

int AscLexer::NextParam() {
  for (;;) {
    if (eof_) return -1;
    while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
    if (pos_ < line_.size()) return static_cast<unsigned char>(line_[pos_++]);
    // The section line stays current with pos_ at 0, so the caller must go on with Tag() and
    // EnterSection(); another call here would read the tag's letters as parameters.
    if (!Fetch() || AtSection()) return -1;
  }
}

bool AscLexer::Accept(char c) {
  if (Peek() != static_cast<unsigned char>(c)) return false;
  ++pos_;
  return true;
}

int AscLexer::Integer() {
  int v = 0;
  while (IsDigit(Peek())) {
    const int next = v * 10 + (Peek() - '0');
    // For 32767, v is 3276 when the last 7 would pass the limit: the result is 0 and that 7 is the
    // next character.
    if (next > kIntMax) return 0;
    v = next;
    ++pos_;
  }
  return v;
}

double AscLexer::Real() {
  std::string s;
  if (Peek() == '-') {
    s.push_back('-');
    ++pos_;
  }
  while (IsDigit(Peek())) s.push_back(line_[pos_++]);
  if (Peek() == '.') {
    s.push_back(line_[pos_++]);
    while (IsDigit(Peek())) s.push_back(line_[pos_++]);
  }
  // "", "-", "." and "-." read as 0.
  return std::strtod(s.c_str(), nullptr);
}

std::string AscLexer::Rest(std::size_t max) {
  const std::size_t n = std::min(max, line_.size() - pos_);
  std::string s = line_.substr(pos_, n);
  pos_ += n;
  return s;
}

int AscLexer::CaseFlag(char lower) {
  const int c = Peek();
  const int upper = lower - 'a' + 'A';
  if (c != lower && c != upper) return -1;
  ++pos_;
  return c == upper ? 1 : 0;
}

int AscLexer::SetCodeLetter() {
  const int c = Peek();
  // The index in kSetCodeLetters is the code, '-' giving 0 and 'T' 6, so the order of the letters
  // matters.
  const std::size_t i = c < 0 ? std::string_view::npos : kSetCodeLetters.find(static_cast<char>(c));
  if (i == std::string_view::npos) return -1;
  ++pos_;
  return static_cast<int>(i);
}

std::string AscLexer::Excerpt() const {
  const std::size_t start = pos_ > kExcerptBefore ? pos_ - kExcerptBefore : 0;
  return start < line_.size() ? line_.substr(start, kExcerptLen) : std::string();
}

int AscLexer::Column() const {
  const std::size_t start = pos_ > kExcerptBefore ? pos_ - kExcerptBefore : 0;
  // Uses the same start as Excerpt(): with pos_ 50 the excerpt begins at index 20 and the column
  // is 30, the character at index 49.
  return static_cast<int>(pos_ - start);
}

}  // namespace kav::files
