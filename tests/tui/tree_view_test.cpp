// The tree view on small knowledge bases: layout in the three zooms, boxes by kind, the
// Detailed contents, and the attribute and position cursors with their moves. Text and
// colour roles are compared separately.
#include "tui/tree_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using model::kRoot;

// Car over Cost (Price, Upkeep) and Comfort (Seats, Ride): three levels, two groups. Upkeep
// is contiguous and Seats has no domain, so both functions of level 2 have a "?".
const char kCar[] =
    " KAV I1.5\r\n KKB Car\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNok\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Price\r\nL3\r\n DOM D-\r\nGlow\r\nNmid\r\nBhigh\r\n"
    " ATT Upkeep\r\nL3\r\n DOM C~ d3Nkg\r\n"
    " ATT Comfort\r\nL2\r\n DOM D+\r\nBpoor\r\nGfine\r\n"
    " ATT Seats\r\nL3\r\n"
    " ATT Ride\r\nL3\r\n DOM D+\r\nBhard\r\nGsoft\r\n"
    " GRP First\r\n"
    " FNC DI I1\r\nS4 d0.5 MC* ME* MD*\r\nR1 R2 r1:3 r1:3\r\n"
    " GRP Second\r\n";

std::string Kif(const std::string& atts) {
  return " KAV I1.5\r\n KKB T\r\n" + atts;
}
std::string Att(const std::string& name, int level) {
  return " ATT " + name + "\r\nL" + std::to_string(level) + "\r\n";
}

class TreeViewTest : public TuiTest {
 protected:
  void Start(const std::string& kif, int zoom = kNormal, int content = 0) {
    ASSERT_TRUE(LoadKif(kif));
    view.zoom = static_cast<std::uint8_t>(zoom);
    InitView(*kb, view, content);
    flag = 1;
    ui->cmds.SetCmds(GlobalCmds);
    ui->menus.BeginMenus(3);
    ui->menus.PlaceMenu(ui->menus.CreMenu(), 1, 1, 80);
  }
  int A(std::string_view name) const {
    for (int a = 1; a <= kb->max_att; ++a)
      if (!kb->A(a).free && kb->A(a).text.Name() == name) return a;
    ADD_FAILURE() << "no attribute " << name;
    return 0;
  }
  std::string Name(int a) const { return kb->A(a).text.Name(); }
  // The attribute cursor on the keys; the screen shown before the last key stays readable.
  void Src(std::string_view keys, bool subtree = false) {
    Keys(keys);
    viewer.SelectSrc(view, flag, subtree);
  }
  void Dst(std::string_view keys, bool atts) {
    Keys(keys);
    viewer.SelectDst(view, atts);
  }
  void Draw() {
    viewer.DrawTree(view);
    out.Flush();
  }
  TreePos Gap(std::string_view owner, int k) const {
    const int a = A(owner);
    return {static_cast<std::int16_t>(a), static_cast<std::int16_t>(k),
            static_cast<std::int16_t>(kb->A(a).level + 1)};
  }
  std::string TreeText() const {
    std::string s;
    for (int y = 4; y <= 23; ++y) s += Row(y) + "\n";
    return s;
  }
  std::string Marks(int y, int x1, int x2) const {
    return Roles(y, x1, x2, {{Role::Text, '.'}, {Role::Highlight, 'h'}});
  }

  TreeViewer viewer{*ui, *kb};
  TreeView view;
  int flag = 1;
};

// A row of 80 characters: the text, in UTF-8, then blanks.
std::string Pad(std::string s) {
  int chars = 0;
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  return s + std::string(static_cast<std::size_t>(std::max(80 - chars, 0)), ' ');
}

