// Sorting and checking the command line.
#include "app/command_line.h"

#include <sys/stat.h>

namespace kav::app {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Appends to the switch text at its fill position; what no longer fits is dropped.
struct Appender {
  std::string& buf;
  int pos = 0;
  void Add(char c) {
    if (pos < kWorkBufLen - 1) buf[pos++] = c;
  }
};

// The name as it would be loaded: ".KAV" added when its last part has no extension.
std::string WithDefaultExtension(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  return name + ".KAV";
}

// Where a switch glued to the end of a name begins, or npos when the parameter is all name.
std::size_t GluedSwitch(const std::string& p, const PathExists& exists) {
  const std::size_t n = p.size();
  if (n < 3 || p[n - 2] != '/' || !IsLetter(p[n - 1])) return std::string::npos;
  if (exists(p) || exists(WithDefaultExtension(p))) return std::string::npos;
  return n - 2;
}

}  // namespace

bool PathExistsOnDisk(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

CommandLine ParseCommandLine(const std::vector<std::string>& params, const PathExists& exists) {
  CommandLine cl;
  Appender sw{cl.switch_text};
  for (const std::string& full : params) {
    std::string p = full.substr(0, kMaxParamLen);
    if (p == "-h" || p == "--help") p = "/H";
    std::size_t at = 0;  // where the switch begins
    if (p.empty() || p[0] != '/' || p.size() > 2) {
      at = GluedSwitch(p, exists);
      // File names keep the case they were typed in: the file system tells cases apart.
      cl.names.push_back(p.substr(0, at));
    }
    if (at < p.size())
      for (std::size_t i = at; i < p.size(); ++i) sw.Add(Upper(p[i]));
  }
  cl.switch_text[kWorkBufLen - 1] = ' ';
  return cl;
}

StartupError ExtractFileName(const CommandLine& cl, std::string* file_name) {
  if (cl.names.size() > 1) return kTooManyArguments;
  std::string name = cl.names.empty() ? std::string() : cl.names[0];
  if (name.size() > kFileNameLen) name.resize(kFileNameLen);
  name.resize(kFileNameLen, ' ');
  *file_name = name;
  return kNoStartupError;
}

StartupError CheckSwitches(const CommandLine& cl, char* switch_letter) {
  if (cl.switch_text[0] != '/') return kNoStartupError;
  *switch_letter = cl.switch_text[1];
  return *switch_letter == 'H' ? kUsageOnly : kInvalidSwitch;
}

}  // namespace kav::app
