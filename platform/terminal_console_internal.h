// The terminal backend with its surroundings made explicit, so that tests can run it on a
// pipe or a file with a fixed terminal type and size and read back the exact bytes it sends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/terminal_output.h"

namespace kav::platform::internal {

struct TerminalOptions {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  // Terminal type; empty means $TERM.
  std::string term;
  // Refuse to open unless both streams are terminals of at least 80x25 cells.
  bool require_tty = true;
  // Size to assume instead of the terminal's own (for streams that are not terminals).
  int cols = 0;
  int rows = 0;
  // Emergency restore on fatal signals, termination signals, std::terminate and exit.
  bool install_handlers = true;
  // Ask for mouse reports where the terminal gives them and KAV_NOMOUSE does not refuse them.
  bool mouse = true;
};

std::unique_ptr<Console> MakeTerminalConsole(const TerminalOptions& options);

// How a cursor shape word is shown: hidden, an underline or a block. The shapes whose start
// scan line lies in the lower half of the cell are the underline ones.
CursorStyle StyleOfShape(std::uint16_t shape);

}  // namespace kav::platform::internal
