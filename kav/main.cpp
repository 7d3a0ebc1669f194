// kav: the interactive program.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kav/program.h"
#include "platform/console.h"
#include "platform/memory.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  auto console = kav::platform::MakeTerminalConsole();
  // Declared before program and so destroyed after it, because ~Program still frees its reserved
  // tables into the arena.
  kav::platform::Arena arena;
  kav::run::Program program(*console, arena, std::cout, std::cin);
  // std::exit does not unwind main, so ~Program does not run on this path.
  program.SetTerminate([](int code) { std::exit(code); });
  return program.Run(params);
}