TEST_F(TreeViewTest, NormalZoomFramesByKindWithJunctionsAndConnectors) {
  Start(kCar);
  Src("Esc");
  const std::vector<std::string> rows = {
      Pad("                                      ╔═══╗"),
      Pad("                                      ║Car║"),
      Pad("                                      ╚═╤═╝"),
      Pad("                               ┌────────┴──────┐"),
      Pad("                               │               │"),
      Pad("                             ╔═╧══╗        ╔═══╧═══╗"),
      Pad("                             ║Cost║        ║Comfort║"),
      Pad("                             ╚═╤══╝        ╚═══╤═══╝"),
      Pad("                           ┌───┴───┐        ┌──┴───┐"),
      Pad("                           │       │        │      │"),
      Pad("                        ┌──┴──┐ ┌──┴───┐ ┌──┴──┐ ┌─┴──┐"),
      Pad("                        │Price│ │Upkeep│ │Seats│ │Ride│"),
      Pad("                        └─────┘ └──────┘ └─────┘ └────┘"),
  };
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) EXPECT_EQ(Row(4 + i), rows[i]) << 4 + i;
  for (int y = 17; y <= 23; ++y) EXPECT_EQ(Row(y), Pad("")) << y;  // the fourth band is empty
  // The cursor's name in role 5, frames and connectors in role 3.
  EXPECT_EQ(Marks(5, 39, 43), ".hhh.");
  EXPECT_EQ(Marks(10, 30, 35), "......");
}

TEST_F(TreeViewTest, GlobalZoomNamesOnlyAndTheFullNameUnderTheCursor) {
  Start(kCar, kGlobal);
  out.Window(2, 4, 79, 23);  // the screen's own window is left as it was
  const WinState win = out.GetWin();
  Src("Down Left Esc");
  EXPECT_EQ(out.GetWin(), win);
  EXPECT_EQ(Row(4), Pad("                                       Car"));
  EXPECT_EQ(Row(5), Pad("                                 ┌──────┴────┐"));
  EXPECT_EQ(Row(7), Pad("                              ┌──┴──┐      ┌─┴──┐"));
  EXPECT_EQ(Row(8), Pad("                            Price Upkeep Seats Ride"));
  // On Cost: a window of a blank and the name in role 5 over its place.
  EXPECT_EQ(Row(6), Pad("                                Cost      Comfort"));
  EXPECT_EQ(Marks(6, 31, 37), ".hhhhh.");
  EXPECT_EQ(Name(view.cursor.att), "Cost");
}

TEST_F(TreeViewTest, DetailedZoomShowsDomainsFunctionsAndRuleCounts) {
  Start(kCar, kDetailed);
  Src("Esc");
  EXPECT_EQ(Row(4), Pad("                 ╔═══════════════════════════════════════════╗"));
  EXPECT_EQ(Row(7), Pad("                 ║ Domain:      bad,ok,good                  ║"));
  EXPECT_EQ(Row(8), Pad("                 ╟─Functions────Rules──Def──Det──────────────╢"));
  // Group 1 has a function of 4 rules, 2 of them entered, determined to 50%.
  EXPECT_EQ(Row(9), Pad("                 ║ First            4  50%  50%              ║"));
  EXPECT_EQ(Row(10), Pad("                 ║ Second       <undefined>                  ║"));
  EXPECT_EQ(Row(12), Pad("                 ╚4════════════════════╤═════════════════════╝"));
  // Level 2: no "Domain:" label, no group names; a "?" for an undefined or contiguous
  // argument.
  EXPECT_EQ(Row(17), Pad("                ║ high,low            ║ ║ poor,fine           ║"));
  EXPECT_EQ(Row(18), Pad("                ╟─Rules──Def──Det─────╢ ╟─Rules──Def──Det─────╢"));
  EXPECT_EQ(Row(22), Pad("                ╚3?════════╤══════════╝ ╚2?════════╤══════════╝"));
  EXPECT_EQ(Roles(7, 33, 44, {{Role::Text, 't'}, {Role::Good, 'g'}, {Role::Bad, 'b'}}),
            "bbbttttggggt");
  EXPECT_EQ(Marks(5, 38, 42), ".hhh.");
}

