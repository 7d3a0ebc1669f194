// The main screen as a user meets it: its summaries, panels, settings and the save on F2.
#include "screens/main_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/options_screen.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;

// Car choice: one tree, Car over Price, Size and Again, two groups, two options.
const char kCarKif[] =
    " KAV I1.5\r\n"
    " KKB Car choice\r\n"
    "DWhich car to buy\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Price\r\nL2\r\n DOM D-\r\nBhigh\r\nNmid\r\nGlow\r\n"
    " ATT Size\r\nL2\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " ATT Again\r\nL2\r\n"
    " GRP Family\r\n GRP Single\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

class MainScreenTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  MainScreenTest()
      : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_),
        reports_(session_, Dir() + "/KAV_RPT"), main_(session_, file_, reports_) {
    dispatcher_.Register(ScreenId::Main, main_);
  }
  // Runs the screens on the keys; the screen shown when the last key was read stays readable.
  void RunOn(std::string_view keys) {
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
  }

  Session session_;
  KbFile file_;
  ReportMenu reports_;
  MainScreen main_;
  Dispatcher dispatcher_{session_};
};

TEST_F(MainScreenTest, SummariesOfTheKnowledgeBaseAndItsDerivedFileName) {
  ASSERT_TRUE(LoadKif(kCarKif));
  RunOn("Esc");
  EXPECT_EQ(Cut(7, 13, 38), "Name: Car choice          ");
  EXPECT_EQ(Cut(8, 6, 35), "Description: Which car to buy ");
  EXPECT_EQ(Roles(7, 19, 28, {{Role::Entered, 'e'}}), std::string(10, 'e'));
  EXPECT_EQ(Cut(14, 6, 15), "   1 tree ");
  EXPECT_EQ(Cut(15, 6, 38), "   4 attributes:    1 aggregate  ");
  EXPECT_EQ(Cut(16, 6, 38), "   3 domains        3 basic      ");
  EXPECT_EQ(Cut(17, 6, 38), "   2 groups                      ");  // no chain: not shown
  EXPECT_EQ(Cut(18, 6, 20), "   0 functions ");
  EXPECT_EQ(Cut(14, 53, 62), "   2 optio");
  // "Car choice" never saved: its first eight characters, the blank as '_'.
  const std::string want = Dir() + "/CAR_CHOI.KAV";
  EXPECT_EQ(session_.file_name, want);
  EXPECT_EQ(Cut(3, 78 - static_cast<int>(want.size()), 77), want);
}

