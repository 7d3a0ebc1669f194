// Start-up, the start screen and the stops of the whole program on the headless console.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "platform/files.h"
#include "program_fixture.h"

namespace kav::run {
using namespace app;
namespace {

using testing::ProgramRun;

// Row y (1-based) of a dump of 25 lines.
std::string DumpRow(const std::string& dump, int y) {
  std::size_t pos = 0;
  for (int i = 1; i < y; ++i) pos = dump.find('\n', pos) + 1;
  return dump.substr(pos, dump.find('\n', pos) - pos);
}

TEST(Program, StartScreenShowsTheBannerAndTheMenuBarUntilExit) {
  ProgramRun run;
  run.console.PushKey(platform::KeyEsc);        // leaves the bar; the screen stays
  run.console.PushKey(platform::AltKey('X'));  // eXit
  EXPECT_EQ(run.Run({}), 0);
  EXPECT_EQ(run.out.str(), "");
  ASSERT_GE(run.console.seen.size(), 1u);
  // When the first key was awaited: the bar open on row 1, the banner on row 25.
  const std::string& first = run.console.seen.front();
  EXPECT_EQ(DumpRow(first, 25).substr(0, 11), " KAV V1.05 ");
  EXPECT_NE(DumpRow(first, 1).find("eXit"), std::string::npos);
  EXPECT_FALSE(run.console.IsOpen());  // the terminal was given back
  EXPECT_FALSE(run.console.KeysLeft());
}

TEST(Program, BannerInRole5OfEitherScheme) {
  for (bool colours : {true, false}) {
    testing::TempDir dir;
    platform::Arena arena;
    std::ostringstream out;
    std::istringstream in;
    testing::RecordingConsole console(colours);
    Program p(console, arena, out, in);
    console.PushKey('x');
    EXPECT_EQ(p.Run({}), 0);
    ASSERT_FALSE(console.seen_attrs.empty());
    const std::string row = DumpRow(console.seen_attrs.front(), 25);
    // 48 is black on cyan, 112 black on white.
    EXPECT_EQ(row.substr(0, 20), colours ? "30303030303030303030" : "70707070707070707070");
  }
}

// A terminal that hangs up after its scripted keys.
class HangingUp : public testing::RecordingConsole {
 public:
  platform::KeyCode ReadKey() override {
    if (KeysLeft()) return RecordingConsole::ReadKey();
    lost_ = true;
    return platform::kNoKey;
  }
  bool InputLost() const override { return lost_; }

