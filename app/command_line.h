// The command line: KAV [file [.KAV]] [/H]. Parameters are gathered into an argument text
// and a switch text; then the file name is taken from the one and the switch from the other.
#pragma once

#include <string>
#include <vector>

namespace kav::app {

constexpr int kWorkBufLen = 128;
constexpr int kFileNameLen = 80;
constexpr int kMaxParamLen = 127;

// Start-up error codes; each ends the program with exit code 1.
enum StartupError : int {
  kNoStartupError = -1,
  kUsageOnly = 0,
  kTooManyArguments = 1,
  kInvalidSwitch = 5,
  kNoScreen = 8,
  kNoMemory = 9,
};

struct CommandLine {
  // Both kWorkBufLen characters, blank-filled; the last position is always a blank.
  std::string arg_text = std::string(kWorkBufLen, ' ');
  std::string switch_text = std::string(kWorkBufLen, ' ');
  // Parameters that named a file. The argument text can fill up and lose later names; a
  // second name must still be refused.
  int names = 0;
};

// params are the process arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& params);

// The file name, kFileNameLen characters blank-padded (all blanks when none was named), or
// kTooManyArguments when a second name follows.
StartupError ExtractFileName(const CommandLine& cl, std::string* file_name);

// kUsageOnly for /H, kInvalidSwitch with the letter for any other switch, else none. Only
// the first switch counts.
StartupError CheckSwitches(const CommandLine& cl, char* switch_letter);

}  // namespace kav::app
