// The groups screen as a user meets it: the list with names, descriptions and function
// counts, the NEW line, moving between fields, and inserting, copying, joining, moving and
// deleting groups with their checks.
#include "screens/groups_screen.h"

#include <gtest/gtest.h>

#include "model/value_vectors.h"
#include "tests/screens/tree_screens_fixture.h"

namespace kav::screens {
namespace {

using tui::Role;

// Car over Cost (Price, Tax) and Size. Family has functions of Car and Cost, Single only of
// Car, Guest none. One option.
const char kHeader[] =
    " KAV I1.5\r\n KKB Car\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Price\r\nL3\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Tax\r\nL3\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Size\r\nL2\r\n DOM D+\r\nBsmall\r\nGbig\r\n";
const char kCarFnc[] = " FNC DI I1\r\nS4 d1.000000 MC* ME* MD*\r\nR1 R1 R1 R2\r\n";
const char kCostFnc[] = " FNC DI I2\r\nS4 d1.000000 MC* ME* MD*\r\nR1 R2 R1 R2\r\n";

std::string ThreeGroups() {
  return std::string(kHeader) + " GRP Family\r\nDTwo adults and children\r\n" + kCarFnc + kCostFnc +
         " GRP Single\r\nDOne person\r\n" + kCarFnc + " GRP Guest\r\n" + " OPT Alpha\r\n";
}

std::string Groups(int n) {
  std::string kif = kHeader;
  for (int g = 1; g <= n; ++g) kif += " GRP G" + std::to_string(g) + "\r\n";
  return kif;
}

constexpr char kGroupsIn[] = "Esc k Alt-G";
// From the groups screen out of the program without saving.
constexpr char kGroupsOut[] = "\\ \\ Alt-X N";

// A line of the list as shown: the text from column 2, the function count in columns 74-78.
std::string ListRow(std::string text, int count) {
  text.resize(72, ' ');
  std::string n = std::to_string(count);
  return "\u2502" + text + std::string(5 - n.size(), ' ') + n + " \u2502";
}

class GroupsScreenTest : public TreeScreensTest {};

TEST_F(GroupsScreenTest, TheListShowsNamesDescriptionsAndFunctionCounts) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  const auto shown = Steps({kGroupsIn, kGroupsOut});
  const std::string& s = shown[0];
  EXPECT_EQ(RowOf(s, 5),
            "\u2502    Group                Description                                Functions "
            "\u2502");
  EXPECT_EQ(RowOf(s, 6), ListRow(" 1. Family               Two adults and children", 2));
  EXPECT_EQ(RowOf(s, 7), ListRow(" 2. Single               One person", 1));
  EXPECT_EQ(RowOf(s, 8), ListRow(" 3. Guest", 0));
  EXPECT_EQ(RowOf(s, 9), "\u2502NEW" + std::string(75, ' ') + "\u2502");
  EXPECT_NE(RowOf(s, 2).find(" GROUPS "), std::string::npos);
  EXPECT_NE(RowOf(s, 25).find("F2-Save  F4-Status  F5-Edit  F7-Insert  F10-Menu"),
            std::string::npos)
      << s;
  EXPECT_TRUE(Ended());
}

TEST_F(GroupsScreenTest, TheCursorMovesBetweenNameAndDescriptionAndAlongTheLines) {
  struct Case {
    const char* keys;
    int line;
    bool on_name;
  };
  // Two groups: lines 1 and 2 and the NEW line 3.
  const Case cases[] = {
      {"Right", 1, false},
      {"Right Right", 2, true},
      {"Left", 1, true},
      {"Down Left", 1, false},
      {"Right Down", 2, false},
      {"Down Right Left", 2, true},
      {"Enter Enter Enter", 3, true},
      {"Down Down Down Up", 2, true},
      {"Right End", 2, true},
      {"PgDn", 2, true},
      {"Down Down PgUp", 1, true},
      {"Down Right Home", 1, true},
      // Tab and Shift-Tab as Right and Left.
      {"Tab", 1, false},
      {"Tab Tab", 2, true},
      {"Tab Shift-Tab", 1, true},
      {"Down Shift-Tab", 1, false},
      // Clicks: groups on rows 6 and 7, the NEW line on row 8; names from column 6,
      // descriptions from 27.
      {"Click(10,7)", 2, true},
      {"Click(30,6)", 1, false},
      {"Click(3,7)", 2, true},          // the number belongs to the name
      {"Click(77,7)", 2, false},        // the count to the description
      {"Click(30,8)", 3, false},        // the NEW line
      {"Right Click(30,9)", 1, false},  // below the NEW line: nothing
      {"Down Click(30,5)", 2, true},    // the heading
      {"Click(1,7)", 1, true},          // the frame
      {"DoubleClick(10,7) Esc", 2, true},  // the field clicked in edit, not the next line
      {"'A' Click(30,7)", 2, false},       // a click while typing goes on
      {"Wheel(1)", 3, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(LoadKif(Groups(2)));
    Steps({kGroupsIn, c.keys, kGroupsOut});
    EXPECT_EQ(groups_.Line(), c.line) << c.keys;
    EXPECT_EQ(groups_.OnName(), c.on_name) << c.keys;
    EXPECT_TRUE(Ended()) << c.keys;
  }
}

TEST_F(GroupsScreenTest, AClickKeepsATypedNameADoubleClickEditsTheTextAsItStands) {
  ASSERT_TRUE(LoadKif(Groups(2)));
  Steps({kGroupsIn, "'A' Click(30,7) DoubleClick(10,7) 'x' Enter", kGroupsOut});
  EXPECT_EQ(kb->grp[1].Name(), "A");
  EXPECT_EQ(kb->grp[2].Name(), "G2x");
}

TEST_F(GroupsScreenTest, AGroupIsChosenByADoubleClick) {
  // Off the groups a double click chooses nothing; on a group it chooses it.
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  const auto shown =
      Steps({kGroupsIn, "F10 d DoubleClick(30,9) DoubleClick(30,12) Click(30,6) DoubleClick(30,7)",
             "Y", kGroupsOut});
  EXPECT_TRUE(Has(shown[1], "delete  1 function")) << shown[1];
  EXPECT_EQ(kb->grp_count, 2);
  EXPECT_EQ(kb->grp[2].Name(), "Guest");
}

TEST_F(GroupsScreenTest, TypingOnTheNewLineAppendsAGroupWithUndefinedValues) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  const auto shown = Steps({kGroupsIn, "End Down 'Student' Enter", kGroupsOut});
  ASSERT_EQ(kb->grp_count, 4);
  EXPECT_EQ(kb->grp[4].Name(), "Student");
  EXPECT_EQ(RowOf(shown[1], 9), ListRow(" 4. Student", 0));
  EXPECT_EQ(RowOf(shown[1], 10).substr(0, 6), "\u2502NEW");
  // The new group's values of the aggregate attributes are undefined in the option.
  auto vec = kb->LockVal(kb->opt[1].vec);
  for (const char* name : {"Car", "Cost"})
    EXPECT_TRUE(model::IsUndef(model::GetElem(*kb, A(name), 4, *vec))) << name;
  EXPECT_EQ(groups_.Line(), 5);
}

TEST_F(GroupsScreenTest, ADescriptionTypedOnTheNewLineAppendsAGroupToo) {
  ASSERT_TRUE(LoadKif(Groups(1)));
  Steps({kGroupsIn, "Down Right 'Visitors' Enter", kGroupsOut});
  ASSERT_EQ(kb->grp_count, 2);
  EXPECT_EQ(kb->grp[2].Name(), "");
  EXPECT_EQ(kb->grp[2].Desc(), "Visitors");
}

TEST_F(GroupsScreenTest, TabAndRightAtTheEndOfATypedNameGoOnToTheDescription) {
  for (const char* keys : {"Down 'Adults' Tab 'grown-ups' Enter",
                           "Down 'Adultx' Left Right Backspace 's' Right 'grown-ups' Enter"}) {
    SCOPED_TRACE(keys);
    ASSERT_TRUE(LoadKif(Groups(2)));
    Steps({kGroupsIn, keys, kGroupsOut});
    EXPECT_EQ(kb->grp[2].Name(), "Adults");
    EXPECT_EQ(kb->grp[2].Desc(), "grown-ups");
    EXPECT_TRUE(Ended());
  }
}

TEST_F(GroupsScreenTest, TypingOverANameRenamesTheGroup) {
  ASSERT_TRUE(LoadKif(Groups(2)));
  // Typing replaces the name; Esc in the editor keeps the old one.
  Steps({kGroupsIn, "Down 'Adults' Enter 'x' Esc", kGroupsOut});
  EXPECT_EQ(kb->grp[2].Name(), "Adults");
  EXPECT_EQ(kb->grp[1].Name(), "G1");
  EXPECT_EQ(kb->grp_count, 2);
  EXPECT_TRUE(kb->modified);
}

TEST_F(GroupsScreenTest, WithOneGroupDeleteDoesNothingAndInsertFromTheMenuGoesFirst) {
  ASSERT_TRUE(LoadKif(Groups(1)));
  const auto shown = Steps({kGroupsIn, "Del Alt-D F10 d", "F10 i", kGroupsOut});
  EXPECT_FALSE(Has(shown[1], "Verify")) << shown[1];
  EXPECT_EQ(RowOf(shown[1], 6).substr(0, 10), "\u2502 1. G1 ");
  ASSERT_EQ(kb->grp_count, 2);
  EXPECT_EQ(kb->grp[1].Name(), "");
  EXPECT_EQ(kb->grp[2].Name(), "G1");
  EXPECT_EQ(RowOf(shown[2], 7).substr(0, 10), "\u2502 2. G1 ");
  EXPECT_EQ(groups_.Line(), 1);
}

TEST_F(GroupsScreenTest, WithFiveGroupsThereIsNoNewLineAndInsertDoesNothing) {
  ASSERT_TRUE(LoadKif(Groups(5)));
  const auto shown =
      Steps({kGroupsIn, "Down Down Down Down Down Down", "F7 Alt-I Ins F10 i", kGroupsOut});
  EXPECT_EQ(RowOf(shown[1], 11), "\u2502" + std::string(78, ' ') + "\u2502");
  EXPECT_FALSE(Has(shown[1], "NEW"));
  EXPECT_EQ(groups_.Line(), 5);
  EXPECT_EQ(kb->grp_count, 5);
  EXPECT_FALSE(kb->modified);
}

TEST_F(GroupsScreenTest, InsertTheCommandAtTheCurrentLineTheMenuAsksThePosition) {
  ASSERT_TRUE(LoadKif(Groups(2)));
  // F7 on line 2; then the menu asks: Home, Enter puts one more first.
  const auto shown = Steps({kGroupsIn, "Down F7", "F10 i", "Home Enter", kGroupsOut});
  EXPECT_TRUE(Has(shown[2], " Inserting new group: Select its position")) << shown[2];
  ASSERT_EQ(kb->grp_count, 4);
  EXPECT_EQ(kb->grp[1].Name(), "");
  EXPECT_EQ(kb->grp[2].Name(), "G1");
  EXPECT_EQ(kb->grp[3].Name(), "");
  EXPECT_EQ(kb->grp[4].Name(), "G2");
}

TEST_F(GroupsScreenTest, CopyingGroupOneOntoGroupTwoShowsGroupOnesLine) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  // Group 2 loses its one function: the verify box says so.
  const auto shown = Steps({kGroupsIn, "Alt-C", "Enter", "Down Enter", "Y", kGroupsOut});
  EXPECT_TRUE(Has(shown[1], " Select group to copy")) << shown[1];
  EXPECT_TRUE(Has(shown[2], " Copying group: Select destination")) << shown[2];
  EXPECT_TRUE(Has(shown[3], "delete  1 function")) << shown[3];
  EXPECT_EQ(RowOf(shown[4], 7), ListRow(" 2. Family               Two adults and children", 2));
  EXPECT_EQ(kb->grp[2].Desc(), "Two adults and children");
}

