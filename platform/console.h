// A console puts the screen's cells on a display and reads keys. Two backends: the terminal
// (ncursesw) for the program and a headless one for tests.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

namespace kav::platform {

// What the mouse did, in screen cells (1-based, as the screen's own coordinates).
struct MouseEvent {
  enum class Kind : std::uint8_t { Press, Release, Drag, Wheel };
  enum class Button : std::uint8_t { Left, Middle, Right, None };
  Kind kind = Kind::Press;
  Button button = Button::Left;
  int x = 1, y = 1;
  int wheel = 0;   // Wheel: -1 away from the user (up), +1 towards (down)
  int clicks = 1;  // Press: 2 for the second press of a double click
  bool shift = false, alt = false, ctrl = false;
  bool operator==(const MouseEvent&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;

  // Takes over the display. False when it cannot show 80x25 cells.
  virtual bool Open() = 0;
  // Gives the display back as it was found. Safe to call more than once.
  virtual void Close() = 0;
  // Whether the display shows 16 colours (else the monochrome scheme applies).
  virtual bool HasColours() const = 0;

  // Shows the screen's cells and cursor; sends only what changed since the last call.
  virtual void Present(const Screen& screen) = 0;

  // True when a key is waiting; never waits.
  virtual bool KeyPressed() = 0;
  // The next key; waits for it without using the processor. Gives kNoKey once the input is
  // gone for good.
  virtual KeyCode ReadKey() = 0;
  // True once the input is gone for good (the terminal hung up, end of file).
  virtual bool InputLost() const { return false; }
  // The character of the last KeyOtherChar that ReadKey gave.
  virtual char32_t OtherChar() const { return 0; }
  // The event of the last KeyMouse that ReadKey gave.
  virtual MouseEvent Mouse() const { return {}; }
  // Whether to ask for mouse events, from the next Open on: yes unless told otherwise, where
  // the display can give them.
  virtual void SetMouseReporting(bool on) { (void)on; }

  // The error tone.
  virtual void Beep() = 0;
};

// What a headless console's ReadKey throws when its key script has run out: a test that
// waits for a key it never scripted would otherwise hang.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("headless console: key script exhausted") {}
};

// Keys come from a script, one at a time as a typist presses them: no key is ever waiting
// ahead, so the program presents its screen before it reads each one. The screen is kept as
// the last presented copy.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(bool colours = true) : colours_(colours) {}

  bool Open() override { return open_ = true; }
  void Close() override { open_ = false; }
  bool HasColours() const override { return colours_; }
  void Present(const Screen& screen) override;
  bool KeyPressed() override { return false; }
  // Throws KeyScriptExhausted when the script has run out.
  KeyCode ReadKey() override;
  bool KeysLeft() const { return !keys_.empty(); }
  void Beep() override { ++beeps_; }

  void PushKey(KeyCode k) { keys_.push_back(k); }
  // Each character of UTF-8 text as its key: its code-page-437 byte, or KeyOtherChar.
  void PushText(const std::string& text);
  char32_t OtherChar() const override { return other_; }
  // A mouse event, read as KeyMouse in its turn among the keys.
  void PushMouse(const MouseEvent& e);
  MouseEvent Mouse() const override { return mouse_; }
  void SetMouseReporting(bool on) override { mouse_reporting_ = on; }
  bool MouseReporting() const { return mouse_reporting_; }
  bool IsOpen() const { return open_; }
  int Beeps() const { return beeps_; }
  int Presents() const { return presents_; }
  const Screen& Shown() const { return shown_; }

 private:
  bool colours_;
  bool open_ = false;
  std::deque<KeyCode> keys_;
  std::deque<char32_t> others_;  // the characters of the KeyOtherChar keys, in order
  char32_t other_ = 0;
  std::deque<MouseEvent> mice_;  // the events of the KeyMouse keys, in order
  MouseEvent mouse_;
  bool mouse_reporting_ = true;
  Screen shown_;
  int beeps_ = 0;
  int presents_ = 0;
};

// The terminal backend. Fails to open (returns false) when standard input or output is not a
// terminal of at least 80x25 cells.
std::unique_ptr<Console> MakeTerminalConsole();

// Size of the terminal on standard output, or false when it is none.
bool TerminalSize(int& cols, int& rows);

}  // namespace kav::platform
