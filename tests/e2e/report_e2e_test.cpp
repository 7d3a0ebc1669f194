// Reports as a person makes them: Report, Make on the example flat into the viewer, moving
// between sections and sideways, printing to files with the Epson and ASCII controls, leaving;
// marking a section in the Trees submenu; F3 from the viewer. And what must not hurt: printing
// to a pipe, a signal while the viewer is open, links planted in a shared directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/other_user.h"

namespace kav::e2e {
namespace {

::testing::AssertionResult RowShows(TmuxSession& s, int y, const std::string& text) {
  if (s.WaitForRow(y, text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << y << " not \"" << text << "\" on:\n"
                                       << s.Capture();
}

bool Exists(TmuxSession& s, const std::string& name) {
  return std::filesystem::exists(s.Dir() + "/" + name);
}

// From the viewer: Settings, Print to the typed name, shown then as file.
::testing::AssertionResult SetPrintTo(TmuxSession& s, const std::string& typed,
                                      const std::string& file) {
  if (!s.SendKeys({"M-s"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Print to"); !r) return r;
  if (!s.SendKeys({"p"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, " Print File Name "); !r) return r;
  if (!s.SendKeys({typed, "Enter"})) return ::testing::AssertionFailure() << "keys";
  return Shows(s, " " + file);
}

// The same, then Print (Alt-P from the open menu), until the file holds the whole report.
::testing::AssertionResult PrintTo(TmuxSession& s, const std::string& typed,
                                   const std::string& file) {
  if (auto r = SetPrintTo(s, typed, file); !r) return r;
  if (!s.SendKeys({"M-p"})) return ::testing::AssertionFailure() << "keys";
  if (!WaitUntil([&] { return s.ReadFile(file).find("OPTIONS") != std::string::npos; }, 10s))
    return ::testing::AssertionFailure() << file << " not printed";
  return ::testing::AssertionSuccess();
}

// Alt-Q from the viewer: back on the main screen, the report file gone.
::testing::AssertionResult QuitViewer(TmuxSession& s) {
  if (!s.SendKeys({"M-q"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Main Screen"); !r) return r;
  if (!WaitUntil([&] { return !Exists(s, "KAV_RPT"); }, 5s))
    return ::testing::AssertionFailure() << "KAV_RPT left";
  return ::testing::AssertionSuccess();
}

// eXit, and N to the question whether to save the changes: the program ends with 0.
void ExitWithoutSaving(TmuxSession& s) {
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

// Report, Make: the viewer with the main report.
::testing::AssertionResult MakeMainReport(TmuxSession& s) {
  if (!s.SendKeys({"M-r"})) return ::testing::AssertionFailure() << "keys";
  if (auto r = Shows(s, "Specific reports"); !r) return r;
  if (!s.SendKeys({"m"})) return ::testing::AssertionFailure() << "keys";
  return Shows(s, " MAIN REPORT ");
}

TEST(ReportE2eTest, MakeViewMoveSidewaysPrintAndLeave) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  EXPECT_NE(s.Row(2).find(" Report "), std::string::npos) << s.Capture();
  EXPECT_TRUE(Exists(s, "KAV_RPT"));
  EXPECT_NE(s.Row(4).find("DECISION KNOWLEDGE BASE"), std::string::npos) << s.Capture();

  // F8 and F6 between the sections: the section's start line on top, its title below.
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502SUMMARY "));
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502TREES OF ATTRIBUTES "));
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502SUMMARY "));
  // Sideways: Right by one, Ctrl-Right by ten.
  ASSERT_TRUE(s.SendKeys({"Home", "Right"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502ECISION KNOWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"C-Right"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502OWLEDGE BASE "));
  ASSERT_TRUE(s.SendKeys({"C-Left", "Left"}));
  ASSERT_TRUE(RowShows(s, 4, "\u2502DECISION KNOWLEDGE BASE "));

  // The default extension completes the typed name.
  ASSERT_TRUE(PrintTo(s, "EPSON", "EPSON.RPT"));
  ASSERT_TRUE(QuitViewer(s));

  // Again, with the ASCII controls into a second file.
  ASSERT_TRUE(MakeMainReport(s));
  ASSERT_TRUE(s.SendKeys({"M-s"}));
  ASSERT_TRUE(Shows(s, "Controls"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "HP LaserJet"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "\u25ba ASCII"));
  ASSERT_TRUE(PrintTo(s, "ASCII.RPT", "ASCII.RPT"));
  ASSERT_TRUE(QuitViewer(s));
  // The report evaluated the options, whose results are saved with the knowledge base.
  ExitWithoutSaving(s);

  // Epson: the title bold and underlined, basic attributes bold, junctions as code page 437.
  const std::string e = s.ReadFile("EPSON.RPT");
  EXPECT_EQ(e.rfind("KAV V1.05", 0), 0u) << e.substr(0, 200);
  EXPECT_NE(e.find("\x1b" "E\x1b-1DECISION KNOWLEDGE BASE\x1b-0\x1b" "F"), std::string::npos);
  EXPECT_NE(e.find("\xc3\xc4\x1b" "ERent\x1b" "F"), std::string::npos);
  EXPECT_NE(e.find("Page   2"), std::string::npos);
  // Closed at the end of the run: a page feed; Epson sends no reset.
  EXPECT_EQ(e.back(), '\f');
  // ASCII: no control sequence, dots for the tree.
  const std::string a = s.ReadFile("ASCII.RPT");
  EXPECT_EQ(a.find('\x1b'), std::string::npos);
  EXPECT_NE(a.find(". Rent"), std::string::npos) << a.substr(0, 2000);
  EXPECT_EQ(a.back(), '\f');
}

TEST(ReportE2eTest, MarkingATreesSectionChangesItsMarkAndCountAndModifies) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"M-r"}));
  ASSERT_TRUE(Shows(s, "Trees                  4"));
  ASSERT_TRUE(s.SendKeys({"t"}));
  ASSERT_TRUE(Shows(s, "\u221a Attribute ID"));
  EXPECT_TRUE(Shows(s, "\u2502  Functions state   \u2502"));
  ASSERT_TRUE(s.SendKeys({"Down", "Down", "Down", "Space"}));
  ASSERT_TRUE(Shows(s, "\u2502\u221a Functions state   \u2502"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "Trees                  5"));
  // eXit: the changed setting is a change of the knowledge base.
  ExitWithoutSaving(s);
}

TEST(ReportE2eTest, F3InTheViewerLeavesItAndOpensTheLoadDialog) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  ASSERT_TRUE(s.SendKeys({"F3"}));
  ASSERT_TRUE(Shows(s, " Load File Name "));
  EXPECT_NE(s.Row(2).find(" KAV "), std::string::npos) << s.Capture();
  EXPECT_FALSE(Exists(s, "KAV_RPT"));
}

// Files named KAV_RPT* or KAV_MEM* in the session's directory.
std::vector<std::string> ScratchFiles(TmuxSession& s) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(s.Dir())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("KAV_RPT") || name.starts_with("KAV_MEM")) found.push_back(name);
  }
  return found;
}

TEST(ReportE2eTest, PrintingToAPipeWaitsForItsReaderUntilEscAndSurvivesAReaderThatLeaves) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  const std::string pipe = s.Dir() + "/pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  ASSERT_TRUE(SetPrintTo(s, "pipe", "pipe"));
  // Nobody reads: the wait is shown, and Esc gives up.
  ASSERT_TRUE(s.SendKeys({"M-p"}));
  ASSERT_TRUE(RowShows(s, 25, "Waiting for a reader ... ESC gives up"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, "Waiting for a reader"));
  EXPECT_NE(s.Capture().find(" MAIN REPORT "), std::string::npos) << s.Capture();

  // A reader that takes a little and leaves: printing on into the pipe is a write error that
  // names it.
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    char buf[10];
    const int fd = ::open(pipe.c_str(), O_RDONLY);
    _exit(fd >= 0 && ::read(fd, buf, sizeof buf) > 0 ? 0 : 1);
  }
  ASSERT_TRUE(s.SendKeys({"M-p"}));
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // All of a print may have fitted in the pipe before the reader left; the next one cannot.
  if (!s.WaitForText(" Input/Output Error ", 2s)) ASSERT_TRUE(s.SendKeys({"M-p"}));
  ASSERT_TRUE(Shows(s, " Input/Output Error "));
  EXPECT_TRUE(Shows(s, "Disk write error"));
  EXPECT_TRUE(Shows(s, "File: pipe"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, " Input/Output Error "));
  ASSERT_TRUE(QuitViewer(s));
  // Printing changed nothing, but the report's evaluation did.
  ExitWithoutSaving(s);
  EXPECT_TRUE(ScratchFiles(s).empty());
}

// Closing the terminal (SIGHUP), Ctrl-C from outside or a kill with the viewer open: the
// program ends as the signal ends it, the terminal restored and no scratch file left.
TEST(ReportE2eTest, ASignalWithTheViewerOpenLeavesNoReportFile) {
  for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    TmuxSession s;
    ASSERT_TRUE(s.Start(OnExampleFlat()));
    ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
    ASSERT_TRUE(MakeMainReport(s));
    ASSERT_FALSE(ScratchFiles(s).empty());
    const int pid = s.CommandPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, sig), 0);
    EXPECT_EQ(s.WaitForExit(), 128 + sig) << s.Capture();
    EXPECT_TRUE(ScratchFiles(s).empty());
    ExpectTerminalRestored(s);
  }
}

// Another user planted links by the report file's and the print file's names in a shared
// directory: the report goes to a file of this run's own, printing to KAV.RPT is refused,
// and the file they point to is never touched.
TEST(ReportE2eTest, LinksPlantedInASharedDirectoryAreNeverWrittenThrough) {
  if (!testing::HaveOtherUser()) GTEST_SKIP() << "needs another user (run as root)";
  TmuxSession s;
  const std::string dir = s.Dir();
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  std::ofstream(dir + "/victim") << "victim";
  ASSERT_TRUE(testing::AsOtherUser([&] {
    return ::symlink((dir + "/victim").c_str(), (dir + "/KAV_RPT").c_str()) == 0 &&
           ::symlink((dir + "/victim").c_str(), (dir + "/KAV.RPT").c_str()) == 0;
  }));
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(MakeMainReport(s));
  EXPECT_NE(s.Row(4).find("DECISION KNOWLEDGE BASE"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-p"}));
  ASSERT_TRUE(Shows(s, "File access denied"));
  EXPECT_TRUE(Shows(s, "KAV.RPT"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Gone(s, "File access denied"));
  EXPECT_EQ(s.ReadFile("victim"), "victim");
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "Main Screen"));
  ExitWithoutSaving(s);
  EXPECT_EQ(ScratchFiles(s), std::vector<std::string>{"KAV_RPT"});
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "/KAV_RPT"));
  EXPECT_EQ(s.ReadFile("victim"), "victim");
}

}  // namespace
}  // namespace kav::e2e
