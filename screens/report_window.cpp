// Reading the report file through its window.
#include "screens/report_window.h"

#include <algorithm>

namespace kav::screens {

// Close resets the size and window but leaves error_ alone, so the code set after a failure can
// still be fetched with Error().
int ReportWindow::Open(const std::string& path) {
  Close();
  error_ = 0;
  int rc = file_.Open(path, false);
  if (rc == 0) rc = file_.Size(&size_);
  if (rc != 0) {
    Close();
    error_ = rc;
  }
  return rc;
}

void ReportWindow::Close() {
  if (file_.IsOpen()) file_.Close();
  size_ = 0;
  buf_.clear();
  start_ = 0;
}

// Centres the window so that reading on in either direction stays in memory for a while: position
// 10000 loads 7500 to 12499. Near the start it begins at 0, near the end it is shorter.
void ReportWindow::Fill(std::int64_t pos) {
  start_ = std::max<std::int64_t>(0, pos - kWindowBytes / 2);
  const std::int64_t n = std::min<std::int64_t>(kWindowBytes, size_ - start_);
  buf_.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0);
  std::size_t got = 0;
  int rc = file_.Seek(start_);
  if (rc == 0 && !buf_.empty()) rc = file_.Read(buf_.data(), buf_.size(), &got);
  bytes_read_ += static_cast<std::int64_t>(got);
  // Keeps only the bytes really read, so At never returns filler after a short read.
  buf_.resize(got);
  if (rc != 0 && error_ == 0) error_ = rc;
}

int ReportWindow::At(std::int64_t pos) {
  if (pos < 0 || pos >= size_) return -1;
  if (pos < start_ || pos >= start_ + static_cast<std::int64_t>(buf_.size())) {
    Fill(pos);
    // Still outside after the refill means the read failed or fell short; -1 then ends the
    // callers' forward loops as the end of file does.
    if (pos < start_ || pos >= start_ + static_cast<std::int64_t>(buf_.size())) return -1;
  }
  return static_cast<unsigned char>(buf_[static_cast<std::size_t>(pos - start_)]);
}

std::string ReportWindow::LineAt(std::int64_t pos) {
  std::string line;
  for (int c = At(pos); c >= 0 && c != '\n'; c = At(++pos)) line += static_cast<char>(c);
  // Lines may end in CR LF or LF alone.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::int64_t ReportWindow::NextLine(std::int64_t pos) {
  for (int c = At(pos); c >= 0; c = At(++pos))
    if (c == '\n') return pos + 1;
  return size_;
}

std::int64_t ReportWindow::PrevLine(std::int64_t pos) {
  if (pos <= 0) return 0;
  // pos - 1 is the line end of the line before; its start follows the line end before it.
  std::int64_t p = pos - 2;
  while (p >= 0 && At(p) != '\n') --p;
  return p + 1;
}

bool ReportWindow::IsControlLine(std::int64_t pos, char c) {
  if (At(pos) != static_cast<unsigned char>(c)) return false;
  const int next = At(pos + 1);
  // A last line without a line end counts too.
  return next == '\r' || next == '\n' || next < 0;
}

}  // namespace kav::screens