 private:
  bool lost_ = false;
};

TEST(Program, LostInputStopsThroughTheShutdown) {
  testing::TempDir dir;
  HangingUp console;
  platform::Arena arena;
  std::ostringstream out;
  std::istringstream in;
  Program p(console, arena, out, in);
  int code = -1;
  p.SetTerminate([&](int c) {
    code = c;
    throw testing::Exited{c};
  });
  std::string swap;
  p.SetMainLoop([&](Wired& w) {
    void* a = nullptr;
    w.store.RelObj(w.store.CreObj(100, &a));
    swap = w.store.SwapFileName();
    w.dispatcher.RunScreens();
  });
  console.PushKey(platform::KeyEsc);
  EXPECT_THROW(p.Run({}), testing::Exited);
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(console.IsOpen());  // the terminal was given back
  EXPECT_FALSE(platform::FileExists(swap));
}

class NoTerminal : public platform::HeadlessConsole {
 public:
  bool Open() override { return false; }
};

TEST(Program, NoScreenIsStartupError8) {
  testing::TempDir dir;
  NoTerminal console;
  platform::Arena arena;
  std::ostringstream out;
  std::istringstream in;
  Program p(console, arena, out, in);
  EXPECT_EQ(p.Run({}), 1);
  EXPECT_EQ(out.str(), testing::Banner() + "Fatal error: Unable to establish 80-column screen\n");
}

TEST(Program, StartupErrorAfterTheScreenIsOpenIsInternal) {
  ProgramRun run;
  run.program.SetMainLoop([&](Wired&) { run.program.IErr(1); });
  run.console.PushKey(platform::KeyEsc);  // acknowledges the error box
  EXPECT_EQ(run.RunToStop(), 1);
  ASSERT_FALSE(run.console.seen.empty());
  EXPECT_NE(run.console.seen.back().find(" Internal Error "), std::string::npos);
  EXPECT_NE(run.console.seen.back().find("IErr: Screen open"), std::string::npos);
  EXPECT_FALSE(run.console.IsOpen());
  EXPECT_EQ(run.out.str(), "");
}

TEST(Program, InternalErrorWaitsForEscThenShutsDown) {
  // The fatal stop waits for Esc, shows the box until then, erases the swap file and gives the
  // terminal back.
  ProgramRun run(64 * 1024);
  std::string swap;
  run.program.SetMainLoop([&](Wired& w) {
    store::ObjectStore& st = w.store;
    swap = st.SwapFileName();
    // Fill memory so that objects go to the swap file, then break a precondition.
    for (int i = 0; i < 30; ++i) {
      void* a = nullptr;
      store::ObjHandle h = st.CreObj(4000, &a);
      st.RelObj(h);
    }
    ASSERT_TRUE(st.SwapFileCreated());
    store::ObjHandle none = 0;
    st.DelObj(none);
  });
  run.console.PushKey('a');
  run.console.PushKey(platform::FunctionKey(2));
  run.console.PushKey(platform::KeyEsc);
  EXPECT_EQ(run.RunToStop(), 1);
  // The box stood through every key up to Esc.
  ASSERT_EQ(run.console.seen.size(), 3u);
  for (const std::string& text : run.console.seen) {
    EXPECT_NE(text.find(" Internal Error "), std::string::npos);
    EXPECT_NE(text.find("DelObj: NIL object"), std::string::npos);
    EXPECT_NE(text.find("Press ESC"), std::string::npos);
  }
  EXPECT_FALSE(run.console.IsOpen());
  EXPECT_FALSE(platform::FileExists(swap));
  EXPECT_FALSE(run.console.KeysLeft());  // every key up to Esc was read
}

TEST(Program, F4OpensTheStatusReportWithTheProgramsFigures) {
  ProgramRun run;
  run.console.PushKey(platform::KeyEsc);          // leaves the bar
  run.console.PushKey(platform::FunctionKey(4));  // the status report
  run.console.PushKey(platform::KeyEsc);          // closes it
  run.console.PushKey(platform::AltKey('X'));
  EXPECT_EQ(run.Run({}), 0);
  ASSERT_EQ(run.console.seen.size(), 4u);
  const std::string& report = run.console.seen[2];
  // The dump is UTF-8, where the frame takes three bytes a cell: texts are found, not cut.
  const auto has = [](const std::string& row, const std::string& text) {
    return row.find(text) != std::string::npos;
  };
  EXPECT_TRUE(has(DumpRow(report, 1), " Status Report "));
  EXPECT_TRUE(has(DumpRow(report, 4), "In creation, saved "));
  // The free memory when the tables were sized: all of the budget.
  EXPECT_TRUE(has(DumpRow(report, 7), "Heap size:      1048576 bytes"));
  EXPECT_TRUE(has(DumpRow(report, 19), " " + run.dir.path.string() + "/ "));
  // Closed, the main screen is as it was.
  EXPECT_EQ(run.console.seen[3], run.console.seen[1]);
}

TEST(Program, F4DuringTheFatalStopShowsTheReportAndReturnsToTheWait) {
  ProgramRun run;
  run.program.SetMainLoop([](Wired& w) {
    store::ObjHandle none = 0;
    w.store.DelObj(none);
  });
  run.console.PushKey(platform::FunctionKey(4));  // the status report
  run.console.PushKey(platform::FunctionKey(2));  // no save while stopping
  run.console.PushKey(platform::KeyEsc);          // closes the report
  run.console.PushKey(platform::KeyEsc);          // ends the wait
  EXPECT_EQ(run.RunToStop(), 1);
  ASSERT_EQ(run.console.seen.size(), 4u);
  EXPECT_NE(run.console.seen[0].find("DelObj: NIL object"), std::string::npos);
  for (int i : {1, 2}) {
    EXPECT_NE(DumpRow(run.console.seen[i], 1).find(" Status Report "), std::string::npos);
    EXPECT_EQ(DumpRow(run.console.seen[i], 25).substr(0, 14), " ESC-Continue ");
  }
  EXPECT_EQ(run.console.seen[3], run.console.seen[0]);
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path))
    ADD_FAILURE() << "written while stopping: " << entry.path();
}

