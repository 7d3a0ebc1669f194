// Key codes as the rest of KAV sees them: 1..255 a character key, 256 + scan code an
// extended key, 0 no key. Backends translate whatever the terminal sends into these.
#pragma once

#include <cstdint>

namespace kav::platform {

using KeyCode = std::uint16_t;

constexpr KeyCode kNoKey = 0;
constexpr KeyCode kExtended = 256;

constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyTab = 9;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEsc = 27;
constexpr KeyCode KeyCtrlBackslash = 28;

// Ctrl-A .. Ctrl-Z are 1 .. 26.
constexpr KeyCode CtrlKey(char letter) {
  return static_cast<KeyCode>((letter | 0x20) - 'a' + 1);
}

constexpr KeyCode KeyShiftTab = kExtended + 15;
constexpr KeyCode KeyF1 = kExtended + 59;  // F1..F10 are consecutive
constexpr KeyCode KeyF10 = kExtended + 68;
constexpr KeyCode KeyHome = kExtended + 71;
constexpr KeyCode KeyUp = kExtended + 72;
constexpr KeyCode KeyPgUp = kExtended + 73;
constexpr KeyCode KeyLeft = kExtended + 75;
constexpr KeyCode KeyRight = kExtended + 77;
constexpr KeyCode KeyEnd = kExtended + 79;
constexpr KeyCode KeyDown = kExtended + 80;
constexpr KeyCode KeyPgDn = kExtended + 81;
constexpr KeyCode KeyIns = kExtended + 82;
constexpr KeyCode KeyDel = kExtended + 83;
constexpr KeyCode KeyShiftF1 = kExtended + 84;  // ..Shift-F10 = +93
constexpr KeyCode KeyCtrlF1 = kExtended + 94;   // ..Ctrl-F10 = +103
constexpr KeyCode KeyAltF1 = kExtended + 104;   // ..Alt-F10 = +113
constexpr KeyCode KeyCtrlLeft = kExtended + 115;
constexpr KeyCode KeyCtrlRight = kExtended + 116;
constexpr KeyCode KeyCtrlEnd = kExtended + 117;
constexpr KeyCode KeyCtrlPgDn = kExtended + 118;
constexpr KeyCode KeyCtrlHome = kExtended + 119;
constexpr KeyCode KeyAlt1 = kExtended + 120;  // Alt-1..Alt-9, Alt-0 = +129
constexpr KeyCode KeyCtrlPgUp = kExtended + 132;
// A typed character that code page 437 lacks; the console tells which one it was.
constexpr KeyCode KeyOtherChar = kExtended + 200;
// A mouse event; the console tells which one it was.
constexpr KeyCode KeyMouse = kExtended + 201;

constexpr KeyCode FunctionKey(int n) {  // n = 1..10
  return static_cast<KeyCode>(KeyF1 + n - 1);
}

// Alt + letter, from the keyboard's scan codes (Alt-X is 301, Alt-F 289).
KeyCode AltKey(char letter);
// The letter of an Alt key, or 0 when the code is none.
char AltLetter(KeyCode code);

}  // namespace kav::platform
