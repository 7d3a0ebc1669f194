// The main screen with a knowledge base, as a person meets it: the example flat named on the
// command line, its summaries, F2 keeping the old file as backup, and eXit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

TEST(MainScreenE2eTest, AFileNamedAtStartIsSummarisedSavedWithBackupAndLeft) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat("FLAT")));
  // The name as typed on the command line is kept: FLAT, completed with ".KAV".
  ASSERT_TRUE(s.WaitForText("Choosing a flat to rent")) << s.Capture();
  EXPECT_NE(s.Row(3).find(s.Dir() + "/FLAT.KAV"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(7).find("Name: FLAT"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(15).find("13 attributes:    4 aggregate"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(17).find("1 chain"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(14).find("6 options"), std::string::npos) << s.Capture();
  EXPECT_EQ(s.Row(25).find(" F2-Save  F3-Load  F4-Status"), 0u) << s.Capture();

  ASSERT_TRUE(s.SendKeys({"F2"}));
  // The old file becomes the backup first, then the new one is written.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return std::filesystem::exists(s.Dir() + "/FLAT.BAK") &&
               s.ReadFile("FLAT.KAV").size() == s.ReadFile("FLAT.BAK").size();
      },
      10s));
  // Saved: Alt-X chooses eXit at once, with nothing to ask.
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

TEST(MainScreenE2eTest, CreateNameSaveLeaveThenLoadAgainFromTheListing) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_BINARY) + " && " + KAV_BINARY + " CAR_CHOI"));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));
  // Edit, Create new: the problem's name and description are edited at once.
  ASSERT_TRUE(s.SendKeys({"M-e"}));
  ASSERT_TRUE(Shows(s, "Create new"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "F2-Save  F4-Status"));
  ASSERT_TRUE(s.SendKeys({"Car choice", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR CHOICE"));
  ASSERT_TRUE(s.SendKeys({"Which car to buy", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR_CHOI.KAV"));
  // F2 saves under the derived name; eXit then asks nothing.
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CAR_CHOI.KAV").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  // The second kav starts on the saved file.
  ASSERT_TRUE(Shows(s, "Which car to buy"));
  EXPECT_NE(s.Row(3).find(s.Dir() + "/CAR_CHOI.KAV"), std::string::npos) << s.Capture();
  // F3: the load dialog shows the name from the command line; "*" replaces it, Enter lists
  // the directory, Enter picks the file.
  ASSERT_TRUE(s.SendKeys({"F3"}));
  ASSERT_TRUE(Shows(s, "Load File Name"));
  ASSERT_TRUE(Shows(s, "CAR_CHOI "));
  ASSERT_TRUE(s.SendKeys({"*", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR_CHOI.KAV  ../"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Load File Name") == std::string::npos; },
                        10s));
  EXPECT_NE(s.Capture().find("Name: CAR CHOICE"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  ExpectTerminalRestored(s);
}

TEST(MainScreenE2eTest, UnsavedChangesAskOnExitAndAnUnreadableFileStartsEmpty) {
  TmuxSession s;
  ASSERT_TRUE(s.Start("echo broken > BAD.KAV && " + std::string(KAV_BINARY) + " BAD"));
  ASSERT_TRUE(Shows(s, "Input/Output Error"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "(UNDEF).KAV"));
  // Settings, Check consistency, Yes: the mark moves and the knowledge base is modified.
  ASSERT_TRUE(s.SendKeys({"M-s"}));
  ASSERT_TRUE(Shows(s, "Check consistency    Default"));
  ASSERT_TRUE(s.SendKeys({"c"}));
  ASSERT_TRUE(Shows(s, "Yes"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(s.SendKeys({"M-s"}));
  ASSERT_TRUE(Shows(s, "Check consistency        Yes"));
  // Alt-E with the Settings pull-down open closes it and opens Edit.
  ASSERT_TRUE(s.SendKeys({"M-e"}));
  ASSERT_TRUE(Shows(s, "Create new"));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Save? [Y/N]") == std::string::npos; },
                        10s));
  EXPECT_NE(s.Row(25).find("ESC-Cancel"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  EXPECT_EQ(s.ReadFile("(UNDEF).KAV"), "");
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MainScreenE2eTest, ImportAnExampleExportItAgainAndSaveFromTheStatusReport) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string("cp ") + KAV_EXAMPLES_DIR + "/SUPPLIER.KIF . && " + KAV_BINARY));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));
  // File, Import, Ascii: "*.KIF" lists the directory; Enter picks the one file.
  ASSERT_TRUE(s.SendKeys({"f"}));
  ASSERT_TRUE(Shows(s, "Import"));
  ASSERT_TRUE(s.SendKeys({"i"}));
  ASSERT_TRUE(Shows(s, "Ascii"));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "Load ASCII File"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "SUPPLIER.KIF"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "6 options"));
  EXPECT_NE(s.Row(3).find(s.Dir() + "/SUPPLIER.KAV"), std::string::npos) << s.Capture();
  // File, Export, Ascii to another name: the same text as the example.
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(Shows(s, "Export"));
  ASSERT_TRUE(s.SendKeys({"e"}));
  ASSERT_TRUE(s.SendKeys({"a"}));
  ASSERT_TRUE(Shows(s, "Save ASCII File"));
  ASSERT_TRUE(s.SendKeys({"AGAIN", "Enter"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("AGAIN.KIF").empty(); }, 10s));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Save ASCII File") == std::string::npos; },
                        10s));
  // Its "=" is the knowledge base's largest object, whatever windows kav keeps open.
  EXPECT_EQ(s.ReadFile("AGAIN.KIF"), ReadWhole(std::string(KAV_EXAMPLES_DIR) + "/SUPPLIER.KIF"));
  // F4: the status report; F4 inside does nothing, F2 inside saves, Esc leaves it.
  ASSERT_TRUE(s.SendKeys({"F4"}));
  ASSERT_TRUE(Shows(s, "Status Report"));
  ASSERT_TRUE(s.SendKeys({"F4"}));
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("SUPPLIER.KAV").empty(); }, 10s));
  EXPECT_NE(s.Capture().find("Status Report"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Status Report") == std::string::npos; },
                        10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

TEST(MainScreenE2eTest, ABackupThatCannotBeDeletedStopsTheSaveAndAltEMovesBetweenPullDowns) {
  TmuxSession s;
  // The backup's place is taken by a directory with something in it: no one can delete it.
  ASSERT_TRUE(s.Start(OnExampleFlat("FLAT") + "; true", {}));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  std::filesystem::create_directories(s.Dir() + "/FLAT.BAK/inside");
  const std::string before = s.ReadFile("FLAT.KAV");
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(Shows(s, "Unable to delete file"));
  EXPECT_NE(s.Capture().find("FLAT.BAK"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Unable to delete") == std::string::npos; },
                        10s));
  EXPECT_EQ(s.ReadFile("FLAT.KAV"), before);  // nothing written
  // Alt-F opens File; Alt-E with it open closes it and opens Edit.
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(Shows(s, "Write to"));
  ASSERT_TRUE(s.SendKeys({"M-e"}));
  ASSERT_TRUE(Shows(s, "Create new"));
  EXPECT_EQ(s.Capture().find("Write to"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

TEST(MainScreenE2eTest, F1ListsTheKeysAndEscLeavesTheScreenAsItWas) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(KAV_BINARY));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "F2-Save  F3-Load"));
  const std::string before = s.CaptureWithColours();
  ASSERT_TRUE(s.SendKeys({"F1"}));
  ASSERT_TRUE(Shows(s, " Help "));
  EXPECT_NE(s.Capture().find("Alt-F                   File menu"), std::string::npos) << s.Capture();
  EXPECT_EQ(s.Row(25).find(" ESC-Cancel"), 0u) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(WaitUntil([&] { return s.CaptureWithColours() == before; }, 10s)) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e

namespace kav::e2e {
namespace {

// Typed at a UTF-8 terminal: a file name keeps every character as UTF-8 on disk and shows
// '?' where code page 437 has no glyph; a name in the model refuses the character it lacks.
TEST(MainScreenE2eTest, UnicodeTypedIntoAFileNameAndIntoTheProblemsName) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat("FLAT")));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"M-f"}));
  ASSERT_TRUE(Shows(s, "Write to"));
  ASSERT_TRUE(s.SendKeys({"w"}));
  ASSERT_TRUE(Shows(s, "New File Name"));
  ASSERT_TRUE(s.SendKeys({"Žiga café.KAV"}));
  ASSERT_TRUE(Shows(s, "?iga café.KAV "));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(WaitUntil(
      [&] { return std::filesystem::exists(s.Dir() + "/\xc5\xbdiga caf\xc3\xa9.KAV"); }, 10s))
      << s.Capture();
  EXPECT_NE(s.Row(3).find(s.Dir() + "/?iga café.KAV"), std::string::npos) << s.Capture();
  // The problem's name: Ž is refused, é is upper-cased to É.
  ASSERT_TRUE(s.SendKeys({"Up", "Enter"}));
  ASSERT_TRUE(s.SendKeys({"Žé", "Enter"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Row(7).find("Name: É ") != std::string::npos; }, 10s))
      << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