TEST_F(TreeViewTest, DetailedOptionValuesOfTheCurrentGroup) {
  Start(Kif(Att("Top", 1) + " DOM D+\r\nBlow\r\nGhigh\r\n" + Att("Leaf", 2) +
            " DOM D+\r\nBno\r\nGyes\r\n GRP One\r\n GRP Two\r\n OPT Alpha\r\n"
            " VAL G1 I1\r\nV1=0.5 V2\r\n VAL G2 I1\r\nV2\r\n VAL G1 I2\r\nV2\r\n OPT Beta\r\n"),
        kDetailed, 1);
  Src("Esc");
  EXPECT_EQ(Row(7), Pad("                 ╟─Options──────Group: One───────────────────╢"));
  EXPECT_EQ(Row(8), Pad("                 ║ Alpha        low/0.50,high                ║"));
  EXPECT_EQ(Row(9), Pad("                 ║ Beta         *                            ║"));
  EXPECT_EQ(Row(17), Pad("                            ├─────────────────────┤"));
  EXPECT_EQ(Row(18), Pad("                            │ yes                 │"));
  view.group = 1;
  viewer.DrawRows(view);
  out.Flush();
  EXPECT_EQ(Row(7), Pad("                 ╟─Options──────Group: Two───────────────────╢"));
  EXPECT_EQ(Row(8), Pad("                 ║ Alpha        high                         ║"));
  EXPECT_EQ(Row(18),
            Pad("                            │ yes                 │"));  // basic: its one value
}

TEST_F(TreeViewTest, ChainsShowTheirTrianglesAndNames) {
  // Src is the source of Mid, Mid of End: 31 under the source, 16 on a chain that is a
  // source itself, 30 on the chain's last attribute.
  Start(Kif(Att("Top", 1) + Att("Src", 2) + " DOM D+\r\nBa\r\nGb\r\n" + Att("Mid", 2) + "C2\r\n" +
            Att("End", 2) + "C3\r\n"),
        kDetailed);
  Src("Esc");
  const int src = viewer.Layout().Centre(A("Src")), mid = viewer.Layout().Centre(A("Mid")),
            end = viewer.Layout().Centre(A("End"));
  EXPECT_EQ(Cut(16, src, src + 3), "\x1FMid");
  EXPECT_EQ(Cut(16, mid - 3, mid + 3),
            "Src\x10"
            "End");
  EXPECT_EQ(Cut(16, end - 3, end), "Mid\x1E");
  // A chain's frame has single top and bottom and double sides.
  EXPECT_EQ(Cut(15, viewer.Layout().BoxLeft(A("End")), viewer.Layout().BoxLeft(A("End"))), "\xBA");
  EXPECT_EQ(Cut(14, viewer.Layout().BoxLeft(A("End")), viewer.Layout().BoxLeft(A("End"))), "\xD6");
}

