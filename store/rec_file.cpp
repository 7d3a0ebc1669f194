// The record file: tagged records through one buffer, failures into the I/O error accumulator.
//
// Invariants: the buffer holds the file bytes from buf_start_ on, count_ of them valid (fewer
// than a full buffer only where the file ends); position_ is at most count_ + 1 except after a
// seek past the end of a file being written, whose gap is filled with zeros when written.
#include "store/rec_file.h"

#include <algorithm>
#include <cstring>

namespace kav::store {

RecFile::RecFile(app::Errors& errors) : errors_(errors), buf_(kBufSize) {}

void RecFile::OpenRec(const std::string& name, int mode) {
  if (Failed()) return;
  name_ = name;
  mode_ = mode == kRecWrite ? kRecWrite : kRecRead;
  buf_start_ = 0;
  position_ = 1;
  count_ = 0;
  changed_ = false;
  int rc = mode_ == kRecWrite ? file_.Create(name) : file_.Open(name, false);
  if (rc != 0) {
    Fail(rc);
    return;
  }
  // A created file is empty: nothing to read.
  if (mode_ == kRecRead) Fill(0);
}

void RecFile::Fill(std::int32_t p) {
  buf_start_ = p;
  position_ = 1;
  count_ = 0;
  int rc = file_.Seek(p);
  std::size_t got = 0;
  if (rc == 0) rc = file_.Read(buf_.data(), kBufSize, &got);
  count_ = static_cast<int>(got);
  if (rc != 0) Fail(rc);
}

void RecFile::Reposition(std::int32_t p) {
  fFlush();
  if (Failed()) return;
  Fill(p);
}

bool RecFile::NextByte(std::uint8_t& b) {
  if (position_ > count_) {
    Reposition(buf_start_ + position_ - 1);
    if (Failed() || count_ == 0) return false;
  }
  b = buf_[position_ - 1];
  ++position_;
  return true;
}

bool RecFile::ReadRec(RecBuf& rec) {
  if (Failed()) return false;
  const std::int32_t start = buf_start_ + position_ - 1;
  std::uint8_t tag = 0, n = 0;
  if (!NextByte(tag)) return false;  // the end of the file, or a failure already noted
  if (!NextByte(n)) {
    // A tag with nothing after it is a record cut off as much as one short of data.
    Fail(kBadRecord);
    return false;
  }
  if (position_ + n - 1 > count_) {
    SeekRec(start + 2);
    if (Failed()) return false;
    if (position_ + n - 1 > count_) {
      Fail(kBadRecord);
      return false;
    }
  }
  rec.tag = tag;
  rec.pos = start;
  rec.len = n;
  std::memcpy(rec.data.data(), buf_.data() + position_ - 1, n);
  position_ += n;
  return true;
}

void RecFile::WriteRec(const RecBuf& rec) {
  if (Failed()) return;
  errors_.IntErr(rec.len >= 0 && rec.len <= 255, "WriteRec: Length");
  const int n = rec.len;
  // A record never straddles a refill. The seek window is for reading 255 data bytes and
  // would keep a buffer that a 257-byte record near its end overruns, so always move here.
  if (position_ + n + 1 > kBufSize) {
    Reposition(buf_start_ + position_ - 1);
    if (Failed()) return;
  }
  if (position_ - 1 > count_) {
    std::fill(buf_.begin() + count_, buf_.begin() + (position_ - 1), std::uint8_t{0});
  }
  std::uint8_t* out = buf_.data() + position_ - 1;
  out[0] = rec.tag;
  out[1] = static_cast<std::uint8_t>(n % 256);
  std::memcpy(out + 2, rec.data.data(), static_cast<std::size_t>(n));
  position_ += n + 2;
  changed_ = true;
  count_ = std::max(count_, position_ - 1);
}

void RecFile::SeekRec(std::int32_t pos) {
  if (Failed()) return;
  if (pos >= buf_start_ && pos <= buf_start_ + kSeekWindow) {
    position_ = pos - buf_start_ + 1;
    return;
  }
  Reposition(pos);
}

void RecFile::fFlush() {
  if (Failed() || !changed_) return;
  errors_.IntErr(mode_ == kRecWrite, "fFlush: Read mode");
  int rc = file_.Seek(buf_start_);
  if (rc == 0) rc = file_.Write(buf_.data(), static_cast<std::size_t>(count_));
  if (rc != 0) {
    Fail(rc);
    return;
  }
  changed_ = false;
}

void RecFile::CloseRec() {
  if (Failed()) return;
  fFlush();
  if (Failed()) return;
  int rc = file_.Close();
  if (rc != 0) Fail(rc);
}

void RecFile::Abandon() {
  if (file_.IsOpen()) file_.Close();
  changed_ = false;
}

}  // namespace kav::store