// A file in a folder, by a relative and by an absolute path; "/" separates folders.
TEST(MainScreenE2eTest, LoadsAFileNamedByItsPath) {
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    TmuxSession s;
    const std::string path = absolute ? s.Dir() + "/sub/FLAT.KAV" : "sub/FLAT.KAV";
    ASSERT_TRUE(s.Start(std::string("mkdir sub && ") + KAVTOOL_BINARY + " convert " +
                        KAV_EXAMPLES_DIR + "/FLAT.KIF sub/FLAT.KAV && " + KAV_BINARY + " " +
                        path));
    ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
    EXPECT_NE(s.Row(3).find(s.Dir() + "/sub/FLAT.KAV"), std::string::npos) << s.Capture();
    ASSERT_TRUE(s.SendKeys({"M-x"}));
    EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  }
}

TEST(MainScreenE2eTest, HelpPrintsTheUsage) {
  for (const char* arg : {"--help", "-h"}) {
    SCOPED_TRACE(arg);
    TmuxSession s;
    ASSERT_TRUE(s.Start(std::string(KAV_BINARY) + " " + arg));
    EXPECT_EQ(s.WaitForExit(), 1) << s.Capture();
    EXPECT_NE(s.Capture().find("Usage: KAV  [ file [.KAV] ] [ /H ]"), std::string::npos)
        << s.Capture();
    EXPECT_EQ(s.Capture().find(".KAV\""), std::string::npos) << s.Capture();
  }
}

}  // namespace
}  // namespace kav::e2e
