// The report file: its markup of control characters and escape pairs, a writer that builds a
// report's lines in memory with the column of the current line, fields that are cut to their
// width and padded, and the writing of the whole report into the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "platform/files.h"

namespace kav::reports {

namespace mark {
inline constexpr char kEsc = 27;
inline constexpr char kTitleLine = 1;  // first character of a section title's line
inline constexpr char kHeadLine = 2;   // first character of a heading line
inline constexpr char kSecStart = 11;
inline constexpr char kPageBreak = 12;
inline constexpr char kSecEnd = 24;
// Opening letters of the marker pairs; the closing letter is the lower-case one.
inline constexpr char kTitle = 'T';
inline constexpr char kSub = 'S';
inline constexpr char kHigh = 'H';
inline constexpr char kUnder = 'U';
inline constexpr char kAggr = 'A';
inline constexpr char kBasic = 'B';
inline constexpr char kChain = 'C';
inline constexpr char kGood = 'G';
inline constexpr char kBad = 'O';
// Single-character escapes.
inline constexpr char kBox = '+';
inline constexpr char kAtLeast = '>';
inline constexpr char kAtMost = '<';
inline constexpr char kEq = '=';
}  // namespace mark

// The character after ESC "+" for a junction of lines (0 none, 1 single, 2 double).
char JunctionChar(int up, int left, int down, int right);
// The box-drawing character (code page 437) of the junction character j; a blank for none.
std::uint8_t JunctionBox(char j);

// Visible text with its markup, built in pieces so that it can be cut to a field's width:
// markers wrap the text they mark, and an escape that draws one character is never split.
class Piece {
 public:
  Piece() = default;
  explicit Piece(std::string_view text, char marker = 0) { Add(text, marker); }
  // Text, in a marker pair when marker is not 0.
  Piece& Add(std::string_view text, char marker = 0);
  // Text in two nested marker pairs.
  Piece& Add2(std::string_view text, char outer, char inner);
  // An escape sequence (or any markup) that takes width columns.
  Piece& Raw(std::string_view markup, int width);
  Piece& Append(const Piece& other);
  int Width() const { return width_; }
  // The visible text without its markers, for text that leaves the report (raw escapes, which
  // draw a character of the screen's own, are left out).
  std::string Text() const;

 private:
  friend class RptWriter;
  struct Seg {
    std::string text;  // visible text, or the markup of a raw segment
    char outer = 0;
    char inner = 0;
    int width = 0;
    bool raw = false;
  };
  std::vector<Seg> segs_;
  int width_ = 0;
};

// The lines of a report, each ended by CR LF, and the visible column of the current line.
class RptWriter {
 public:
  void Text(std::string_view text);
  void Blanks(int n);
  // Blanks up to visible column col (0-based count of characters written on the line).
  void PadTo(int col) { Blanks(col - col_); }
  void Marked(char marker, std::string_view text);
  void On(char marker);
  void Off(char marker);
  void Box(int up, int left, int down, int right);
  // A piece cut to width visible characters and padded with blanks to it; width 0 writes the
  // whole piece.
  void Field(const Piece& piece, int width);
  // Markup already laid out, taking width visible columns.
  void Markup(std::string_view markup, int width) {
    buf_ += markup;
    col_ += width;
  }
  void EndLine();
  void EmptyLine() { EndLine(); }
  void SectionStart() { Control(mark::kSecStart); }
  void PageBreak() { Control(mark::kPageBreak); }
  void SectionEnd() { Control(mark::kSecEnd); }
  // The title line and the heading line that follows it.
  void Title(std::string_view title);
  // Starts a heading line (character 2).
  void HeadLine();
  // The line holding only character 2 that ends a column header block.
  void EndHeader();
  // A column header line: labels in subtitle markers, each padded with blanks to the
  // column given before it (-1: no padding before it).
  void Header(std::initializer_list<std::pair<int, std::string_view>> labels);

  void Reserve(std::size_t bytes) { buf_.reserve(bytes); }
  int Col() const { return col_; }
  const std::string& Data() const { return buf_; }
  bool Written() const { return !buf_.empty(); }

 private:
  void Control(char c);
  std::string buf_;
  int col_ = 0;
};

// f(line) for every line of a report's text, without its line end (CR LF, or LF alone).
template <class F>
void ForEachLine(std::string_view report, F f) {
  std::size_t pos = 0;
  while (pos < report.size()) {
    std::size_t end = report.find('\n', pos);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    f(line);
  }
}

// An error of the report file or the print destination, shown with the file's name; the
// accumulator is left clear.
void ReportIoError(app::Errors& errors, int code, std::string_view file);

// Writes the report into the named file, created anew. Returns 0 or the DOS error code; a
// file that failed part-way is deleted.
int WriteRptFile(const std::string& path, const std::string& data);
// Writes the report into a file open already, and closes it. 0 or the DOS error code.
int WriteRpt(platform::File& file, const std::string& data);

}  // namespace kav::reports