TEST_F(TreeViewTest, TrimAndExtendKeepTheCursorShown) {
  struct Case {
    const char* keys;
    int shown, top_level;
  };
  const Case cases[] = {
      {"Esc", 4, 1},
      {"Down Down - - Esc", 3, 1},  // on level 3 the second Trim does nothing
      {"- - - - Esc", 1, 1},        // on level 1 each Trim removes a level
      {"- - + + + + + Esc", 4, 1},  // never beyond the level limit
      {"Down Down - - - PgDn Esc", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(kCar);
    Src(c.keys);
    EXPECT_EQ(view.levels_shown, c.shown);
    EXPECT_EQ(view.top_level, c.top_level);
  }
}

TEST_F(TreeViewTest, GlobalUnitWidthWidensANarrowForest) {
  // Three trees of three leaves: 3 x 5 + 2 x 3 = 21 columns at unit 1, so a unit of
  // 78 div 21 = 3: leaves show three letters, parents what their spans allow.
  std::string kif;
  for (const char* t : {"Alpha", "Bravo", "Charlie"}) {
    kif += Att(t, 1);
    for (int i = 1; i <= 3; ++i) kif += Att(std::string(t) + std::to_string(i), 2);
  }
  Start(Kif(kif), kGlobal);
  Draw();
  EXPECT_EQ(viewer.Layout().Unit(), 3);
  EXPECT_EQ(Row(4), Pad("                                     Alpha         Bravo        Charlie"));
  EXPECT_EQ(Row(6),
            Pad("                                  Alp Alp Alp   Bra Bra Bra   Cha Cha Cha"));
}

TEST_F(TreeViewTest, AWideParentHasItsLowerLevelsCentredUnderIt) {
  Start(Kif(Att("AVeryWideParentName", 1) + Att("A", 2) + Att("B", 2)));
  Draw();
  const TreeLayout& l = viewer.Layout();
  EXPECT_EQ(l.Centre(A("AVeryWideParentName")), (l.Centre(A("A")) + l.Centre(A("B"))) / 2);
  EXPECT_EQ(Row(5), Pad("                             ║AVeryWideParentName║"));
  EXPECT_EQ(Row(10), Pad("                                    │A│ │B│"));
}

TEST_F(TreeViewTest, AttributeCursorMoves) {
  // P over A, B, C and D, which has four lower levels: P is centred over its visible lower
  // levels, nearer to C than to the middle one.
  std::string kif = Att("P", 1) + Att("A", 2) + Att("B", 2) + Att("C", 2) + Att("D", 2);
  for (int i = 1; i <= 4; ++i) kif += Att("d" + std::to_string(i), 3);
  kif += Att("Q", 1) + Att("q", 2);
  struct Case {
    const char* keys;
    const char* cursor;
    int cmd;
  };
  const Case cases[] = {
      {"Down Esc", "C", CmdCancel},
      {"Right Right Esc", "Q", CmdCancel},       // Right on the last attribute stays
      {"Down Right Right Esc", "q", CmdCancel},  // across trees
      {"Down Ctrl-Left Esc", "A", CmdCancel},
      {"Down Right Down Up Enter", "D", CmdSelect},
      {"Down Right Down Home Esc", "P", CmdCancel},
      {"Down Right Down Up Up Up Esc", "P", CmdCancel},
      {"Right Down Ctrl-Left Esc", "D", CmdCancel},        // into the neighbouring subtree
      {"Down Right Down Ctrl-Left Esc", "d1", CmdCancel},  // the level ends first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(Kif(kif));
    Src(c.keys);
    EXPECT_EQ(ui->cmds.CurCmd(), c.cmd);
    EXPECT_EQ(Name(view.cursor.att), c.cursor);
    EXPECT_EQ(view.cursor.level, kb->A(view.cursor.att).level);
  }
}

TEST_F(TreeViewTest, SubtreeModeArrowsOnTheBorders) {
  Start(kCar);
  Src("Esc", true);  // flag 1: the attribute with its subtree
  EXPECT_EQ(Cut(4, 39, 43), "\xC9\x19\x19\x19\xBB");
  EXPECT_EQ(Marks(4, 39, 43), ".hhh.");
  Src("Down Esc", true);  // flag 0: only what lies below
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Cut(4, 39, 43), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Cut(6, 39, 43), "\xC8\x19\x19\x19\xBC");
  Src("Down Esc", true);  // down to the nearest lower level, flag 1 again
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Name(view.cursor.att), "Comfort");
  Src("Up Esc", true);  // up to the parent with flag 0
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(Name(view.cursor.att), "Car");
  EXPECT_EQ(Cut(9, 44, 52), "\xC9\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xBB");  // its border is back
}

TEST_F(TreeViewTest, GlobalSubtreeMarks) {
  Start(kCar, kGlobal);
  Src("Esc", true);  // flag 1: a down triangle at the box's right on the name row
  const TreeLayout& l = viewer.Layout();
  const int car = A("Car");
  EXPECT_EQ(Cut(4, l.BoxRight(car), l.BoxRight(car)), "\x1F");
  Src("Down Esc", true);  // flag 0: a down arrow below the centre
  EXPECT_EQ(Cut(5, l.Centre(car), l.Centre(car)), "\x19");
  EXPECT_EQ(Cut(4, l.BoxLeft(car), l.BoxRight(car)), "Car");
  Src("Up Esc", true);  // back to flag 1: the connector is whole again
  EXPECT_EQ(Cut(5, l.Centre(car), l.Centre(car)), "\xC1");
  // A basic attribute has no lower levels to choose.
  Start(kCar, kGlobal);
  Src("Down Down Down Down Down Esc", true);  // the fifth Down is on a basic attribute
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(kb->A(view.cursor.att).level, 3);
}

