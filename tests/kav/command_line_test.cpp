// The command line as the user types it: arguments in, what is printed and the exit code out.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "program_fixture.h"

namespace kav::run {
using namespace app;
namespace {

using testing::Banner;
using testing::ProgramRun;
using testing::Usage;

struct CmdCase {
  const char* what;
  std::vector<std::string> args;
  std::string output;  // empty: the program starts normally
  // Help ends with 1 just as the errors do; a normal run and --version alone end with 0.
  int exit_code;
  std::string file_name;  // without padding, when the program started
  bool mouse = true;      // whether the console was left to report the mouse
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of CmdCase;
// failures then show the description instead of raw bytes.
void PrintTo(const CmdCase& c, std::ostream* os) { *os << c.what; }

class CommandLineCases : public ::testing::TestWithParam<CmdCase> {};

TEST_P(CommandLineCases, PrintsAndExits) {
  const CmdCase& c = GetParam();
  ProgramRun run;
  std::string seen_name;
  run.program.SetMainLoop([&](Wired&) { seen_name = run.program.FileName(); });
  EXPECT_EQ(run.Run(c.args), c.exit_code);
  EXPECT_EQ(run.out.str(), c.output);
  EXPECT_EQ(run.console.MouseReporting(), c.mouse);
  // A main loop that never ran leaves seen_name empty, which differs from even a blank name padded
  // to kFileNameLen, so this also proves the start.
  if (c.output.empty()) {
    std::string expected = c.file_name;
    expected.resize(kFileNameLen, ' ');
    EXPECT_EQ(seen_name, expected);
  }
}

// Parentheses matter here: braces would make a string of two characters.
const std::string k90(90, 'n');
const std::string k200 = std::string(200, 'a');

// A slash and one last letter is a switch, so a/b/c reports /C, while /ab is a path. Too many
// names are reported before a bad switch, and --version counts as a name once another parameter
// but --no-mouse joins it.
INSTANTIATE_TEST_SUITE_P(
    All, CommandLineCases,
    ::testing::Values(
        CmdCase{"no parameters", {}, "", 0, ""},
        CmdCase{"a file name keeps its case", {"Kb.kav"}, "", 0, "Kb.kav"},
        CmdCase{"an empty parameter", {""}, "", 0, ""},
        CmdCase{"non-ASCII bytes pass through", {"\xe9t\xe9.KAV"}, "", 0, "\xe9t\xe9.KAV"},
        CmdCase{"90 characters are cut to 80", {k90}, "", 0, k90.substr(0, 80)},
        CmdCase{"a 200-character parameter", {k200}, "", 0, k200.substr(0, 80)},
        CmdCase{"/H", {"/H"}, Banner() + Usage(), 1, ""},
        CmdCase{"/h", {"/h"}, Banner() + Usage(), 1, ""},
        CmdCase{"file then /h", {"file", "/h"}, Banner() + Usage(), 1, ""},
        CmdCase{"/h glued to the file", {"file/h"}, Banner() + Usage(), 1, ""},
        CmdCase{"two file names", {"a", "b"}, Banner() + "Too many arguments\n" + Usage(), 1, ""},
        CmdCase{"two names and /x", {"a", "b", "/x"}, Banner() + "Too many arguments\n" + Usage(), 1, ""},
        CmdCase{"/x", {"/x"}, Banner() + "Invalid switch: /X\n" + Usage(), 1, ""},
        CmdCase{"a lone slash", {"/"}, Banner() + "Invalid switch: / \n" + Usage(), 1, ""},
        CmdCase{"only the first switch counts", {"/q", "/h"}, Banner() + "Invalid switch: /Q\n" + Usage(), 1, ""},
        CmdCase{"a path", {"sub/car.KAV"}, "", 0, "sub/car.KAV"},
        CmdCase{"an absolute path", {"/home/u/car.KAV"}, "", 0, "/home/u/car.KAV"},
        CmdCase{"a path without extension", {"/tmp/car"}, "", 0, "/tmp/car"},
        CmdCase{"a name with a blank", {"my car.KAV"}, "", 0, "my car.KAV"},
        CmdCase{"a switch glued to a path", {"a/b/c"}, Banner() + "Invalid switch: /C\n" + Usage(), 1, ""},
        CmdCase{"/ and two letters is a path", {"/ab"}, "", 0, "/ab"},
        CmdCase{"--help", {"--help"}, Banner() + Usage(), 1, ""},
        CmdCase{"-h after a name", {"file", "-h"}, Banner() + Usage(), 1, ""},
        CmdCase{"-H is a file name", {"-H"}, "", 0, "-H"},
        CmdCase{"--version alone", {"--version"}, "KAV 1.05\n", 0, ""},
        CmdCase{"--version and a name are two names", {"--version", "a"},
                Banner() + "Too many arguments\n" + Usage(), 1, ""},
        CmdCase{"a name and --version", {"a", "--version"}, Banner() + "Too many arguments\n" + Usage(), 1, ""},
        CmdCase{"--version and /h", {"--version", "/h"}, Banner() + Usage(), 1, ""},
        CmdCase{"--VERSION is a file name", {"--VERSION"}, "", 0, "--VERSION"},
        CmdCase{"--version.KAV is a file name", {"--version.KAV"}, "", 0, "--version.KAV"},
        CmdCase{"--no-mouse", {"--no-mouse"}, "", 0, "", false},
        CmdCase{"--no-mouse before a name", {"--no-mouse", "car"}, "", 0, "car", false},
        CmdCase{"--no-mouse after a name", {"car", "--no-mouse"}, "", 0, "car", false},
        CmdCase{"--no-mouse and --version", {"--no-mouse", "--version"}, "KAV 1.05\n", 0, "", false},
        CmdCase{"./--no-mouse is a file name", {"./--no-mouse"}, "", 0, "./--no-mouse"},
        CmdCase{"--NO-MOUSE is a file name", {"--NO-MOUSE"}, "", 0, "--NO-MOUSE"}));

// The version is printed before anything else starts: no screen, no swap file.
TEST(CommandLine, VersionOpensNothing) {
  ProgramRun run;
  bool ran = false;
  run.program.SetMainLoop([&](Wired&) { ran = true; });
  EXPECT_EQ(run.Run({"--version"}), 0);
  EXPECT_EQ(run.out.str(), "KAV 1.05\n");
  EXPECT_FALSE(ran);
  // One dump is stored per key read, so an empty list means no key was awaited.
  EXPECT_TRUE(run.console.seen.empty());
  // IsOpen is also false after a normal end, so this check needs the two before it.
  EXPECT_FALSE(run.console.IsOpen());
}

TEST(CommandLine, ManyParametersNeverOverflow) {
  // 300 names fill the argument text long before they end; the second name is still seen.
  std::vector<std::string> names(300, std::string(127, 'x'));
  ProgramRun run;
  EXPECT_EQ(run.Run(names), 1);
  EXPECT_EQ(run.out.str(), Banner() + "Too many arguments\n" + Usage());

  // Here the switch text is what fills up: it keeps kWorkBufLen - 1 slashes and a closing blank,
  // and drops the rest.
  std::vector<std::string> slashes(300, "/");
  CommandLine cl = ParseCommandLine(slashes);
  EXPECT_EQ(cl.switch_text.size(), static_cast<std::size_t>(kWorkBufLen));
  EXPECT_EQ(cl.switch_text.back(), ' ');
  EXPECT_EQ(cl.switch_text.substr(0, kWorkBufLen - 1), std::string(kWorkBufLen - 1, '/'));
}

TEST(CommandLine, BuffersFromParameters) {
  // The lambda says that no path exists, so x/y splits into the name x and the switch /Y.
  CommandLine cl = ParseCommandLine({"kb", "/h", "x/y"}, [](const std::string&) { return false; });
  EXPECT_EQ(cl.names, (std::vector<std::string>{"kb", "x"}));
  // Switches are joined in order and upper-cased; the fifth character is the blank after them.
  EXPECT_EQ(cl.switch_text.substr(0, 5), "/H/Y ");
}

// A name that ends like a glued switch is a name when that file or folder exists.
TEST(CommandLine, AnExistingFileIsNeverASwitch) {
  struct Case {
    const char* param;
    // Compared as an exact string, so a case passes only if the parser asks for this very
    // spelling, extension included.
    const char* existing;  // the one path that exists
    std::vector<std::string> names;
    const char* switches;
  };
  // In the last row only the part before /h exists, which does not protect the whole parameter: it
  // still splits into sub/x.KIF and /H.
  const Case cases[] = {
      {"sub/x", "sub/x.KAV", {"sub/x"}, ""},  // the file is sub/x.KAV
      {"sub/x", "sub/x", {"sub/x"}, ""},      // a folder (or a file without extension)
      {"sub/x", "other", {"sub"}, "/X"},
      {"sub/x.KIF/h", "sub/x.KIF/h.KAV", {"sub/x.KIF/h"}, ""},
      {"sub/x.KIF/h", "sub/x.KIF", {"sub/x.KIF"}, "/H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " with " + c.existing);
    const CommandLine cl =
        ParseCommandLine({c.param}, [&](const std::string& p) { return p == c.existing; });
    EXPECT_EQ(cl.names, c.names);
    // Cuts at the first blank, so "/H" followed by blanks gives "/H", and a text that starts with
    // a blank gives "".
    EXPECT_EQ(cl.switch_text.substr(0, cl.switch_text.find(' ')), c.switches);
  }
}

}  // namespace
}  // namespace kav::run
