// The console for tests: keys from a script, the screen kept as last presented.
#include <stdexcept>

#include "platform/console.h"
#include "platform/cp437.h"

namespace kav::platform {

void HeadlessConsole::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

KeyCode HeadlessConsole::ReadKey() {
  if (keys_.empty()) throw KeyScriptExhausted();
  KeyCode k = keys_.front();
  keys_.pop_front();
  if (k == KeyOtherChar && !others_.empty()) {
    other_ = others_.front();
    others_.pop_front();
  }
  if (k == KeyMouse && !mice_.empty()) {
    mouse_ = mice_.front();
    mice_.pop_front();
  }
  return k;
}

void HeadlessConsole::PushMouse(const MouseEvent& e) {
  keys_.push_back(KeyMouse);
  mice_.push_back(e);
}

void HeadlessConsole::PushText(const std::string& text) {
  // Text that is not UTF-8 goes in byte by byte, as the tests of raw key codes give it.
  bool mapped = true;
  std::size_t bad = 0;
  std::string cp437;
  if (!Utf8ToCp437(text, cp437, &mapped, &bad)) {
    for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
    return;
  }
  for (const char32_t ch : FileNameChars(text)) {
    const int byte = ch < 0x80 ? static_cast<int>(ch) : UnicodeToCp437(ch);
    if (byte >= 0) {
      keys_.push_back(static_cast<KeyCode>(byte));
    } else {
      keys_.push_back(KeyOtherChar);
      others_.push_back(ch);
    }
  }
}

}  // namespace kav::platform
