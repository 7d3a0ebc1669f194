// The mouse on an xterm-like terminal: whether to ask for its reports, the bytes that turn
// them on and off, and the reading of the reports themselves into mouse events.
//
// Reports come as "ESC [ < b ; x ; y M" (a press, drag or wheel) or "... m" (a release), the
// extended form that has no limit on the coordinates; a terminal that ignores the request for
// it sends the older "ESC [ M" and three bytes. Only buttons down and their moves are asked
// for, never motion alone, so a mouse that merely moves gives no input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kav::platform {

// Press and release, moves with a button down, the extended coordinates.
inline constexpr std::string_view kMouseReportingOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view kMouseReportingOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Whether a terminal reports the mouse: its terminfo entry names a mouse key (kmous) or the
// reporting switch (XM), or its type is one of the xterm-like families.
bool TerminalReportsMouse(std::string_view term, bool terminfo_has_mouse);
// Whether KAV_NOMOUSE (its value, nullptr when unset) asks for no mouse: any value but ""
// and "0".
bool MouseRefused(const char* kav_nomouse);
// An event in words, for logs and tests: "press left 12,3 double shift", "wheel up 5,6".
std::string Describe(const MouseEvent& e);

// Reads reports one character at a time, as they arrive, and turns them into events. A
// report split across reads carries on where it stopped, unless the rest comes too late to
// belong to it.
class MouseInput {
 public:
  // Milliseconds from any fixed point; the steady clock when empty.
  using Clock = std::function<std::int64_t()>;

  // The second press of the same button on the same cell within this time is a double click.
  static constexpr std::int64_t kDoubleClickMs = 400;
  // A report unfinished for this long is given up: what comes next is typed.
  static constexpr std::int64_t kStaleMs = 1000;

  explicit MouseInput(Clock clock = {});

  // With the character after "ESC [": true, and a report is being read, when it opens one
  // ('<' for the extended form, 'M' for the older one).
  bool Begin(char32_t c);
  bool Reading() const { return form_ != Form::kNone; }

  enum class Step {
    kMore,     // taken; the report goes on
    kEvent,    // taken; the report is complete and Event() tells what it was
    kNothing,  // taken; the report is complete but means nothing on the screen
    kNotMine,  // not taken: the report was cut short and this character is a key of its own
  };
  Step Feed(char32_t c);
  // Gives up the report being read (a key of another kind came in its middle).
  void Cancel() { form_ = Form::kNone; }
  const MouseEvent& Event() const { return event_; }

 private:
  enum class Form : std::uint8_t { kNone, kExtended, kLegacy };

  std::int64_t Now() const;
  Step Finish(int code, int x, int y, bool release);

  Clock clock_;
  Form form_ = Form::kNone;
  std::int64_t last_input_ = 0;
  // The extended form: its numbers so far, and whether it went wrong along the way.
  int values_[3] = {0, 0, 0};
  int count_ = 0;        // numbers begun
  bool digits_ = false;  // the number being read has a digit
  bool bad_ = false;
  // The older form: its bytes so far.
  int bytes_[3] = {0, 0, 0};
  int nbytes_ = 0;

  MouseEvent event_;
  // The last press, for double clicks (a wheel turn or a drag since breaks the chain); and
  // its button, for the older form's release.
  bool pressed_ = false;
  bool chain_ = false;
  MouseEvent::Button last_button_ = MouseEvent::Button::None;
  int last_x_ = 0, last_y_ = 0, last_clicks_ = 0;
  std::int64_t last_press_ = 0;
};

}  // namespace kav::platform
