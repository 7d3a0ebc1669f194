// The status report: its figures for an empty and a loaded knowledge base, the object-store
// rows of a swapping store, its keys, and the report during the stop after an error.
#include "tui/status_report.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

// Three trees: Car over Price and Size, Colour and the contiguous Length; a function of Car in
// each of two groups; two options.
const char kCarKif[] =
    " KAV I1.5\r\n"
    " KKB Car choice\r\n"
    "DWhich car to buy\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNfair\r\nGgood\r\n"
    " ATT Price\r\nL2\r\n DOM D-\r\nBhigh\r\nNmid\r\nGlow\r\n"
    " ATT Size\r\nL2\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " ATT Colour\r\nL1\r\n DOM D+\r\nNred\r\nNblue\r\nNgreen\r\nNwhite\r\n"
    " ATT Length\r\nL1\r\n DOM C~ d1Nm\r\n"
    " GRP Family\r\n FNC DI I1\r\nS6\r\nR1 R2 R3 r1:3 r1:3 r1:3\r\n"
    " GRP Single\r\n FNC DI I1\r\nS6\r\nR1 R1 R2 R2 R3 R3\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

// The report's own box keeps the 80 x 24 cells under it, two bytes a cell, in the store.
constexpr int kBoxArea = 80 * 24 * 2;

class StatusReportTest : public TuiTest {
 protected:
  explicit StatusReportTest(std::size_t arena_size = platform::kDefaultArenaSize)
      : TuiTest(arena_size) {}

  void Show(std::string_view keys) {
    Keys(keys);
    StatusReport(*ui, src_);
  }
  // len characters from column x of row y of the report's window, as last shown.
  std::string At(int x, int y, int len) const { return Cut(y + 1, x + 1, x + len); }
  std::string RolesAt(int x, int y, int len) const {
    return Roles(y + 1, x + 1, x + len, {{Role::Title, 't'}, {Role::Text, '.'}});
  }

  // A row of the size table, from its label's column to the end of its maximum.
  static std::string SizeRow(std::string_view label, long used, long max) {
    std::string line(27, ' ');
    const std::string u = std::to_string(used), m = std::to_string(max);
    line.replace(20 - u.size(), u.size(), u);
    line.replace(27 - m.size(), m.size(), m);
    line.replace(0, label.size(), label);
    return line;
  }
  // A row of the memory, store and disk figures, from its label's column.
  static std::string Figure(std::string_view label, std::int64_t value, bool bytes = true) {
    std::string line(label);
    line.resize(14, ' ');
    const std::string v = std::to_string(value);
    if (v.size() < 9) line.append(9 - v.size(), ' ');
    return line + v + (bytes ? " bytes" : "");
  }
  std::string FigureAt(int y, std::string_view label, std::int64_t value, bool bytes = true) {
    return At(42, y, static_cast<int>(Figure(label, value, bytes).size()));
  }
  // The used figures of the size table's rows, top to bottom: trees, max. descendants,
  // attributes, domains, max. domain size, groups, functions, max. rules, options and
  // option size.
  void ExpectSizeTable(const std::vector<long>& used) {
    const std::string_view label[] = {
        "Trees",  "Max.descendants", "Attributes", "Domains", "Max.domain size",
        "Groups", "Functions",       "Max.rules",  "Options", "Option size"};
    const long max[] = {10, 10, 25, 25, 10, 5, 125, 784, 10, 65};
    ASSERT_EQ(used.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(label[i]);
      EXPECT_EQ(At(3, 7 + i, 27), SizeRow(label[i], used[i], max[i]));
    }
  }

  std::string file_name_ = "/work/kbs/CAR_CHOI.KAV";
  bool chosen_ = false;
  StatusSources src_{*kb, arena, 123456, "/start/dir with blank/", file_name_, chosen_};
};