TEST_F(TreeViewTest, ACursorMoveRewritesOnlyTheOldAndTheNewCursor) {
  Start(kCar);
  Src("Down Esc");
  const std::string text = console.Shown().DumpText();
  const RolePlane before = out.ShownRoles();
  Src("Left Esc");
  EXPECT_EQ(Name(view.cursor.att), "Cost");
  EXPECT_EQ(console.Shown().DumpText(), text);
  std::vector<std::pair<int, int>> changed;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      if (before[(y - 1) * 80 + x - 1] != out.ShownRoles()[(y - 1) * 80 + x - 1])
        changed.emplace_back(x, y);
  std::vector<std::pair<int, int>> names;
  for (int x = 31; x <= 34; ++x) names.emplace_back(x, 10);  // Cost
  for (int x = 45; x <= 51; ++x) names.emplace_back(x, 10);  // Comfort
  EXPECT_EQ(changed, names);
}

TEST_F(TreeViewTest, ScrollingToATreeFarRight) {
  // Six trees of three leaves, each 50 columns wide in Normal mode.
  std::string kif;
  for (int t = 1; t <= 6; ++t) {
    kif += Att("Tree" + std::to_string(t), 1);
    for (int i = 1; i <= 3; ++i)
      kif += Att("LeafLeafLeaf" + std::to_string(t) + std::to_string(i), 2);
  }
  Start(Kif(kif));
  Src("Right Right Right Right Right Esc");
  EXPECT_EQ(Name(view.cursor.att), "Tree6");
  // The top centred, its hidden left neighbour as an edge box at column 2.
  EXPECT_EQ(Row(5), Pad(" ║Tree5║                            ║Tree6║"));
  EXPECT_EQ(viewer.Layout().Centre(A("Tree5")), -5);
  EXPECT_EQ(viewer.Layout().Centre(A("Tree6")), 40);

  // One tree wider than the screen: the cursor's box and the widest box above it stay in
  // sight, the top is no longer centred.
  kif = Att("Wide", 1);
  for (int i = 0; i < 10; ++i) kif += Att("Lower" + std::to_string(i) + "abc", 2);
  Start(Kif(kif));
  Src("Down Right Right Right Right Right Esc");
  EXPECT_EQ(Name(view.cursor.att), "Lower9abc");
  const TreeLayout& l = viewer.Layout();
  EXPECT_EQ(l.BoxRight(A("Lower9abc")), 78);
  // The hidden first lower-level attribute: the connector runs to the area's left edge.
  EXPECT_EQ(Cut(7, 1, 3), " \xC4\xC4");
  EXPECT_TRUE(l.Visible(A("Wide")));
  EXPECT_FALSE(l.Visible(A("Lower0abc")));
  EXPECT_NE(l.Centre(A("Wide")), 40);
}