TEST_F(GroupsScreenTest, TheSourceOfACopyStandsOutWhileTheDestinationIsChosen) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  Steps({kGroupsIn, "Alt-C Enter Down Down"});
  const std::map<Role, char> legend{
      {Role::Highlight, 'h'}, {Role::Text, '.'}, {Role::Entered, '.'}};
  EXPECT_EQ(Roles(6, 2, 79, legend), std::string(78, 'h'));
  EXPECT_EQ(Roles(7, 2, 79, legend), std::string(78, '.'));
  EXPECT_EQ(Roles(8, 2, 79, legend), std::string(78, 'h'));
}

TEST_F(GroupsScreenTest, JoiningGivesTheDestinationTheFunctionsItLacks) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  // Family into Single: Single gets Cost's function and keeps its own of Car.
  const auto shown = Steps({kGroupsIn, "Alt-J", "Enter Down Enter", kGroupsOut});
  EXPECT_TRUE(Has(shown[1], " Joining groups: Select source")) << shown[1];
  EXPECT_EQ(RowOf(shown[2], 7), ListRow(" 2. Single               One person", 2));
  EXPECT_EQ(kb->grp[2].Name(), "Single");
}

TEST_F(GroupsScreenTest, MovingGroupThreeToTheTopRenumbersTheOthers) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  const auto shown = Steps({kGroupsIn, "Alt-M Down Down Enter", "Home", "Enter", kGroupsOut});
  // While it moves, the others close up below it.
  EXPECT_TRUE(Has(shown[2], " Moving group: Select destination")) << shown[2];
  for (const std::string& s : {shown[2], shown[3]}) {
    EXPECT_EQ(RowOf(s, 6).substr(0, 12), "\u2502 1. Guest") << s;
    EXPECT_EQ(RowOf(s, 7).substr(0, 13), "\u2502 2. Family") << s;
    EXPECT_EQ(RowOf(s, 8).substr(0, 13), "\u2502 3. Single") << s;
  }
  EXPECT_EQ(kb->grp[1].Name(), "Guest");
  EXPECT_EQ(groups_.Line(), 1);
  // Esc while moving changes nothing.
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  Steps({kGroupsIn, "Alt-M Enter End Esc", kGroupsOut});
  EXPECT_EQ(kb->grp[1].Name(), "Family");
  EXPECT_FALSE(kb->modified);
}

