// The console for tests: keys from a script, the screen kept as last presented.
#include <stdexcept>

#include "platform/console.h"

namespace kav::platform {

void HeadlessConsole::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

KeyCode HeadlessConsole::ReadKey() {
  if (keys_.empty()) throw KeyScriptExhausted();
  KeyCode k = keys_.front();
  keys_.pop_front();
  return k;
}

void HeadlessConsole::PushText(const std::string& text) {
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

}  // namespace kav::platform