TEST_F(TreeViewTest, PositionCursorMovesAndAnchors) {
  struct Case {
    TreePos start;
    const char* keys;
    bool atts;
    TreePos want;
  };
  const auto gap = [&](const char* a, int k) {
    return a == nullptr ? TreePos{kRoot, static_cast<std::int16_t>(k), 1} : Gap(a, k);
  };
  const auto att = [&](const char* a) {
    return TreePos{static_cast<std::int16_t>(A(a)), 0, kb->A(A(a)).level};
  };
  Start(kCar);
  const Case cases[] = {
      {gap("Comfort", 1), "Left Esc", true, gap("Cost", 3)},  // first gap: previous owner's last
      {gap("Cost", 1), "Right Esc", true, att("Price")},      // onto a basic attribute
      {gap("Cost", 1), "Right Esc", false, gap("Cost", 2)},
      {att("Price"), "Right Esc", true, gap("Cost", 2)},
      {gap("Cost", 3), "Right Esc", true, gap("Comfort", 1)},
      {gap("Cost", 2), "Left Left Esc", true, gap("Cost", 1)},
      {att("Seats"), "Up Esc", true, gap("Car", 3)},  // the gap after the parent
      {gap("Price", 1), "Up Esc", true, att("Price")},
      {gap("Price", 1), "Up Esc", false, gap("Cost", 2)},
      {gap("Car", 2), "Down Esc", false, gap("Cost", 2)},  // Cost's gap nearest its centre
      {att("Ride"), "Down Esc", true, gap("Ride", 1)},
      {gap("Cost", 2), "Ctrl-Right Esc", true, gap("Comfort", 1)},
      {gap("Cost", 2), "Ctrl-Left Esc", true, gap("Cost", 1)},
      {att("Upkeep"), "Home Esc", true, gap(nullptr, 2)},  // after the tree's top
      {att("Car"), "Esc", true, gap(nullptr, 2)},          // aggregate: the gap after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start.att << "/" << c.start.gap << " " << c.keys);
    Start(kCar);
    view.cursor = c.start;
    Dst(c.keys, c.atts);
    EXPECT_EQ(view.cursor, c.want)
        << view.cursor.att << "/" << view.cursor.gap << "/" << view.cursor.level;
  }
}

// A press on a box moves either cursor to its attribute in every zoom; a double click selects
// it. The cells that count are the box's frame and inside, or in Global zoom the name.
TEST_F(TreeViewTest, PressesOnBoxesMoveTheCursors) {
  const TreeLayout& l = viewer.Layout();
  auto click = [](int x, int y, std::string_view what = "Click") {
    return std::string(what) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  };
  for (int zoom : {kGlobal, kNormal, kDetailed}) {
    SCOPED_TRACE(zoom);
    Start(kCar, zoom);
    Draw();
    for (const char* name : {"Car", "Cost", "Upkeep", "Comfort", "Ride"}) {
      SCOPED_TRACE(name);
      const int a = A(name), level = kb->A(a).level;
      if (level > LastLevel(view)) {
        EXPECT_FALSE(l.Visible(a));
        continue;
      }
      const int row = BandRow(view, level);
      const int top = zoom == kGlobal ? row : row - 1;
      const int bottom = zoom == kGlobal ? row : zoom == kNormal ? row + 1 : row + 7;
      EXPECT_EQ(viewer.AttAt(view, l.BoxLeft(a), top), a);
      EXPECT_EQ(viewer.AttAt(view, l.BoxRight(a), bottom), a);
      EXPECT_NE(viewer.AttAt(view, l.BoxLeft(a), bottom + 1), a);
      EXPECT_NE(viewer.AttAt(view, l.BoxRight(a) + 1, row), a);
      // From the first tree's top, a press there and Esc; a double click and Enter's choice.
      view.cursor = {static_cast<std::int16_t>(A("Car")), 0, 1};
      Src(click(l.BoxRight(a), row) + " Esc");
      EXPECT_EQ(Name(view.cursor.att), name);
      EXPECT_EQ(view.cursor.level, level);
      EXPECT_EQ(ui->cmds.CurCmd(), CmdCancel);
      view.cursor = {static_cast<std::int16_t>(A("Car")), 0, 1};
      Src(click(l.BoxLeft(a), top, "DoubleClick"));
      EXPECT_EQ(Name(view.cursor.att), name);
      EXPECT_EQ(ui->cmds.CurCmd(), CmdSelect);
      while (console_.KeysLeft()) console_.ReadKey();  // the last release
    }
    // A press on no box leaves the cursor.
    view.cursor = {static_cast<std::int16_t>(A("Comfort")), 0, 2};
    Src("Click(40,23) Click(1,4) Esc");
    EXPECT_EQ(Name(view.cursor.att), "Comfort");
  }

  // The position cursor stands on a basic attribute where it may, else in the gap after the
  // box pressed.
  Start(kCar);
  Draw();
  const int upkeep = A("Upkeep"), comfort = A("Comfort");
  const std::string on_upkeep = click(l.Centre(upkeep), BandRow(view, 3)) + " Esc";
  const std::string on_comfort = click(l.Centre(comfort), BandRow(view, 2)) + " Esc";
  Dst(on_upkeep, true);
  EXPECT_EQ(view.cursor, (TreePos{static_cast<std::int16_t>(upkeep), 0, 3}));
  Dst(on_upkeep, false);
  EXPECT_EQ(view.cursor, Gap("Cost", 3));
  Dst(on_comfort, true);
  EXPECT_EQ(view.cursor, Gap("Car", 3));
}

