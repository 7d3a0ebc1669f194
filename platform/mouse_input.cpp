// Mouse reports read a character at a time, and the double clicks among them.
#include "platform/mouse_input.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "platform/screen.h"

namespace kav::platform {

namespace {

// Families whose terminals report the mouse whatever their terminfo entry says.
constexpr std::string_view kMouseFamilies[] = {"xterm", "tmux", "screen", "rxvt", "putty"};

// A number past any screen: larger ones are kept at it, so that nothing overflows.
constexpr int kNumberCap = 1 << 20;

// The report's button code: the low two bits name the button, 4, 8 and 16 are Shift, Alt and
// Ctrl, 32 a move, 64 the wheel, 128 the extra buttons.
constexpr int kShiftBit = 4, kAltBit = 8, kCtrlBit = 16, kMoveBit = 32, kWheelBit = 64,
              kExtraBit = 128;

MouseEvent::Button ButtonOf(int low) {
  switch (low) {
    case 0:
      return MouseEvent::Button::Left;
    case 1:
      return MouseEvent::Button::Middle;
    case 2:
      return MouseEvent::Button::Right;
    default:
      return MouseEvent::Button::None;
  }
}

}  // namespace

bool TerminalReportsMouse(std::string_view term, bool terminfo_has_mouse) {
  if (terminfo_has_mouse) return true;
  return std::any_of(
      std::begin(kMouseFamilies), std::end(kMouseFamilies),
      [&](std::string_view family) { return term.substr(0, family.size()) == family; });
}

bool MouseRefused(const char* kav_nomouse) {
  return kav_nomouse != nullptr && *kav_nomouse != '\0' && std::strcmp(kav_nomouse, "0") != 0;
}

std::string Describe(const MouseEvent& e) {
  static const char* const kKinds[] = {"press", "release", "drag", "wheel"};
  static const char* const kButtons[] = {"left", "middle", "right", "none"};
  std::string s = kKinds[static_cast<int>(e.kind)];
  if (e.kind == MouseEvent::Kind::Wheel) {
    s += e.wheel < 0 ? " up" : " down";
  } else {
    s += std::string(" ") + kButtons[static_cast<int>(e.button)];
  }
  s += " " + std::to_string(e.x) + "," + std::to_string(e.y);
  if (e.clicks == 2) s += " double";
  if (e.shift) s += " shift";
  if (e.alt) s += " alt";
  if (e.ctrl) s += " ctrl";
  return s;
}

MouseInput::MouseInput(Clock clock) : clock_(std::move(clock)) {}

std::int64_t MouseInput::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool MouseInput::Begin(char32_t c) {
  if (c == '<') {
    form_ = Form::kExtended;
  } else if (c == 'M') {
    form_ = Form::kLegacy;
  } else {
    return false;
  }
  last_input_ = Now();
  std::fill(std::begin(values_), std::end(values_), 0);
  count_ = 0;
  digits_ = false;
  bad_ = false;
  nbytes_ = 0;
  return true;
}

MouseInput::Step MouseInput::Feed(char32_t c) {
  if (form_ == Form::kNone) return Step::kNotMine;
  const std::int64_t now = Now();
  if (now - last_input_ > kStaleMs) {
    form_ = Form::kNone;
    return Step::kNotMine;
  }
  last_input_ = now;

  if (form_ == Form::kLegacy) {
    // Three bytes, each a value plus 32.
    if (c < 32 || c > 255) {
      form_ = Form::kNone;
      return Step::kNotMine;
    }
    bytes_[nbytes_++] = static_cast<int>(c) - 32;
    if (nbytes_ < 3) return Step::kMore;
    form_ = Form::kNone;
    const int code = bytes_[0];
    // This form tells a release by the button number 3, and not which button it was.
    const bool release = (code & (kWheelBit | kMoveBit | 3)) == 3;
    return Finish(code, bytes_[1], bytes_[2], release);
  }

  if (c >= '0' && c <= '9') {
    if (count_ == 0) count_ = 1;
    if (count_ <= 3) {
      int& v = values_[count_ - 1];
      v = std::min(v * 10 + static_cast<int>(c - '0'), kNumberCap);
    }
    digits_ = true;
    return Step::kMore;
  }
  if (c == ';') {
    if (!digits_) bad_ = true;
    count_ = std::max(count_, 1) + 1;
    digits_ = false;
    return Step::kMore;
  }
  if (c >= 0x20 && c <= 0x3F) {  // other parameter and intermediate bytes: not a report
    bad_ = true;
    return Step::kMore;
  }
  if (c >= 0x40 && c <= 0x7E) {
    form_ = Form::kNone;
    if (bad_ || !digits_ || count_ != 3 || (c != 'M' && c != 'm')) return Step::kNothing;
    return Finish(values_[0], values_[1], values_[2], c == 'm');
  }
  // A control character (ESC among them) or a typed one: the report was cut off.
  form_ = Form::kNone;
  return Step::kNotMine;
}

MouseInput::Step MouseInput::Finish(int code, int x, int y, bool release) {
  // The screen is drawn at the top left of the terminal: outside it there is nothing.
  if (x < 1 || y < 1 || x > kScreenCols || y > kScreenRows) return Step::kNothing;
  if ((code & kExtraBit) != 0) return Step::kNothing;
  MouseEvent e;
  e.x = x;
  e.y = y;
  e.shift = (code & kShiftBit) != 0;
  e.alt = (code & kAltBit) != 0;
  e.ctrl = (code & kCtrlBit) != 0;
  const int low = code & 3;
  if ((code & kWheelBit) != 0) {
    // The wheel has no release; 2 and 3 are the sideways wheel.
    if (release || low > 1) return Step::kNothing;
    e.kind = MouseEvent::Kind::Wheel;
    e.button = MouseEvent::Button::None;
    e.wheel = low == 0 ? -1 : +1;
    chain_ = false;
  } else if (release) {
    e.kind = MouseEvent::Kind::Release;
    e.button = low == 3 ? (pressed_ ? last_button_ : MouseEvent::Button::None) : ButtonOf(low);
  } else if (low == 3) {
    return Step::kNothing;  // a move with no button down
  } else if ((code & kMoveBit) != 0) {
    e.kind = MouseEvent::Kind::Drag;
    e.button = ButtonOf(low);
    chain_ = false;
  } else {
    e.kind = MouseEvent::Kind::Press;
    e.button = ButtonOf(low);
    const bool again = chain_ && last_clicks_ == 1 && e.button == last_button_ && x == last_x_ &&
                       y == last_y_ && last_input_ - last_press_ <= kDoubleClickMs;
    e.clicks = again ? 2 : 1;
    pressed_ = true;
    chain_ = true;
    last_button_ = e.button;
    last_x_ = x;
    last_y_ = y;
    last_clicks_ = e.clicks;
    last_press_ = last_input_;
  }
  event_ = e;
  return Step::kEvent;
}

}  // namespace kav::platform
