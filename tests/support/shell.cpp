// Running shell commands for the tests.
#include "tests/support/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kav::testing {

namespace fs = std::filesystem;

// Captures a command's output by redirecting it to files, then reading them back whole; a file
// that cannot be opened reads as empty.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ShellResult Shell(const std::string& cmd, const fs::path& dir) {
  const std::string out = (dir / "stdout").string();
  const std::string err = (dir / "stderr").string();
  const int st = std::system((cmd + " >'" + out + "' 2>'" + err + "'").c_str());
  ShellResult r;
  // system() returns a wait status, not the exit code: on Linux, exit 3 arrives as 768.
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string t = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  // mkdtemp rewrites the six X's in t itself, so dir_ is taken from t only afterwards.
  if (::mkdtemp(t.data()) != nullptr) dir_ = t;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // With ec, a failed removal is reported there instead of thrown from the destructor.
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

}  // namespace kav::testing