TEST_F(GroupsScreenTest, DeleteAsksWithTheFunctionsDeleted) {
  ASSERT_TRUE(LoadKif(ThreeGroups()));
  const auto shown = Steps({kGroupsIn, "Del", "N", "F10 d End Enter", "Y", kGroupsOut});
  EXPECT_TRUE(Has(shown[1], "delete  2 functions")) << shown[1];
  EXPECT_EQ(kb->grp_count, 2);
  EXPECT_EQ(kb->grp[1].Name(), "Family");
  EXPECT_EQ(kb->grp[2].Name(), "Single");
  EXPECT_EQ(RowOf(shown[4], 8).substr(0, 6), "\u2502NEW");
}

TEST_F(GroupsScreenTest, QuitAndBackslashReturnAltXAndF3GoOnToTheMainScreen) {
  ASSERT_TRUE(LoadKif(Groups(2)));
  // Alt-Q, Quit from the menu and the backslash (never a character of the name there).
  // Esc as well, once nothing is in edit: the first Esc puts the name back.
  auto shown = Steps({kGroupsIn, "Alt-Q", "Alt-G F10 q", "Alt-G \\", "Alt-G 'x' Esc", "Esc",
                      kOut});
  for (int i : {1, 2, 3, 5}) EXPECT_TRUE(Has(shown[i], " KNOWLEDGE BASE ")) << shown[i];
  EXPECT_TRUE(Has(shown[4], " GROUPS ")) << shown[4];
  EXPECT_EQ(kb->grp[1].Name(), "G1");
  EXPECT_TRUE(Ended());
  shown = Steps({kGroupsIn, "F3"});
  EXPECT_TRUE(Has(shown[1], " Load File Name ")) << shown[1];
  Steps({"Esc Esc k Alt-G Alt-X"});
  EXPECT_TRUE(Ended());
  // Ctrl-\ goes up through the knowledge base screen to the main screen.
  shown = Steps({kGroupsIn, "Ctrl-\\", "Alt-X"});
  EXPECT_TRUE(Has(shown[1], " KAV ")) << shown[1];
  EXPECT_TRUE(Ended());
}

}  // namespace
}  // namespace kav::screens
