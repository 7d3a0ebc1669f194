// Runs the program object on the headless console with its output captured.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kav/program.h"
#include "platform/console.h"
#include "platform/memory.h"

namespace kav::run::testing {

// What the terminate policy throws, so a test sees the exit code of a fatal stop.
struct Exited {
  int code;
};

// The headless console, remembering what the screen showed when each key was read.
class RecordingConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  platform::KeyCode ReadKey() override {
    seen.push_back(Shown().DumpText());
    seen_attrs.push_back(Shown().DumpAttrs());
    return HeadlessConsole::ReadKey();
  }
  std::vector<std::string> seen;
  std::vector<std::string> seen_attrs;  // two hex digits a cell, a line a row
};

// Runs in a directory of its own, where the swap file goes.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/kav-test-XXXXXX";
    path = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path, old;
};

struct ProgramRun {
  explicit ProgramRun(std::size_t arena = platform::kDefaultArenaSize) : arena(arena) {
    program.SetTerminate([](int code) { throw Exited{code}; });
  }
  int Run(const std::vector<std::string>& params) { return program.Run(params); }
  // Runs until the fatal stop and gives its exit code; -1 when the program ended normally.
  int RunToStop(const std::vector<std::string>& params = {}) {
    try {
      program.Run(params);
    } catch (const Exited& e) {
      return e.code;
    }
    return -1;
  }

  TempDir dir;
  RecordingConsole console;
  platform::Arena arena;
  std::ostringstream out;
  std::istringstream in;
  Program program{console, arena, out, in};
};

// The banner lines that open every start-up error report.
inline std::string Banner() {
  return "\nKAV V1.05\nExpert System Shell for Multi-Attribute Decision Making\n\n";
}
inline std::string Usage() {
  return "\nUsage: KAV  [ file [.KAV] ] [ /H ]\n\n       /H  : help (display this text)\n\n";
}

}  // namespace kav::run::testing