TEST_F(TreeViewTest, ThePositionCursorScrollsWithItsAnchor) {
  std::string kif = Att("Wide", 1);
  for (int i = 0; i < 10; ++i) kif += Att("Lower" + std::to_string(i) + "abc", 2);
  Start(Kif(kif));
  const TreeLayout& l = viewer.Layout();
  view.cursor = Gap("Wide", 1);
  Dst("Esc", false);
  EXPECT_TRUE(l.Visible(A("Lower0abc")));
  EXPECT_FALSE(l.Visible(A("Lower9abc")));
  // Going right, a gap stands on the attribute after it: the view follows it to the right.
  Dst("Right Right Right Right Right Right Right Right Esc", false);
  EXPECT_EQ(view.cursor, Gap("Wide", 9));
  EXPECT_TRUE(l.Visible(A("Lower8abc")));
  EXPECT_FALSE(l.Visible(A("Lower0abc")));
  // Going left, on the attribute before it: one step left of a visible pair moves nothing.
  const int centre = l.Centre(A("Wide"));
  Dst("Left Esc", false);
  EXPECT_EQ(view.cursor, Gap("Wide", 8));
  EXPECT_EQ(l.Centre(A("Wide")), centre);
  Dst("Left Left Left Left Left Left Left Esc", false);
  EXPECT_EQ(view.cursor, Gap("Wide", 1));
  EXPECT_TRUE(l.Visible(A("Lower0abc")));
  EXPECT_EQ(Marks(10, l.BoxLeft(A("Lower0abc")), l.BoxLeft(A("Lower0abc")) + 1), "h.");
}

TEST_F(TreeViewTest, GapDisplays) {
  Start(kCar);
  struct Case {
    const char* owner;
    int gap, y, x1, x2;
    std::string text, marks;
  };
  const Case cases[] = {
      {"Cost", 1, 15, 25, 26, "\x1BP", "h."},         // left arrow on Price's left border
      {"Cost", 2, 15, 31, 34, "\xB3 \xB3U", ".h.."},  // a blank midway
      {"Cost", 3, 15, 39, 40, "p\x1A", ".h"},         // right arrow on Upkeep's right border
      {"Price", 1, 20, 27, 29, "   ", ".h."},         // under a basic attribute, at its centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owner << " " << c.gap);
    view.cursor = Gap(c.owner, c.gap);
    Dst("Esc", false);
    EXPECT_EQ(Cut(c.y, c.x1, c.x2), c.text);
    EXPECT_EQ(Marks(c.y, c.x1, c.x2), c.marks);
  }
}

TEST_F(TreeViewTest, GapAtNamesTheGapsBesideTheCursor) {
  Start(kCar);
  view.cursor = {static_cast<std::int16_t>(A("Upkeep")), 0, 3};
  EXPECT_EQ(GapAt(*kb, view, 1), Gap("Cost", 2));
  EXPECT_EQ(GapAt(*kb, view, 3), Gap("Cost", 3));
  view.cursor = {kRoot, 0, 0};
  EXPECT_EQ(ErrTag([&] { GapAt(*kb, view, 1); }), "GapAt: Invalid att");
}

TEST_F(TreeViewTest, SelectionsOnAnEmptyKnowledgeBaseAreInternalErrors) {
  InitView(*kb, view, 0);
  EXPECT_EQ(view.cursor, (TreePos{kRoot, 0, 0}));
  EXPECT_EQ(ErrTag([&] { viewer.SelectSrc(view, flag, false); }), "SelectSrc:Empty tree");
  EXPECT_EQ(ErrTag([&] { viewer.SelectDst(view, false); }), "SelectDst:Empty tree");
}

