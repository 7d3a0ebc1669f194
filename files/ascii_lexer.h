// The lines and value forms of the ASCII interchange file: section lines and parameter lines,
// parameters read one after another across line ends, and the forms their values take. Lines
// are cut at 127 characters and empty lines are skipped; the end of the file reads as a
// section line with the tag "END".
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace kav::files {

constexpr int kAscLineMax = 127;

class AscLexer {
 public:
  explicit AscLexer(platform::TextReader& in) : in_(in) {}

  // Reads the next line that is not empty; false at the end of the file (or on a read error,
  // which the reader's Error() tells), and the last line stays the current one.
  bool Fetch();
  bool AtEnd() const { return eof_; }
  // Whether the current line is a section line; the end of the file is one.
  bool AtSection() const { return eof_ || (!line_.empty() && line_[0] == ' '); }
  // The current section line's tag ("END" at the end of the file).
  std::string Tag() const;
  // Moves to where the current section line's text begins: the sixth character when the
  // fifth is a blank, else the fifth.
  void EnterSection();

  // The next parameter letter, blanks skipped across line ends; -1 once the next section
  // line (or the end) is reached, which then is the current line.
  int NextParam();
  // The character at the reading position, -1 at the end of the line; Take() reads it.
  int Peek() const { return pos_ < line_.size() ? static_cast<unsigned char>(line_[pos_]) : -1; }
  void Take() { ++pos_; }
  // Reads c when it is the next character.
  bool Accept(char c);

  // Unsigned digits of at most 32766; a digit that would pass it is left unread and the
  // number reads as 0.
  int Integer();
  // Digits, optionally "." and digits. A leading "-" is taken too, so that negative values
  // of contiguous attributes come back.
  double Real();
  // The rest of the line, at most max characters.
  std::string Rest(std::size_t max);
  // One case flag: 1 for the upper-case letter, 0 for the lower-case one, -1 otherwise.
  int CaseFlag(char lower);
  // One setting-code letter: 0..6, -1 for any other character.
  int SetCodeLetter();

  // Where reading stands, for the data input error report.
  const std::string& Line() const { return line_; }
  int LineNo() const { return line_no_; }
  // Up to 39 characters from 30 before the reading position, and the column (1-based, in
  // that excerpt) of the last character read.
  std::string Excerpt() const;
  int Column() const;

 private:
  platform::TextReader& in_;
  std::string line_;
  std::size_t pos_ = 0;
  int line_no_ = 0;
  bool eof_ = false;
};

}  // namespace kav::files