TEST_F(StatusReportTest, EmptyKnowledgeBase) {
  const int objects = store->ObjectsInUse();
  const std::int64_t size = store->VirtualSize();
  const std::int64_t free_before = static_cast<std::int64_t>(arena.FreeMemory());
  const std::string before = Rows1To24(screen_);
  const int depth = ui->cmds.StackDepth();
  ui->cmds.SetCmds({CmdChar});
  ui->cmds.SetShown({CmdHelp});
  std::int64_t contiguous = -1;
  actions.on_save = [&] { contiguous = static_cast<std::int64_t>(arena.LargestFree()); };
  Show("F2 Esc");

  // The box over rows 1 to 24, its title and frame in the highlight role.
  EXPECT_EQ(Cut(1, 1, 1), "\xC9");
  EXPECT_EQ(Cut(24, 80, 80), "\xBC");
  EXPECT_EQ(Cut(1, 33, 47), " Status Report ");
  EXPECT_EQ(Roles(1, 30, 50, {{Role::Highlight, 'h'}}), std::string(21, 'h'));

  EXPECT_EQ(At(3, 2, 16 + static_cast<int>(file_name_.size())), "KNOWLEDGE BASE  " + file_name_);
  EXPECT_EQ(RolesAt(3, 2, 18), std::string(15, 't') + "...");
  EXPECT_EQ(At(19, 3, 19), "In creation, saved ");
  EXPECT_EQ(At(3, 5, 27), "MEMORY USAGE    Used    Max");
  EXPECT_EQ(RolesAt(3, 5, 27), "tttttttttttt..tttttt.tttttt");
  EXPECT_EQ(At(41, 5, 11), "MEMORY SIZE");

  // One attribute, the root, with a vector slot in its one group.
  ExpectSizeTable({0, 0, 1, 0, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(RolesAt(3, 7, 27), std::string(27, '.'));

  EXPECT_EQ(FigureAt(6, "Heap size:", 123456), Figure("Heap size:", 123456));
  EXPECT_EQ(FigureAt(7, "Free:", free_before - kBoxArea), Figure("Free:", free_before - kBoxArea));
  ASSERT_GE(contiguous, 0);
  EXPECT_EQ(FigureAt(8, "Contiguous:", contiguous), Figure("Contiguous:", contiguous));

  EXPECT_EQ(At(41, 10, 14), "VIRTUAL MEMORY");
  EXPECT_EQ(RolesAt(41, 10, 14), std::string(14, 't'));
  EXPECT_EQ(FigureAt(11, "Objects:", objects + 1, false), Figure("Objects:", objects + 1, false));
  EXPECT_EQ(FigureAt(12, "Accessed:", 0, false), Figure("Accessed:", 0, false));
  EXPECT_EQ(FigureAt(13, "Total size:", size + kBoxArea), Figure("Total size:", size + kBoxArea));
  // No swap file: no rows for memory and disk.
  EXPECT_EQ(At(42, 14, 37), std::string(37, ' '));
  EXPECT_EQ(At(42, 15, 37), std::string(37, ' '));

  EXPECT_EQ(At(41, 17, 4), "DISK");
  EXPECT_EQ(At(42, 18, 22), "/start/dir with blank/");
  EXPECT_EQ(FigureAt(19, "Free:", std::int64_t{1} << 40), Figure("Free:", std::int64_t{1} << 40));

  // F4 is not offered inside it.
  EXPECT_EQ(Row(25).substr(0, 23), " F2-Save  ESC-Continue ");

  // Closed: the screen and the commands as they were.
  out_.Flush();
  EXPECT_EQ(Rows1To24(console_.Shown()), before);
  EXPECT_EQ(ui->windows.Depth(), 1);
  EXPECT_EQ(ui->cmds.StackDepth(), depth);
  EXPECT_TRUE(ui->cmds.Enabled() == CmdSet{CmdChar});
  EXPECT_TRUE(ui->cmds.Shown() == CmdSet{CmdHelp});
  EXPECT_EQ(ui->cmds.CurCmd(), CmdNone);
  EXPECT_EQ(store->ObjectsInUse(), objects);
}

TEST_F(StatusReportTest, LoadedKnowledgeBase) {
  ASSERT_TRUE(LoadKif(kCarKif));
  chosen_ = true;
  kb->modified = true;
  const int objects = store->ObjectsInUse();
  Show("Esc");
  EXPECT_EQ(At(19, 3, 10), "not saved ");
  EXPECT_EQ(RolesAt(19, 3, 9), "tttt.....");
  ExpectSizeTable({3, 2, 6, 5, 4, 2, 2, 6, 2, 8});
  // Five domains, two functions and two value vectors, the list ends and the box.
  EXPECT_EQ(objects, 2 + 5 + 2 + 2);
  EXPECT_EQ(FigureAt(11, "Objects:", objects + 1, false), Figure("Objects:", objects + 1, false));
}

TEST_F(StatusReportTest, F4InsideDoesNothingAndF2SavesAndDrawsAgain) {
  kb->modified = true;
  std::string before_save;
  actions.on_save = [&] {
    before_save = At(19, 2, 40) + "|" + At(19, 3, 25);
    file_name_ = "/work/kbs/SAVED.KAV";
    chosen_ = true;
    kb->modified = false;
  };
  Show("F4 F2 F4 Esc");
  EXPECT_EQ(actions.reports, 0);
  EXPECT_EQ(actions.saves, 1);
  EXPECT_EQ(before_save, "/work/kbs/CAR_CHOI.KAV                  |In creation, not saved   ");
  EXPECT_EQ(At(19, 2, 40) + "|" + At(19, 3, 25),
            "/work/kbs/SAVED.KAV                     |saved                    ");
}

TEST_F(StatusReportTest, FileNamesAreShownConverted) {
  file_name_ = "/work/caf\xc3\xa9/\xc5\xbdIGA.KAV";
  Show("Esc");
  EXPECT_EQ(At(19, 2, 20), "/work/caf\x82/?IGA.KAV ");
}

TEST_F(StatusReportTest, LeavingKeys) {
  struct Case {
    const char* keys;
    bool handed_on;
  };
  const Case cases[] = {{"Esc", false}, {"\\", false}, {"Ctrl-\\", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ui->cmds.SetCmds({CmdChar, CmdCtrlBackslash});
    Show(std::string("x Enter ") + c.keys);  // other keys do nothing
    EXPECT_EQ(ui->cmds.CurCmd(), CmdNone);
    EXPECT_EQ(ui->windows.Depth(), 1);
    ASSERT_EQ(ui->cmds.Queued(), c.handed_on ? 1 : 0);
    if (c.handed_on) {
      ui->cmds.GetCmd();
      EXPECT_EQ(ui->cmds.CurCmd(), CmdCtrlBackslash);
    }
    EXPECT_FALSE(console_.KeysLeft());
  }
}

// A store that swaps: the rows of memory in use and on disk.
class SwappingStatusTest : public StatusReportTest {
 protected:
  SwappingStatusTest() : StatusReportTest(24 * 1024) {}
};

TEST_F(SwappingStatusTest, InMemoryAndOnDisk) {
  for (int i = 0; i < 8; ++i) {
    void* a = nullptr;
    store->RelObj(store->CreObj(4000, &a));
  }
  ASSERT_TRUE(store->SwapFileCreated());
  std::int64_t in_memory = -1, total = -1;
  actions.on_save = [&] {
    in_memory = store->MemoryInUse();
    total = store->VirtualSize();
  };
  Show("F2 Esc");
  ASSERT_GT(total, in_memory);
  EXPECT_EQ(FigureAt(13, "Total size:", total), Figure("Total size:", total));
  EXPECT_EQ(FigureAt(14, "  In memory:", in_memory), Figure("  In memory:", in_memory));
  EXPECT_EQ(FigureAt(15, "  On disk:", total - in_memory), Figure("  On disk:", total - in_memory));
}

TEST_F(StatusReportTest, DuringTheStopAfterAnErrorNeitherStackIsUsedAndNothingIsSaved) {
  for (int i = 0; i < 14; ++i) ui->windows.NewWnd(1, 1, 10, 2, Role::Text);
  while (ui->cmds.StackDepth() < CommandQueue::kStackSize) ui->cmds.NewCmd();
  ui->cmds.SetCmds({CmdStatus, CmdAbort});
  ui->cmds.SetShown({CmdStatus, CmdAbort});
  EXPECT_NE(ErrTag([&] { errors.IntErr(false, "Test: Stop"); }), "");
  ASSERT_TRUE(errors.ErrorFlag());
  out_.Flush();
  const std::string before = Rows1To24(screen_);
  const WinState win = out_.GetWin();

  Show("F2 Esc");
  EXPECT_EQ(actions.saves, 0);
  EXPECT_EQ(Cut(1, 33, 47), " Status Report ");
  EXPECT_EQ(Row(25).substr(0, 14), " ESC-Continue ");

  EXPECT_EQ(Rows1To24(screen_), before);
  EXPECT_TRUE(out_.GetWin() == win);
  EXPECT_EQ(ui->windows.Depth(), 15);
  EXPECT_EQ(ui->cmds.StackDepth(), CommandQueue::kStackSize);
  EXPECT_TRUE(ui->cmds.Enabled() == (CmdSet{CmdStatus, CmdAbort}));
  EXPECT_TRUE(ui->cmds.Shown() == (CmdSet{CmdStatus, CmdAbort}));
}

}  // namespace
}  // namespace kav::tui
