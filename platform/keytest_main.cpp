// kav_keytest: opens the terminal console and shows the code of each key it decodes, for
// checking the key table under a given TERM; a mouse event also shows what it was ("457 press
// left 12,3 double shift"). With a file name argument it also writes each code (and event) on
// a line of its own to that file. Two Esc in a row end it.
//
// A second argument ends it after the first key without closing the console, to check that
// the terminal is restored all the same: "exit" (std::exit(3)), "throw" (an exception nobody
// catches) or "abort".
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/mouse_input.h"
#include "platform/screen.h"

namespace {

void Show(kav::platform::Screen& screen, const std::string& text) {
  screen.GotoXY(1, 1);
  screen.ClrEol();
  screen.WriteText(text);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kav::platform;
  auto console = MakeTerminalConsole();
  if (!console->Open()) {
    std::fprintf(stderr, "kav_keytest: needs a terminal of at least 80x25\n");
    return 1;
  }
  std::FILE* log = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
  const std::string ending = argc > 2 ? argv[2] : "";
  Screen screen;
  Show(screen, "keytest");
  console->Present(screen);

  int count = 0;
  KeyCode previous = kNoKey;
  for (;;) {
    KeyCode key = console->ReadKey();
    if (key == kNoKey) break;
    ++count;
    std::string what = std::to_string(key);
    if (key == KeyMouse) what += " " + Describe(console->Mouse());
    if (log != nullptr) {
      std::fprintf(log, "%s\n", what.c_str());
      std::fflush(log);
    }
    Show(screen, "keytest  key " + what + "  (" + std::to_string(count) + ")");
    console->Present(screen);
    if (ending == "exit") std::exit(3);
    if (ending == "throw") throw std::runtime_error("kav_keytest: uncaught on purpose");
    if (ending == "abort") std::abort();
    if (key == KeyEsc && previous == KeyEsc) break;
    previous = key;
  }
  console->Close();
  if (log != nullptr) std::fclose(log);
  return 0;
}
