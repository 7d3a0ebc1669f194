// The command line: KAV [file [.KAV]] [/H]. Parameters are sorted into file names and a switch
// text; then the file name is taken from the one and the switch from the other.
#pragma once

#include <functional>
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
  // The parameters that named a file, in order, each cut to kMaxParamLen.
  std::vector<std::string> names;
  // kWorkBufLen characters, blank-filled; the last position is always a blank.
  std::string switch_text = std::string(kWorkBufLen, ' ');
};

// Whether a file or folder of that name exists.
using PathExists = std::function<bool(const std::string&)>;
bool PathExistsOnDisk(const std::string& path);

// params are the process arguments without the program name. '/' separates folders, so a
// parameter is a switch only when it is "/" with at most one character after it, or when it
// ends in "/" and a letter and names no file or folder (with ".KAV" added when it has no
// extension): "kb/h" is kb with /H, "sub/car.KAV" and "/home/u/car" are file names. "-h" and
// "--help" are /H.
CommandLine ParseCommandLine(const std::vector<std::string>& params,
                             const PathExists& exists = PathExistsOnDisk);

// The file name, kFileNameLen characters blank-padded (all blanks when none was named), or
// kTooManyArguments when a second name follows.
StartupError ExtractFileName(const CommandLine& cl, std::string* file_name);

// kUsageOnly for /H, kInvalidSwitch with the letter for any other switch, else none. Only
// the first switch counts.
StartupError CheckSwitches(const CommandLine& cl, char* switch_letter);

}  // namespace kav::app
