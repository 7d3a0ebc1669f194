// The knowledge base screen as a user meets it: an empty knowledge base, inserting, copying,
// moving and deleting subtrees with their checks, the re-anchored cursor, the menus and the
// ways back to the main screen.
#include "screens/knowledge_base_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/att_context.h"
#include "tests/screens/tree_screens_fixture.h"

namespace kav::screens {
namespace {

using tui::Role;

// Car over Cost (Price, Upkeep) and Comfort (Seats, Ride); Fuel is a second tree. Price has
// three values in decreasing order, Cost, Upkeep, Ride and Fuel two in increasing order,
// Seats has no domain. One option.
const char kCar[] =
    " KAV I1.5\r\n KKB Car\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNok\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Price\r\nL3\r\n DOM D-\r\nGlow\r\nNmid\r\nBhigh\r\n"
    " ATT Upkeep\r\nL3\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Comfort\r\nL2\r\n DOM D+\r\nBpoor\r\nGfine\r\n"
    " ATT Seats\r\nL3\r\n"
    " ATT Ride\r\nL3\r\n DOM D+\r\nBhard\r\nGsoft\r\n"
    " ATT Fuel\r\nL1\r\n DOM D+\r\nBmuch\r\nGlittle\r\n"
    " GRP First\r\n"
    " OPT Alpha\r\n";

constexpr char kWhole[] = "(Car(Cost(Price,Upkeep),Comfort(Seats,Ride)),Fuel)";

class KnowledgeBaseScreenTest : public TreeScreensTest {
 protected:
  int Cursor() const { return kbs_.View().cursor.att; }
};

TEST_F(KnowledgeBaseScreenTest, EmptyKnowledgeBaseOpensTheMenusInsertAsksOnlyTheName) {
  // The bar is active at once; Edit, Copy beeps and stays in the menu; Insert then asks only
  // for the name and makes the first tree's top attribute.
  const auto shown = Steps({kIn, "e c", "i 'top' Enter"});
  EXPECT_EQ(Beeps(), 1);
  EXPECT_TRUE(Has(shown[1], "Copy      Alt-C")) << shown[1];
  EXPECT_EQ(Trees(), "(TOP)");
  EXPECT_EQ(Cursor(), A("TOP"));
  EXPECT_TRUE(kb->modified);
  // The cursor stands on the new attribute.
  const int x = static_cast<int>(Cut(5, 1, 80).find("TOP")) + 1;
  ASSERT_GT(x, 0) << Text();
  EXPECT_EQ(Roles(5, x - 1, x + 3, {{Role::Highlight, 'h'}, {Role::Text, '.'}}), ".hhh.");
}

TEST_F(KnowledgeBaseScreenTest, EscClosingTheBarOfAnEmptyKnowledgeBaseLeaves) {
  // Esc in a pull-down closes only that; on the bar it leaves for the main screen.
  const auto shown = Steps({kIn, "e Esc", "Esc"});
  EXPECT_TRUE(Has(shown[1], " KNOWLEDGE BASE ")) << shown[1];
  EXPECT_TRUE(Has(shown[2], " Main Screen ")) << shown[2];
  EXPECT_EQ(Trees(), "");
}

TEST_F(KnowledgeBaseScreenTest, EveryMenuEntryButInsertBeepsOnAnEmptyKnowledgeBase) {
  // Edit: Edit, Copy, Move, Delete; View: Out, In, Trim, Extend; each goes back to the menus.
  // F5, Del and Alt-C handed back by the menus beep as well.
  // (Esc on the bar itself would leave the screen.)
  Steps({kIn, "e e c m d Esc v z o i Esc t t e Esc Esc", "F5 Del Alt-C", kOut});
  EXPECT_EQ(Beeps(), 11);
  EXPECT_EQ(Trees(), "");
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, DeletingTheOnlyAttributeClearsTheTreeAndRunsTheMenus) {
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB One\r\n ATT Solo\r\nL1\r\n"));
  // Delete, Enter on Solo with its subtree, Y in the verify box; the next loop runs the
  // menus: Q chooses Quit, back to the main screen.
  const auto shown = Steps({kIn, "Alt-D Enter Y", "q"});
  EXPECT_EQ(Trees(), "");
  for (int y = 4; y <= 23; ++y)
    EXPECT_EQ(RowOf(shown[1], y), "\u2502" + std::string(78, ' ') + "\u2502") << y;
  EXPECT_TRUE(Has(shown[1], "  Edit   Groups   View   Report   Quit")) << shown[1];
  EXPECT_EQ(session_.prev, ScreenId::KnowledgeBase);
  EXPECT_NE(Row(15).find("0 attributes"), std::string::npos) << Text();
}

TEST_F(KnowledgeBaseScreenTest, InsertIntoAGapNamesTheNewAttributeInThePrompt) {
  ASSERT_TRUE(LoadKif(kCar));
  // F7, the name, then the position cursor starts after Car: Enter puts it between the trees.
  const auto shown = Steps({kIn, "F7 'wheels' Enter", "Enter", kOut});
  EXPECT_TRUE(Has(shown[1], " Select position of new attribute WHEELS ")) << shown[1];
  EXPECT_EQ(Trees(), "(Car(Cost(Price,Upkeep),Comfort(Seats,Ride)),WHEELS,Fuel)");
  EXPECT_EQ(Cursor(), A("WHEELS"));
  EXPECT_EQ(kbs_.View().top, A("WHEELS"));
  EXPECT_EQ(kbs_.View().top_level, 1);
  // The bar is back on row 1.
  EXPECT_EQ(shown[2].substr(0, 20), "  Edit   Groups   Vi");
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, EscInTheNameBoxOrThePositionChangesNothing) {
  ASSERT_TRUE(LoadKif(kCar));
  // A double click off the boxes chooses no position either.
  Steps({kIn, "Right F7 'x' Esc Alt-I 'x' Enter Esc Alt-A 'x' Enter Right DoubleClick(2,23) Esc",
         kOut});
  EXPECT_EQ(Trees(), kWhole);
  EXPECT_EQ(Cursor(), A("Fuel"));
  EXPECT_FALSE(kb->modified);
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, CopyOntoABasicAttributeOfAnotherDomainIsRefused) {
  ASSERT_TRUE(LoadKif(kCar));
  // Copy Upkeep (two values, increasing) onto Price (three values, decreasing): from Car,
  // Down to level 2, Left to Cost, Down to level 3, Right to Upkeep.
  const auto shown =
      Steps({kIn, "Alt-C Down Left Down Right Enter", "Left Left Enter", "Esc", kOut});
  EXPECT_TRUE(Has(shown[1], " Copying subtree Upkeep: Select destination")) << shown[1];
  EXPECT_TRUE(Has(shown[2], "Incompatible domains")) << shown[2];
  EXPECT_EQ(Trees(), kWhole);
  EXPECT_FALSE(kb->modified);
}

TEST_F(KnowledgeBaseScreenTest, CopyOntoABasicAttributeReplacesItAndTheCursorIsOnTheCopy) {
  ASSERT_TRUE(LoadKif(kCar));
  // Copy Ride onto Upkeep (the same domain shape). The destination cursor starts on Ride;
  // Left: the gap before it, Seats, the gap before Seats, the gap after Upkeep, Upkeep. The
  // verify box announces Upkeep changed.
  const auto shown =
      Steps({kIn, "Alt-C Down Right Down Right Enter Left Left Left Left Left Enter", "Y", kOut});
  EXPECT_TRUE(Has(shown[1], "change  1 attribute")) << shown[1];
  EXPECT_EQ(Trees(), "(Car(Cost(Price,Ride),Comfort(Seats,Ride)),Fuel)");
  const int copy = kb->A(A("Cost")).links[2];
  EXPECT_EQ(Cursor(), copy);
  EXPECT_NE(copy, kb->A(A("Comfort")).links[2]);
}

TEST_F(KnowledgeBaseScreenTest, CopyASubtreeIntoAGap) {
  ASSERT_TRUE(LoadKif(kCar));
  // Copy Comfort; the position cursor starts after it; Enter appends the copy to Car.
  Steps({kIn, "Alt-C Down Right Enter Enter", kOut});
  EXPECT_EQ(Trees(), "(Car(Cost(Price,Upkeep),Comfort(Seats,Ride),Comfort(Seats,Ride)),Fuel)");
  EXPECT_EQ(Cursor(), kb->A(A("Car")).links[3]);
}

TEST_F(KnowledgeBaseScreenTest, MovingOnlyTheLowerLevelsKeepsABasicAttributeInTheOldPlace) {
  ASSERT_TRUE(LoadKif(kCar));
  // Move: Down (Car's lower levels), Down (to level 2), Left (Cost), Down (Cost's lower
  // levels), Enter; the destination starts after Cost, Right goes after Comfort.
  const auto shown = Steps({kIn, "Alt-M Down Down Left Down Enter", "Right Enter", kOut});
  EXPECT_TRUE(Has(shown[1], " Moving subtree Cost: Select destination")) << shown[1];
  ASSERT_EQ(Trees(), "(Car(Cost,Comfort(Seats,Ride),Cost(Price,Upkeep)),Fuel)") << shown[2];
  const int moved = kb->A(A("Car")).links[3];
  EXPECT_EQ(Cursor(), moved);
  const int left = kb->A(A("Car")).links[1];
  EXPECT_EQ(kb->A(left).kind, model::kBasic);
  EXPECT_TRUE(model::SameDom(*kb, left, moved));
  EXPECT_EQ(kbs_.View().cursor.level, 2);
}

TEST_F(KnowledgeBaseScreenTest, MovingASubtreeUnderItselfIsRefused) {
  ASSERT_TRUE(LoadKif(kCar));
  // Cost with its subtree into the gap below Price.
  const auto shown = Steps({kIn, "Alt-M Down Down Left Enter Down Down", "Enter", "Esc", kOut});
  EXPECT_TRUE(Has(shown[2], " Error ")) << shown[1] << shown[2];
  EXPECT_EQ(Trees(), kWhole);
}

TEST_F(KnowledgeBaseScreenTest, MovingASubtreeToAnotherTree) {
  ASSERT_TRUE(LoadKif(kCar));
  // Comfort with its subtree below Fuel: from the gap after Comfort, Right to the gap after
  // Car's last... then down under Fuel.
  const auto shown = Steps({kIn, "Alt-M Down Down Right Enter Up Right Right Down", "Enter", kOut});
  EXPECT_EQ(Trees(), "(Car(Cost(Price,Upkeep)),Fuel(Comfort(Seats,Ride)))") << shown[1];
  EXPECT_EQ(Cursor(), A("Comfort"));
  EXPECT_EQ(kbs_.View().cursor.level, 2);
}

TEST_F(KnowledgeBaseScreenTest, DeleteAsksFirstNKeepsYDeletesAndTheCursorGoesUp) {
  ASSERT_TRUE(LoadKif(kCar));
  // Comfort with its subtree: three attributes deleted, one option changed.
  const auto shown =
      Steps({kIn, "Alt-D Down Down Right Enter", "N", "Del Down Down Right Enter", "Y", kOut});
  EXPECT_TRUE(Has(shown[1], "delete  3 attributes")) << shown[1];
  EXPECT_TRUE(Has(shown[1], "change  1 option")) << shown[1];
  EXPECT_FALSE(Has(shown[2], "Verify")) << shown[2];
  EXPECT_EQ(Trees(), "(Car(Cost(Price,Upkeep)),Fuel)");
  EXPECT_EQ(Cursor(), A("Car"));
  EXPECT_TRUE(kb->modified);
}

TEST_F(KnowledgeBaseScreenTest, AfterADeleteTheCursorGoesToTheParentOrTheTreeBefore) {
  struct Case {
    const char* keys;
    const char* trees;
    const char* cursor;
  };
  const Case cases[] = {
      {"Right Enter Y", "(Car(Cost(Price,Upkeep),Comfort(Seats,Ride)))", "Car"},
      {"Enter Y", "(Fuel)", "Fuel"},
      {"Down Down Left Down Down Left Left Enter Y", "(Car(Cost(Upkeep),Comfort(Seats,Ride)),Fuel)",
       "Cost"},
      // Only the lower levels: the cursor stays.
      {"Down Enter Y", "(Car,Fuel)", "Car"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadKif(kCar));
    Steps({kIn, std::string("Alt-D ") + c.keys, kOut});
    EXPECT_EQ(Trees(), c.trees) << c.keys;
    EXPECT_EQ(Name(Cursor()), c.cursor) << c.keys;
    EXPECT_TRUE(Ended()) << c.keys;
  }
}

TEST_F(KnowledgeBaseScreenTest, TheZoomMarkFollowsTheView) {
  ASSERT_TRUE(LoadKif(kCar));
  // F8 zooms in to Detailed from the tree cursor; the View menu's Zoom cascade marks it.
  // Global from the menu: the mark moves and the menu stays open.
  const auto shown = Steps({kIn, "F8 Alt-V z", "g", "Esc Esc Esc", kOut});
  EXPECT_TRUE(Has(shown[1], "\u25BA Detailed")) << shown[1];
  EXPECT_FALSE(Has(shown[1], "\u25BA Normal")) << shown[1];
  EXPECT_TRUE(Has(shown[2], "\u25BA Global")) << shown[2];
  EXPECT_FALSE(Has(shown[2], "\u25BA Detailed")) << shown[2];
  EXPECT_EQ(kbs_.View().zoom, tui::kGlobal);
}

TEST_F(KnowledgeBaseScreenTest, ScrollIsOfferedOnlyWithMoreThanThreeGroups) {
  ASSERT_TRUE(LoadKif(kCar));
  auto shown = Steps({kIn, "Alt-V", "Esc Esc", kOut});
  EXPECT_FALSE(Has(shown[1], "Scroll")) << shown[1];
  std::string five = kCar;
  five.insert(five.find(" OPT"), " GRP B\r\n GRP C\r\n GRP D\r\n GRP E\r\n");
  ASSERT_TRUE(LoadKif(five));
  shown = Steps({kIn, "Alt-V s", "Down Down Down Enter", kOut});
  EXPECT_TRUE(Has(shown[1], " Use arrows to scroll groups; <Enter> when done")) << shown[1];
  EXPECT_EQ(kbs_.View().first_row, 2);
  EXPECT_EQ(kbs_.View().zoom, tui::kDetailed);
}

TEST_F(KnowledgeBaseScreenTest, EnterAndF5SetTheCurrentAttributeForTheAttributeEditor) {
  ASSERT_TRUE(LoadKif(kCar));
  // The attribute editor is not registered here: the dispatcher comes straight back, and the
  // view is as it was.
  Steps({kIn, "Right Enter", kOut});
  EXPECT_EQ(session_.cur_att, A("Fuel"));
  EXPECT_EQ(Cursor(), A("Fuel"));
  Steps({kIn, "Down F5", kOut});
  EXPECT_EQ(session_.cur_att, Cursor());
  EXPECT_EQ(kb->A(Cursor()).parent, A("Car"));
  // From the menu: Edit, Edit asks for the attribute first.
  const auto shown = Steps({kIn, "Alt-E e", "Right Enter", kOut});
  EXPECT_TRUE(Has(shown[1], " Select attribute to edit")) << shown[1];
  EXPECT_EQ(session_.cur_att, A("Fuel"));
}

TEST_F(KnowledgeBaseScreenTest, AClickOnABoxPutsTheCursorThereADoubleClickEditsIt) {
  ASSERT_TRUE(LoadKif(kCar));
  const std::string tree = Steps({kIn, kOut})[0];
  // Upkeep's name as the view shows it, and a cell of its box's frame below it.
  int y = 0, x = 0;
  for (int row = 4; row <= 23 && x == 0; ++row) {
    const std::string line = RowOf(tree, row);
    const std::size_t at = line.find("Upkeep");
    if (at == std::string::npos) continue;
    y = row;
    // The column: the characters before it, not their UTF-8 bytes.
    for (std::size_t i = 0; i <= at; ++i) x += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  }
  ASSERT_NE(x, 0) << tree;
  const std::string click = "Click(" + std::to_string(x) + "," + std::to_string(y) + ")";
  const std::string frame = "Click(" + std::to_string(x) + "," + std::to_string(y + 1) + ")";
  Steps({kIn, click, kOut});
  EXPECT_EQ(Cursor(), A("Upkeep"));
  EXPECT_EQ(session_.cur_att, 0);
  Steps({kIn, "Down " + frame, kOut});
  EXPECT_EQ(Cursor(), A("Upkeep"));
  // Off the boxes a click moves nothing and a double click edits nothing.
  Steps({kIn, "Right Click(2,23) DoubleClick(2,23)", kOut});
  EXPECT_EQ(Cursor(), A("Fuel"));
  EXPECT_EQ(session_.cur_att, 0);
  // The attribute editor is not registered here: the dispatcher comes straight back.
  Steps({kIn, "Double" + click, kOut});
  EXPECT_EQ(session_.cur_att, A("Upkeep"));
}

TEST_F(KnowledgeBaseScreenTest, F3AndAltXAreCarriedOutByTheMainScreen) {
  ASSERT_TRUE(LoadKif(kCar));
  const auto shown = Steps({kIn, "F3", "Esc k Alt-X"});
  EXPECT_TRUE(Has(shown[1], " Load File Name ")) << shown[1];
  EXPECT_TRUE(Has(shown[1], " KAV ")) << shown[1];
  // Alt-X: back on the main screen, eXit chosen; nothing to save, so the program ends.
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, BackslashAndQuitReturnToTheMainScreenWithTheSummaryRedrawn) {
  ASSERT_TRUE(LoadKif(kCar));
  // Backslash, then K and Quit (a choice of its own, at once on Alt-Q).
  // Esc on the tree cursor as well.
  const auto shown = Steps({kIn, "Right Alt-D Enter Y \\", "k Alt-Q", "k Esc", kOut});
  EXPECT_TRUE(Has(shown[1], "7 attributes")) << shown[1];
  EXPECT_TRUE(Has(shown[1], " KAV ")) << shown[1];
  EXPECT_TRUE(Has(shown[2], " KAV ")) << shown[2];
  EXPECT_TRUE(Has(shown[3], " KAV ")) << shown[3];
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, TheGroupsScreenAndBackFindTheViewAsItWas) {
  ASSERT_TRUE(LoadKif(kCar));
  const auto shown = Steps({kIn, "Right Alt-G", "Alt-Q", kOut});
  EXPECT_TRUE(Has(shown[1], " GROUPS ")) << shown[1];
  EXPECT_TRUE(Has(shown[2], " KNOWLEDGE BASE ")) << shown[2];
  EXPECT_EQ(Cursor(), A("Fuel"));
  EXPECT_TRUE(Ended());
}

TEST_F(KnowledgeBaseScreenTest, BackFromTheGroupsScreenTheDetailedBoxesShowTheGroupsAsTheyAre) {
  std::string five = kCar;
  five.insert(five.find(" OPT"), " GRP Second\r\n GRP Third\r\n GRP Fourth\r\n GRP Fifth\r\n");
  ASSERT_TRUE(LoadKif(five));
  // Detailed, the rows scrolled to groups 3 to 5; on the groups screen group 1 is renamed and
  // groups 4 and 5 deleted (End, Del twice; they have no functions, so nothing is asked).
  const auto shown =
      Steps({kIn, "F8 Alt-V s End Enter", "Alt-G 'Only' Enter End Del End Del", "Alt-Q", kOut});
  EXPECT_TRUE(Has(shown[1], " Fifth ")) << shown[1];
  EXPECT_FALSE(Has(shown[1], " First ")) << shown[1];
  EXPECT_EQ(kb->grp_count, 3);
  EXPECT_EQ(kbs_.View().first_row, 0);
  EXPECT_TRUE(Has(shown[3], " Only ")) << shown[3];
  EXPECT_TRUE(Has(shown[3], " Third ")) << shown[3];
  EXPECT_FALSE(Has(shown[3], " Fifth ")) << shown[3];
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenReportsTest : public TreeScreensTest {};

TEST_F(ScreenReportsTest, AReportThatCoversASubtreeAsksForItOnTheKnowledgeBaseScreen) {
  ASSERT_TRUE(LoadKif(kCar));
  // K; Report, Trees, Attribute ID: the subtree is asked for; Down to Car's nearest lower
  // level, Comfort; Enter.
  RunOn("Esc k Alt-R t a Down Enter");
  const std::string asked = SeenAt(6);
  EXPECT_NE(asked.find("Select subtree for the report"), std::string::npos) << asked;
  const std::string report = Slurp(Dir() + "/KAV_RPT");
  EXPECT_NE(report.find("Seats"), std::string::npos);
  EXPECT_NE(report.find("Ride"), std::string::npos);
  EXPECT_EQ(report.find("Fuel"), std::string::npos) << "outside the subtree";
  EXPECT_EQ(report.find("Price"), std::string::npos) << "outside the subtree";
}

TEST_F(ScreenReportsTest, EscInTheSubtreeSelectionMakesNoReport) {
  ASSERT_TRUE(LoadKif(kCar));
  RunOn("Esc k Alt-R t a Esc");
  EXPECT_FALSE(std::filesystem::exists(Dir() + "/KAV_RPT"));
  EXPECT_EQ(session_.prev, ScreenId::Main);
}

TEST_F(ScreenReportsTest, AReportByGroupAsksForTheGroupOnTheGroupsScreen) {
  std::string kif = kCar;
  kif.insert(kif.find(" OPT Alpha"), " GRP Second\r\n");
  ASSERT_TRUE(LoadKif(kif));
  // K, Groups; Report, Trees, Functions state (a column per group): the group is asked for;
  // Down to the second, Enter.
  RunOn("Esc k Alt-G Alt-R t f Down Enter");
  EXPECT_NE(SeenAt(6).find("Select group for the report"), std::string::npos) << SeenAt(6);
  const std::string report = Slurp(Dir() + "/KAV_RPT");
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.find("Second"), std::string::npos);
  EXPECT_EQ(report.find("First"), std::string::npos) << "only the group selected";
}

}  // namespace
}  // namespace kav::screens