TEST_F(TreeViewTest, ScrollViewOverFiveGroups) {
  std::string kif = kCar;
  for (const char* g : {" GRP Third\r\n", " GRP Fourth\r\n", " GRP Fifth\r\n"}) kif += g;
  Start(kif);
  struct Case {
    const char* keys;
    int first_row;
    std::string first_group;
  };
  const Case cases[] = {
      {"Enter", 0, "First"},          {"Down Enter", 1, "Second"},
      {"End Enter", 2, "Third"},      {"End Down Enter", 2, "Third"},
      {"PgDn Up Enter", 1, "Second"}, {"Down Esc", 0, "First"},  // Esc puts the rows back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(kif);
    Keys(c.keys);
    viewer.ScrollView(view, 0, kb->grp_count);
    EXPECT_EQ(view.zoom, kDetailed);
    EXPECT_EQ(view.first_row, c.first_row);
    EXPECT_EQ(ui->cmds.CurCmd(), 0);
    viewer.DrawRows(view);
    out.Flush();
    EXPECT_EQ(Cut(9, 20, 31), c.first_group + std::string(12 - c.first_group.size(), ' '));
  }
  Start(kif);
  Keys("Down End Enter");
  viewer.ScrollView(view, 0, kb->grp_count);
  // Before Enter: groups 3 to 5 on the rows and the prompt on row 1.
  EXPECT_EQ(Cut(9, 20, 25), "Third ");
  EXPECT_EQ(Cut(11, 20, 25), "Fifth ");
  EXPECT_EQ(Row(1).substr(0, 48), " Use arrows to scroll groups; <Enter> when done ");
}

TEST_F(TreeViewTest, ScrollViewOverOptionsAndGroups) {
  std::string kif = Kif(Att("Top", 1) + " DOM D+\r\nBlow\r\nGhigh\r\n" + Att("Leaf", 2) +
                        " GRP One\r\n GRP Two\r\n");
  for (int o = 1; o <= 6; ++o) kif += " OPT Option" + std::to_string(o) + "\r\n";
  Start(kif, kNormal, 1);
  Keys("Right Down End Enter");
  viewer.ScrollView(view, kb->grp_count, kb->opt_count);
  EXPECT_EQ(view.group, 1);
  EXPECT_EQ(view.first_row, 2);  // the last four of six options
  EXPECT_EQ(Cut(1, 2, 47), "Scroll: \x12 options; \x1D groups; <Enter> when done");
  EXPECT_EQ(Cut(7, 33, 42), "Group: Two");
  EXPECT_EQ(Cut(8, 20, 26), "Option3");
  EXPECT_EQ(Cut(11, 20, 26), "Option6");
  Start(kif, kNormal, 1);
  Keys("Right Right Left Left Left PgDn Home Enter");
  viewer.ScrollView(view, kb->grp_count, kb->opt_count);
  EXPECT_EQ(view.group, 0);
  EXPECT_EQ(view.first_row, 0);
}

TEST_F(TreeViewTest, ZoomKeysChangeTheModeAndTheLevelsShown) {
  struct Case {
    const char* keys;
    int zoom, shown;
  };
  const Case cases[] = {
      {"F8 Esc", kDetailed, 2},     {"F8 F8 Esc", kDetailed, 2}, {"F6 Esc", kGlobal, 9},
      {"F6 F6 F8 Esc", kNormal, 4}, {"- F6 Esc", kGlobal, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(kCar);
    Src(c.keys);
    EXPECT_EQ(view.zoom, c.zoom);
    EXPECT_EQ(view.levels_shown, c.shown);
    EXPECT_EQ(view.level_limit, c.shown);
  }
  // Down to level 3, then Detailed: two levels from the top level that keeps the cursor.
  Start(kCar);
  Src("Down Down F8 Esc");
  EXPECT_EQ(view.top_level, 2);
  EXPECT_EQ(Name(view.top), "Comfort");
  EXPECT_EQ(Cut(5, 37, 43), "Comfort");  // the top's wide box, its name centred
}

}  // namespace
}  // namespace kav::tui
