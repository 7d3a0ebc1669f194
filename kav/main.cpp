// kav: the interactive program.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kav/program.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/scratch.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  // A print destination's reader that leaves is a write error to report, not the end.
  signal(SIGPIPE, SIG_IGN);
  // Before the terminal's own handlers, which restore the terminal and then pass the signal
  // on to these: the swap and report files go on SIGHUP, SIGINT and SIGTERM too.
  kav::platform::Scratch scratch;
  auto console = kav::platform::MakeTerminalConsole();
  kav::platform::Arena arena;
  kav::run::Program program(*console, arena, std::cout, std::cin);
  program.SetTerminate([](int code) { std::exit(code); });
  return program.Run(params);
}