TEST_F(MainScreenTest, PanelNavigation) {
  struct Case {
    const char* keys;
    MainScreen::Panel panel;
  };
  // The bar is open at once: Esc closes it; the knowledge base panel is selected.
  const Case cases[] = {
      {"Esc", MainScreen::kKnowledgeBase},     {"Esc Up", MainScreen::kProblem},
      {"Esc Left", MainScreen::kOptions},      {"Esc Home", MainScreen::kProblem},
      {"Esc Home Right", MainScreen::kOptions}, {"Esc Home Down", MainScreen::kKnowledgeBase},
      {"Esc Right Up", MainScreen::kProblem},  {"Esc Right Left", MainScreen::kKnowledgeBase},
      {"Esc Right Down", MainScreen::kProblem},
      // Clicks: the problem's panel on rows 6-9, the knowledge base's on 12-22 in columns
      // 4-39, the options' on 12-16 in columns 43-77.
      {"Esc Click(20,6)", MainScreen::kProblem},
      {"Esc Click(60,14)", MainScreen::kOptions},
      {"Esc Home Click(10,22)", MainScreen::kKnowledgeBase},
      {"Esc Click(60,20)", MainScreen::kKnowledgeBase},  // below the options' panel
      {"Esc Click(41,14)", MainScreen::kKnowledgeBase},  // between the panels
      // From the problem in edit a click elsewhere leaves it.
      {"Esc Home Enter Click(60,14)", MainScreen::kOptions},
      // Off the panels a double click opens nothing (the screen would be left).
      {"Esc DoubleClick(60,20) Up", MainScreen::kProblem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Scenario fresh;
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    KbFile file(session);
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    MainScreen main(session, file, reports);
    fresh.Keys(c.keys);
    EXPECT_THROW(main.Run(true), platform::KeyScriptExhausted);
    EXPECT_EQ(main.Selected(), c.panel);
  }
}

TEST_F(MainScreenTest, AClickOnTheProblemsFieldEditsItAndADoubleClickOpensAPanel) {
  ASSERT_TRUE(LoadKif(kCarKif));
  // The description clicked, typed over; a name typed is kept when a click leaves it.
  RunOn("Esc Click(25,8) 'A bus' Click(20,7) 'Bus' Click(60,14)");
  EXPECT_EQ(kb->text.Name(), "BUS");  // names are typed in upper case
  EXPECT_EQ(kb->text.Desc(), "A bus");
  EXPECT_EQ(main_.Selected(), MainScreen::kOptions);
}

TEST_F(MainScreenTest, ADoubleClickOnAPanelOpensIt) {
  ASSERT_TRUE(LoadKif(kCarKif));
  RunOn("Esc DoubleClick(60,14)");
  EXPECT_EQ(session_.prev, ScreenId::Options);
}

TEST_F(MainScreenTest, EnterOnAPanelLeadsToItsScreenAndBack) {
  // The knowledge base screen is not built yet: the dispatcher comes straight back, and the
  // main screen redraws what a child may have changed.
  ASSERT_TRUE(LoadKif(kCarKif));
  RunOn("Esc Enter");
  EXPECT_EQ(session_.prev, ScreenId::KnowledgeBase);
  EXPECT_EQ(Cut(15, 6, 21), "   4 attributes:");
  EXPECT_EQ(Roles(12, 14, 29, {{Role::Highlight, 's'}}), std::string(16, 's'));
}

// The main screen's own entries are given back when it leaves and made again when it comes
// back, after a child has made and given back its own: the Settings pull-down and its
// cascades show the same marks and values as before.
TEST_F(MainScreenTest, BackFromAChildTheSettingsShowWhatTheyShowedBefore) {
  struct Child : Screen {
    explicit Child(Session& s) : s(s) {}
    void Run(bool) override {
      at_start = s.ui.menus.EntryCount();
      for (int i = 0; i < 40; ++i) s.ui.menus.CreEntry('X', "X#");
      s.next = ScreenId::Main;
    }
    Session& s;
    int at_start = -1;
  };
  ASSERT_TRUE(LoadKif(kCarKif));
  kb->settings.undef_display = 0;
  kb->chk_setting = 2;
  kb->prop_comb = kb->prop_norm = 2;
  Child child(session_);
  dispatcher_.Register(ScreenId::KnowledgeBase, child);
  const int shared = ui->menus.EntryCount();
  // The Settings pull-down (columns 24 to 44 from the bar to its last entry) with each
  // cascade open, as the run that ran out of keys left it.
  auto settings = [&](std::string_view keys) {
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->menus.CloseMenus();
    ui->windows.CloseAllWnd();
    RunOn(keys);
    std::string shown;
    for (int y = 1; y <= 13; ++y) shown += Cut(y, 24, 44) + "\n";
    return shown;
  };
  for (const std::string cascade : {"u", "c", "p"}) {
    SCOPED_TRACE(cascade);
    const std::string before = settings("Esc Alt-S " + cascade);
    EXPECT_NE(before.find('\x10'), std::string::npos) << before;
    child.at_start = -1;
    EXPECT_EQ(settings("Esc Enter Alt-S " + cascade), before);
    EXPECT_EQ(session_.prev, ScreenId::KnowledgeBase);
    EXPECT_EQ(child.at_start, shared);
  }
  EXPECT_FALSE(kb->modified);
}

// The options screen left through its Quit entry leaves its own bar on row 1 until the main
// bar is drawn again.
TEST_F(MainScreenTest, BackFromAScreenWithALongerBarRowOneIsTheMainBarAlone) {
  ASSERT_TRUE(LoadKif(kCarKif));
  OptionsScreen options(session_, reports_);
  dispatcher_.Register(ScreenId::Options, options);
  RunOn("Esc o Alt-Q");
  EXPECT_EQ(session_.prev, ScreenId::Options);
  EXPECT_EQ(Row(1), "  File   Edit   Report   Settings   eXit" + std::string(40, ' '));
}

TEST_F(MainScreenTest, SettingsMarkTheKnowledgeBaseModifiedOnlyWhenTheyChange) {
  // Settings, Propagation, Fuzzy (already set): nothing changes.
  RunOn("Esc Alt-S p f");
  EXPECT_FALSE(kb->modified);
  RunOn("Esc Alt-S p Down Enter Alt-S");
  EXPECT_TRUE(kb->modified);
  EXPECT_EQ(kb->prop_comb, 1);
  EXPECT_EQ(kb->prop_norm, 1);
  EXPECT_NE(Text().find("Propagation        FuzzyNorm"), std::string::npos) << Text();
}

TEST_F(MainScreenTest, SavingWritesTheDerivedNameAndKeepsTheOldFileAsBackup) {
  ASSERT_TRUE(LoadKif(kCarKif));
  kb->modified = true;
  RunOn("Esc F2");
  EXPECT_EQ(actions.saves, 1);  // F2 is the global save, wherever a command is awaited
  ASSERT_TRUE(file_.SaveKB());
  ASSERT_TRUE(file_.SaveKB());
  const std::string name = Dir() + "/CAR_CHOI.KAV";
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_TRUE(std::filesystem::exists(Dir() + "/CAR_CHOI.BAK"));
  EXPECT_TRUE(session_.name_chosen);
  EXPECT_FALSE(kb->modified);
}

TEST_F(MainScreenTest, ANamedFileThatCannotBeReadLeavesAnEmptyKnowledgeBase) {
  {
    std::ofstream(Dir() + "/BROKEN.KAV") << "not a knowledge base";
  }
  // The fixture's screen, started as with the name on the command line.
  session_.load_name = "BROKEN";
  Keys("Esc");  // acknowledges the error box
  EXPECT_THROW(main_.Run(true), platform::KeyScriptExhausted);
  EXPECT_EQ(session_.file_name, Dir() + "/(UNDEF).KAV");
  EXPECT_FALSE(session_.name_chosen);
  EXPECT_EQ(Cut(15, 6, 20), "   0 attributes");
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

// The File menu's flows on the files of the scenario's directory.
class FileFlowTest : public MainScreenTest {
 protected:
  // Typed names are completed in the current directory, which is the start directory.
  FileFlowTest() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir());
    actions.on_save = [this] { file_.SaveKB(); };  // F2 as the program wires it
  }
  ~FileFlowTest() override { std::filesystem::current_path(old_); }
  std::filesystem::path old_;

  std::string Path(const std::string& name) const { return Dir() + "/" + name; }
  // The car choice saved as NAME.KAV through the model's own writer.
  void SaveCar(const std::string& name) {
    ASSERT_TRUE(LoadKif(kCarKif));
    session_.file_name = Path(name);
    ASSERT_TRUE(file_.SaveKB());
    model::NewBase(*kb);
    session_.name_chosen = false;
    session_.file_name.clear();
  }
};