TEST(Program, FatalErrorWhileErasingTheSwapFileStillRestoresTheScreen) {
  // The shutdown's own fatal error stops through a second shutdown, which must still give the
  // terminal back.
  ProgramRun run(64 * 1024);
  std::string swap;
  run.program.SetMainLoop([&](Wired& w) {
    store::ObjectStore& st = w.store;
    for (int i = 0; i < 30; ++i) {
      void* a = nullptr;
      st.RelObj(st.CreObj(4000, &a));
    }
    ASSERT_TRUE(st.SwapFileCreated());
    swap = st.SwapFileName();
    std::filesystem::remove(swap);  // erasing it at shutdown now fails
  });
  run.console.PushKey(platform::KeyEsc);
  EXPECT_EQ(run.RunToStop(), 1);
  ASSERT_FALSE(run.console.seen.empty());
  EXPECT_NE(run.console.seen.back().find(" Fatal Error "), std::string::npos);
  EXPECT_NE(run.console.seen.back().find("File not found"), std::string::npos);
  EXPECT_FALSE(run.console.IsOpen());
}

}  // namespace
}  // namespace kav::run

namespace kav::run {
namespace {

// The shared entries and headings are made at start, each screen's own when it builds its
// menus, and given back when it leaves: the shared block and the largest screen's own must
// stay within the menus' limits, with room left for the entries still to come.
TEST(Program, TheSharedMenuEntriesAndEachScreensOwnFitTheLimits) {
  testing::ProgramRun run;
  int shared_entries = 0, shared_headings = 0, entries = 0, headings = 0, all = 0;
  std::string largest;
  run.program.SetMainLoop([&](Wired& w) {
    tui::Menus& m = w.ui.menus;
    const tui::Menus::Mark shared = m.EntryMark();
    shared_entries = shared.entries;
    shared_headings = shared.headings;
    all = shared.entries;
    // Each screen's entries as its BuildMenus makes them, given back as the dispatcher does.
    auto own = [&](std::string_view name, auto make) {
      make();
      const tui::Menus::Mark used = m.EntryMark();
      m.FreeEntries(shared);
      EXPECT_EQ(m.EntryMark().entries, shared.entries) << name;
      EXPECT_EQ(m.EntryMark().headings, shared.headings) << name;
      all += used.entries - shared.entries;
      if (used.entries > entries) largest = name;
      entries = std::max(entries, used.entries);
      headings = std::max(headings, used.headings);
    };
    const screens::TreeViewEntries& tree = w.session.tree_view;
    own("main", [&] { screens::MainEntries e(m); });
    own("knowledge base", [&] { screens::KnowledgeBaseEntries e(m, tree); });
    own("attribute editor", [&] { screens::AttEditorEntries e(m); });
    own("domain editor", [&] { screens::DomEditorEntries e(m); });
    own("function editor", [&] { screens::FunctionEntries e(m); });
    own("evaluation", [&] { screens::EvaluationEntries e(m, tree); });
    own("report viewer", [&] { screens::ViewerEntries e(m); });
  });
  EXPECT_EQ(run.Run({}), 0);
  // Together the screens make more than one table could hold at once.
  EXPECT_GT(all, 100);
  EXPECT_GT(entries, shared_entries);
  EXPECT_LE(entries, tui::Menus::kMaxEntries);
  EXPECT_LE(headings, tui::Menus::kMaxHeadings);
  // Room for the menus of the features to come: a fifth of the table.
  constexpr int kRoom = tui::Menus::kMaxEntries / 5;
  EXPECT_LE(entries, tui::Menus::kMaxEntries - kRoom) << largest;
  std::cout << "menu entries: shared " << shared_entries << ", with the largest screen's own ("
            << largest << ") " << entries << " of " << tui::Menus::kMaxEntries << ", all screens "
            << all << "; headings: shared " << shared_headings << ", at most " << headings
            << " of " << tui::Menus::kMaxHeadings << "\n";
}

}  // namespace
}  // namespace kav::run
