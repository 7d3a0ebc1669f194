// What the tests of programs run from the shell share: a command's exit code and output, a
// file read whole, and a directory of the test's own.
#pragma once

#include <filesystem>
#include <string>

namespace kav::testing {

std::string Slurp(const std::filesystem::path& path);

struct ShellResult {
  int code = -1;  // the exit code; -1 when the command did not exit by itself
  std::string out;
  std::string err;
};

// Runs cmd with /bin/sh, its standard output and error captured through files in dir.
ShellResult Shell(const std::string& cmd, const std::filesystem::path& dir);

// A new directory under the temporary directory, removed with everything in it at the end.
// Path() is empty when it could not be made.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace kav::testing