TEST_F(FileFlowTest, LoadThroughTheDialogWithAWildcardPicksFromTheListing) {
  SaveCar("CAR.KAV");
  // The bar is open: File, Load, the dialog shows the default "*.KAV", Enter lists, Enter picks.
  RunOn("Enter Enter Enter Enter");
  EXPECT_EQ(session_.file_name, Path("CAR.KAV"));
  EXPECT_TRUE(session_.name_chosen);
  EXPECT_EQ(kb->text.Name(), "Car choice");
  EXPECT_EQ(Cut(15, 6, 21), "   4 attributes:");
}

// File names are the file system's bytes: typed names become UTF-8, shown names are only
// converted, and a file picked from the listing opens by its exact bytes.
TEST_F(FileFlowTest, FileNamesAreWrittenAsTypedAndLoadedAsListed) {
  struct Case {
    const char* typed;    // UTF-8, as a terminal types it
    const char* on_disk;  // the bytes of the file's name
    const char* shown;    // the name on the main screen's file line
  } cases[] = {
      {"PLAIN.KAV", "PLAIN.KAV", "PLAIN.KAV"},
      {"café.KAV", "caf\xc3\xa9.KAV", "caf\x82.KAV"},
      {"Žiga café.KAV", "\xc5\xbdiga caf\xc3\xa9.KAV", "?iga caf\x82.KAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(LoadKif(kCarKif));
    session_.file_name = Path("CAR.KAV");
    session_.name_chosen = true;
    session_.load_name.clear();  // each run starts as the program does without a file
    // File, Write to, the name typed over the shown one; the file line shows it converted.
    RunOn(std::string("Esc Alt-F w \"") + c.typed + "\" Enter");
    EXPECT_EQ(session_.file_name, Path(c.on_disk));
    std::string line = Cut(3, 2, 79);
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_TRUE(line.ends_with(std::string("/") + c.shown)) << line;
    ASSERT_TRUE(file_.SaveKB());
    EXPECT_TRUE(std::filesystem::exists(Path(c.on_disk)));
  }
  // A name on disk that is not UTF-8 is listed with '?' and loaded by its bytes.
  std::filesystem::copy_file(Path("PLAIN.KAV"), Path("bad\x82.KAV"));
  for (const char* on_disk : {"bad\x82.KAV", "caf\xc3\xa9.KAV"}) {
    SCOPED_TRACE(on_disk);
    model::NewBase(*kb);
    kb->modified = false;
    session_.file_name = Path("(UNDEF).KAV");
    session_.load_name.clear();
    // File, Load, "*.KAV" lists; Right to the entry, Enter picks it.
    std::string keys = "Esc Alt-F l Enter Right";  // PLAIN.KAV comes first
    for (const std::string& seen : {std::string("bad\x82.KAV"), std::string("caf\xc3\xa9.KAV")}) {
      if (seen == on_disk) break;
      keys += " Right";
    }
    RunOn(keys + " Enter");
    EXPECT_EQ(session_.file_name, Path(on_disk));
    EXPECT_EQ(kb->text.Name(), "Car choice");
  }
}

TEST_F(FileFlowTest, AFileThatCannotBeReadShowsTheErrorBoxAndResets) {
  {
    std::ofstream(Path("BAD.KAV")) << "garbage";
  }
  RunOn("Enter Enter 'BAD' Enter Esc");
  // The box when its Esc was read (keys from 0: Enter, Enter, B, A, D, Enter, Esc).
  EXPECT_NE(SeenAt(6).find("Input/Output Error"), std::string::npos) << SeenAt(6);
  EXPECT_NE(SeenAt(6).find("BAD.KAV"), std::string::npos) << SeenAt(6);
  // The empty knowledge base, its file name derived from its empty name.
  EXPECT_EQ(session_.file_name, Path("(UNDEF).KAV"));
  EXPECT_EQ(kb->att_count, 1);
}

TEST_F(FileFlowTest, ExitWithUnsavedChangesAsksEscGoesBackNLeaves) {
  ASSERT_TRUE(LoadKif(kCarKif));
  kb->modified = true;
  // Alt-X asks; Esc goes back to the open menu; eXit again, N leaves without saving.
  RunOn("Alt-X Esc Enter n");
  EXPECT_NE(SeenAt(1).find("Save? [Y/N]"), std::string::npos) << SeenAt(1);
  EXPECT_NE(SeenAt(2).find("ESC-Cancel"), std::string::npos) << SeenAt(2);
  EXPECT_EQ(SeenAt(2).find("Save? [Y/N]"), std::string::npos) << SeenAt(2);
  EXPECT_NE(SeenAt(3).find("Save? [Y/N]"), std::string::npos) << SeenAt(3);
  EXPECT_EQ(session_.next, ScreenId::Leave);
  EXPECT_FALSE(std::filesystem::exists(session_.file_name));
}

TEST_F(FileFlowTest, CreateNewEditsTheProblemAtOnceAndDerivesTheName) {
  RunOn("Alt-E c 'Car choice' Enter 'Which car' Enter F10");
  EXPECT_EQ(kb->text.Name(), "CAR CHOICE");  // names are typed in upper case
  EXPECT_EQ(kb->text.Desc(), "Which car");
  EXPECT_TRUE(kb->modified);
  EXPECT_EQ(session_.file_name, Path("CAR_CHOI.KAV"));
}

TEST_F(FileFlowTest, ExportAndImportAsciiRoundTrip) {
  ASSERT_TRUE(LoadKif(kCarKif));
  session_.file_name = Path("CAR.KAV");
  session_.name_chosen = true;
  // File, Export, Ascii: the dialog proposes CAR.KIF.
  RunOn("Esc Alt-F e a Enter");
  ASSERT_TRUE(std::filesystem::exists(Path("CAR.KIF")));
  model::NewBase(*kb);
  kb->modified = false;
  // File, Import, Ascii: "*.KIF" lists, Enter picks the one file.
  RunOn("Esc Alt-F i a Enter Enter");
  EXPECT_EQ(kb->text.Name(), "Car choice");
  EXPECT_EQ(kb->opt_count, 2);
  EXPECT_EQ(session_.file_name, Path("CAR.KAV"));
}

TEST_F(FileFlowTest, ABackupThatCannotBeDeletedStopsTheSave) {
  ASSERT_TRUE(LoadKif(kCarKif));
  session_.file_name = Path("CAR.KAV");
  {
    std::ofstream(Path("CAR.KAV")) << "old";
  }
  // A directory where the backup goes cannot be deleted as a file, not even by root.
  std::filesystem::create_directories(Path("CAR.BAK/inside"));
  // CAR.KAV is not this knowledge base's file: Y to the question; the error box then waits
  // for a key the script does not have.
  Keys("y");
  EXPECT_THROW(file_.SaveKB(), platform::KeyScriptExhausted);
  EXPECT_NE(SeenAt(0).find("File exists. Overwrite? [Y/N]"), std::string::npos) << SeenAt(0);
  EXPECT_NE(Text().find("Unable to delete file"), std::string::npos) << Text();
  EXPECT_NE(Text().find("CAR.BAK"), std::string::npos) << Text();
  std::ifstream in(Path("CAR.KAV"));
  std::string old;
  in >> old;
  EXPECT_EQ(old, "old");  // nothing written
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saved as CAR_CHOI.KAV, then Create new with a name that derives the same file name: the
// save asks before it replaces the first knowledge base, for F2 and for Write to alike.
TEST_F(FileFlowTest, SavingOverAnotherKnowledgeBasesFileAsksFirst) {
  RunOn("Esc Alt-E c 'Car choice' Enter Enter F10 F2");
  const std::string name = Path("CAR_CHOI.KAV");
  ASSERT_TRUE(std::filesystem::exists(name));
  const std::string first = ReadAll(name);
  // The same knowledge base saved again asks nothing.
  std::size_t start = console.seen.size();
  RunOn("Esc F2");
  ASSERT_EQ(console.seen.size(), start + 3);  // the keys and the read that found no more
  EXPECT_EQ(SeenAt(start + 2).find("Overwrite?"), std::string::npos) << SeenAt(start + 2);
  struct Case {
    const char* answer;
    bool written;
  };
  for (const Case c : {Case{"Esc", false}, Case{"n", false}, Case{"y", true}}) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(name);
    std::filesystem::remove(Path("CAR_CHOI.BAK"));
    {
      std::ofstream(name, std::ios::binary) << first;
    }
    kb->modified = false;  // Create new asks nothing more
    start = console.seen.size();
    RunOn(std::string("Esc Alt-E c 'Car choice 2' Enter Enter F10 F2 ") + c.answer);
    ASSERT_EQ(session_.file_name, name) << Text();
    const std::size_t asked = start + 19;  // when the answer was read
    EXPECT_NE(SeenAt(asked).find("File exists. Overwrite? [Y/N]"), std::string::npos)
        << SeenAt(asked);
    EXPECT_NE(SeenAt(asked).find("CAR_CHOI.KAV"), std::string::npos) << SeenAt(asked);
    EXPECT_EQ(ReadAll(name) != first, c.written);
    EXPECT_EQ(std::filesystem::exists(Path("CAR_CHOI.BAK")), c.written);
    EXPECT_EQ(kb->modified, !c.written);
  }
  // Write to a name that holds another file asks too; N leaves it as it was.
  {
    std::ofstream(Path("OTHER.KAV")) << "other";
  }
  RunOn("Esc Alt-F w Home Ctrl-Y 'OTHER' Enter n");
  EXPECT_EQ(ReadAll(Path("OTHER.KAV")), "other");
}

// The TORVEL export asks before it replaces files it did not write for this knowledge base,
// once for the whole set, and not again after it wrote them.
TEST_F(FileFlowTest, TheTorvelExportAsksBeforeReplacingAnotherFile) {
  ASSERT_TRUE(LoadKif(kCarKif));
  {
    std::ofstream(Path("CAR0CHOI.KKB")) << "other";
  }
  // N writes nothing; Y writes the set; a third export asks nothing (keys from 0: Esc, Alt-F,
  // e, t, n, Alt-F, e, t, y, Alt-F, e, t and the read that found no more).
  RunOn("Esc Alt-F e t n Alt-F e t y Alt-F e t");
  EXPECT_NE(SeenAt(4).find("File exists. Overwrite? [Y/N]"), std::string::npos) << SeenAt(4);
  EXPECT_NE(SeenAt(4).find("CAR0CHOI.KKB"), std::string::npos) << SeenAt(4);
  EXPECT_NE(SeenAt(8).find("File exists. Overwrite? [Y/N]"), std::string::npos) << SeenAt(8);
  EXPECT_EQ(SeenAt(12).find("Overwrite?"), std::string::npos) << SeenAt(12);
  EXPECT_NE(ReadAll(Path("CAR0CHOI.KKB")), "other");
  EXPECT_TRUE(std::filesystem::exists(Path("CAR0CHOI.ALT")));
}

// A load that shows the disk-space warning waits in its box; F2 there must not write the
// half-loaded knowledge base over the previous file.
TEST_F(FileFlowTest, F2IsRefusedWhileALoadShowsItsWarning) {
  SaveCar("CAR.KAV");
  {
    std::ofstream(Path("OLD.KAV")) << "old";
  }
  session_.file_name = Path("OLD.KAV");
  session_.own_files = {Path("OLD.KAV")};
  store->SetDiskFree([] { return std::int64_t{0}; });
  const int beeps = console.Beeps();
  Keys("F2 Esc");
  try {
    file_.Load(Path("CAR.KAV"));
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_NE(SeenAt(0).find("Virtual data size larger than free space"), std::string::npos)
      << SeenAt(0);
  EXPECT_GT(console.Beeps(), beeps);
  EXPECT_EQ(ReadAll(Path("OLD.KAV")), "old");
  EXPECT_EQ(kb->text.Name(), "Car choice");
}

}  // namespace
}  // namespace kav::screens
