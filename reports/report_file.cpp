// The report file's markup and the writer of its lines.
#include "reports/report_file.h"

#include <cctype>

#include "platform/files.h"
#include "tui/box_chars.h"

namespace kav::reports {

namespace {

// Builds the lines of a report as text mixed with escape markup, then stores the result in a file.
// A Piece collects marked segments along with their visible width, and RptWriter::Field puts them
// into the buffer, cut and padded to a field. The writer's column counts visible characters only,
// so markup has to enter through the marker methods or with its width stated. A marker is opened
// by its letter and closed by the same letter in lower case.
char Close(char marker) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(marker)));
}

}  // namespace

char JunctionChar(int up, int left, int down, int right) {
  // Four base-3 digits above 32, so arms of 0 to 2 give the printable codes 32 to 112. Left and
  // right at 1 give 32 + 9 + 1 = 42.
  return static_cast<char>(32 + 27 * up + 9 * left + 3 * down + right);
}

std::uint8_t JunctionBox(char j) {
  const int v = static_cast<unsigned char>(j) - 32;
  // Anything outside the 81 codes shows as a blank. Code 42 gives 10, which splits back into 0, 1,
  // 0, 1.
  if (v < 0 || v >= 81) return ' ';
  return tui::BoxChr(v / 27, v / 9 % 3, v / 3 % 3, v % 3);
}

Piece& Piece::Add(std::string_view text, char marker) {
  // Empty text adds no segment, so no on and off pair is written around nothing.
  if (text.empty()) return *this;
  segs_.push_back({std::string(text), marker, 0, static_cast<int>(text.size()), false});
  width_ += static_cast<int>(text.size());
  return *this;
}

Piece& Piece::Add2(std::string_view text, char outer, char inner) {
  if (text.empty()) return *this;
  segs_.push_back({std::string(text), outer, inner, static_cast<int>(text.size()), false});
  width_ += static_cast<int>(text.size());
  return *this;
}

// The caller must state the visible width, as it cannot be told from the markup. Text() leaves
// such segments out.
Piece& Piece::Raw(std::string_view markup, int width) {
  segs_.push_back({std::string(markup), 0, 0, width, true});
  width_ += width;
  return *this;
}

Piece& Piece::Append(const Piece& other) {
  segs_.insert(segs_.end(), other.segs_.begin(), other.segs_.end());
  width_ += other.width_;
  return *this;
}

std::string Piece::Text() const {
  std::string s;
  for (const Seg& seg : segs_) {
    if (!seg.raw) s += seg.text;
  }
  return s;
}

void RptWriter::Text(std::string_view text) {
  buf_ += text;
  col_ += static_cast<int>(text.size());
}

void RptWriter::Blanks(int n) {
  if (n <= 0) return;
  buf_.append(static_cast<std::size_t>(n), ' ');
  col_ += n;
}

void RptWriter::On(char marker) {
  buf_ += mark::kEsc;
  buf_ += marker;
}

void RptWriter::Off(char marker) {
  buf_ += mark::kEsc;
  buf_ += Close(marker);
}

void RptWriter::Marked(char marker, std::string_view text) {
  if (text.empty()) return;
  On(marker);
  Text(text);
  Off(marker);
}

void RptWriter::Box(int up, int left, int down, int right) {
  buf_ += mark::kEsc;
  buf_ += mark::kBox;
  buf_ += JunctionChar(up, left, down, right);
  ++col_;
}

void RptWriter::Field(const Piece& piece, int width) {
  // A width of 0 or less means the piece's own width, without padding.
  int room = width > 0 ? width : piece.Width();
  const int start = col_;
  for (const Piece::Seg& s : piece.segs_) {
    if (room <= 0) break;
    if (s.raw) {
      // Cutting raw markup could split an escape, so a segment that does not fit ends the field.
      // Plain text is cut instead: in a field of 8, segments of 5 and 6 show 5 and 3 characters.
      if (s.width > room) break;
      buf_ += s.text;
      col_ += s.width;
      room -= s.width;
      continue;
    }
    const std::string_view shown =
        std::string_view(s.text).substr(0, static_cast<std::size_t>(room));
    if (s.outer) On(s.outer);
    if (s.inner) On(s.inner);
    Text(shown);
    // Closed in reverse order, also when the text was cut, so no marker stays open past the field.
    if (s.inner) Off(s.inner);
    if (s.outer) Off(s.outer);
    room -= static_cast<int>(shown.size());
  }
  if (width > 0) PadTo(start + width);
}

void RptWriter::EndLine() {
  buf_ += "\r\n";
  col_ = 0;
}

void RptWriter::Control(char c) {
  // Call it at the start of a line: the printer takes a control mark as such only when it is alone
  // on its line.
  buf_ += c;
  EndLine();
}

void RptWriter::Title(std::string_view title) {
  buf_ += mark::kTitleLine;
  Marked(mark::kTitle, title);
  EndLine();
  EndHeader();
}

void RptWriter::HeadLine() {
  buf_ += mark::kHeadLine;
}

void RptWriter::EndHeader() {
  HeadLine();
  EndLine();
}

void RptWriter::Header(std::initializer_list<std::pair<int, std::string_view>> labels) {
  HeadLine();
  for (const auto& [col, label] : labels) {
    // A negative column puts the label directly after the previous one.
    if (col >= 0) PadTo(col);
    Marked(mark::kSub, label);
  }
  EndLine();
}

void ReportIoError(app::Errors& errors, int code, std::string_view file) {
  errors.ClearIoResult();
  errors.SetIoResult(code);
  errors.IoErrorReport(file);
  errors.ClearIoResult();
}

int WriteRpt(platform::File& file, const std::string& data) {
  int rc = file.Write(data.data(), data.size());
  // Closes after a failed write too, but returns the write's error first.
  const int close_rc = file.IsOpen() ? file.Close() : 0;
  return rc == 0 ? close_rc : rc;
}

int WriteRptFile(const std::string& path, const std::string& data) {
  platform::File f;
  int rc = f.Create(path);
  if (rc != 0) return rc;  // a file that could not be opened is not ours to erase
  rc = WriteRpt(f, data);
  if (rc != 0) platform::EraseFile(path);
  return rc;
}

}  // namespace kav::reports
