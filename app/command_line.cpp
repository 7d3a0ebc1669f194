// Gathering and checking the command line.
#include "app/command_line.h"

namespace kav::app {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Appends to a work buffer at its fill position; what no longer fits is dropped.
struct Appender {
  std::string& buf;
  int pos = 0;
  void Add(char c) {
    if (pos < kWorkBufLen - 1) buf[pos++] = c;
  }
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& params) {
  CommandLine cl;
  Appender arg{cl.arg_text};
  Appender sw{cl.switch_text};
  for (const std::string& full : params) {
    const std::string p = full.substr(0, kMaxParamLen);
    std::size_t i = 0;
    if (p.empty() || p[0] != '/') {
      // File names keep the case they were typed in: the file system tells cases apart.
      for (; i < p.size() && p[i] != '/'; ++i) arg.Add(p[i]);
      arg.Add('/');
      ++cl.names;
    }
    if (i < p.size()) {
      for (; i < p.size(); ++i) sw.Add(Upper(p[i]));
    }
  }
  cl.arg_text[kWorkBufLen - 1] = ' ';
  cl.switch_text[kWorkBufLen - 1] = ' ';
  return cl;
}

StartupError ExtractFileName(const CommandLine& cl, std::string* file_name) {
  if (cl.names > 1) return kTooManyArguments;
  std::string name;
  for (int i = 0; i < kWorkBufLen - 1; ++i) {
    const char c = cl.arg_text[i];
    if (c == ' ') break;
    if (c == '/') {
      if (cl.arg_text[i + 1] != ' ') return kTooManyArguments;
      continue;
    }
    if (name.size() < kFileNameLen) name += c;
  }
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
