// The knowledge base and groups screens in the real kav, as a person uses them: a first tree
// built on an empty knowledge base, copied, moved and pruned, saved and loaded again; the example
// flat zoomed and its groups managed.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/steps.h"
#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// The attributes of an interchange text in file order with their levels: "CAR 1, PRICE 2, ".
std::string AttLevels(const std::string& kif) {
  std::string out;
  std::size_t at = 0;
  while ((at = kif.find(" ATT ", at)) != std::string::npos) {
    const std::size_t end = kif.find_first_of("\r\n", at);
    out += kif.substr(at + 5, end - at - 5);
    const std::size_t level = kif.find("\nL", end);
    if (level != std::string::npos)
      out += " " + kif.substr(level + 2, kif.find_first_of(" \r\n", level + 2) - level - 2);
    out += ", ";
    at = end;
  }
  return out;
}

TEST(KnowledgeBaseE2eTest, AFirstTreeIsBuiltCopiedMovedPrunedSavedAndLoadedAgain) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(std::string(KAV_BINARY) + " && " + KAVTOOL_BINARY +
                      " convert CAR.KAV CAR.KIF && " + KAV_BINARY + " CAR"));
  ASSERT_TRUE(Shows(s, "KAV V1.05"));
  // Name the problem, so that the file is CAR.KAV.
  // (An Escape is kept apart from the next key, or the two arrive as an Alt key.)
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "F3-Load"));
  ASSERT_TRUE(s.SendKeys({"p"}));
  ASSERT_TRUE(Shows(s, "ESC-Cancel"));
  ASSERT_TRUE(s.SendKeys({"car", "Enter", "Enter"}));
  ASSERT_TRUE(Shows(s, "CAR.KAV"));

  // The empty knowledge base opens with its menu bar active: Edit, Insert asks the name only.
  ASSERT_TRUE(InsertFirstAttribute(s, "car"));
  // Two attributes below it: the position cursor starts after CAR, Down goes below it.
  ASSERT_TRUE(InsertAttribute(s, "price", {"Down"}));
  ASSERT_TRUE(Shows(s, "│PRICE│"));
  ASSERT_TRUE(InsertAttribute(s, "size", {}));
  ASSERT_TRUE(Shows(s, "│PRICE│ │SIZE│"));

  // Copy CAR's tree beside it.
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, "Select subtree to copy"));
  ASSERT_TRUE(s.SendKeys({"Up", "Enter"}));
  ASSERT_TRUE(Shows(s, "Copying subtree CAR: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "│PRICE│ │SIZE│   │PRICE│ │SIZE│"));
  // Move only the copy's lower levels to a third tree: a basic CAR stays in its place.
  ASSERT_TRUE(s.SendKeys({"M-m"}));
  ASSERT_TRUE(Shows(s, "Select subtree to move"));
  ASSERT_TRUE(s.SendKeys({"Down"}));
  ASSERT_TRUE(Shows(s, "╚↓↓↓╝"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "Moving subtree CAR: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Right", "Enter"}));
  ASSERT_TRUE(Shows(s, "║CAR║        │CAR│       ║CAR║"));
  // Copy the first tree onto the basic CAR left behind: it is announced as changed.
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, "Select subtree to copy"));
  ASSERT_TRUE(s.SendKeys({"Left", "Left", "Enter"}));
  ASSERT_TRUE(Shows(s, "Copying subtree CAR: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Right", "Enter"}));
  ASSERT_TRUE(Shows(s, "change  1 attribute"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(Gone(s, "Verify"));
  ASSERT_TRUE(Gone(s, "│CAR│"));
  // Delete the third tree: N keeps it, Y deletes it.
  ASSERT_TRUE(s.SendKeys({"M-d"}));
  ASSERT_TRUE(Shows(s, "Select subtree to delete"));
  ASSERT_TRUE(s.SendKeys({"Right", "Enter"}));
  ASSERT_TRUE(Shows(s, "delete  3 attributes"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_TRUE(Gone(s, "Verify"));
  ASSERT_TRUE(s.SendKeys({"DC"}));
  ASSERT_TRUE(Shows(s, "Select subtree to delete"));
  ASSERT_TRUE(s.SendKeys({"Right", "Enter"}));
  ASSERT_TRUE(Shows(s, "delete  3 attributes"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(Gone(s, "Verify"));
  const std::string trees = "│PRICE│ │SIZE│   │PRICE│ │SIZE│";
  ASSERT_TRUE(Shows(s, trees));

  // Back on the main screen the summary counts what is left; F2 saves, eXit ends.
  ASSERT_TRUE(s.SendKeys({"\\"}));
  ASSERT_TRUE(Shows(s, "DECISION PROBLEM"));
  EXPECT_TRUE(Shows(s, "2 trees"));
  EXPECT_TRUE(Shows(s, "6 attributes:    2 aggregate"));
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CAR.KAV").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  // kav again on the saved file finds the same trees; kavtool reads them back as well.
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CAR.KIF").empty(); }, 10s));
  EXPECT_EQ(AttLevels(s.ReadFile("CAR.KIF")), "CAR 1, PRICE 2, SIZE 2, CAR 1, PRICE 2, SIZE 2, ");
  ASSERT_TRUE(Shows(s, "6 attributes:    2 aggregate"));
  ASSERT_TRUE(s.SendKeys({"k"}));
  EXPECT_TRUE(Shows(s, trees));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

TEST(KnowledgeBaseE2eTest, TheExampleIsZoomedAndItsGroupsManaged) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat()));
  ASSERT_TRUE(Shows(s, "Choosing a flat to rent"));
  ASSERT_TRUE(s.SendKeys({"k"}));
  ASSERT_TRUE(Shows(s, "║LOCATION║"));
  // F8: Detailed boxes with the domain and the functions by group; F6 twice: Global names.
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_TRUE(Shows(s, "Domain:"));
  ASSERT_TRUE(Shows(s, "Rules──Def──Det"));
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(Gone(s, "Domain:"));
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(Gone(s, "║LOCATION║"));
  // The Zoom cascade marks Global.
  ASSERT_TRUE(s.SendKeys({"M-v"}));
  ASSERT_TRUE(Shows(s, "Tree levels"));
  ASSERT_TRUE(s.SendKeys({"z"}));
  ASSERT_TRUE(Shows(s, "► Global"));
  // Normal: the mark moves and the menus stay; the view is drawn once they are closed.
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_TRUE(Shows(s, "► Normal"));
  for (const char* gone : {"Global", "Tree levels"}) {
    ASSERT_TRUE(s.SendKeys({"Escape"}));
    ASSERT_TRUE(Gone(s, gone));
  }
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(Shows(s, "║LOCATION║"));

  // The groups screen: Family and Single with four functions each.
  ASSERT_TRUE(s.SendKeys({"M-g"}));
  ASSERT_TRUE(Shows(s, " 2. Single               One person, often away"));
  ASSERT_TRUE(Shows(s, "4 │"));
  // Insert before Single (F7 on its line) and name the new group.
  ASSERT_TRUE(s.SendKeys({"Down", "F7"}));
  ASSERT_TRUE(Shows(s, " 3. Single"));
  ASSERT_TRUE(s.SendKeys({"Student", "Enter"}));
  ASSERT_TRUE(Shows(s, " 2. Student"));
  // Join Family into Student: Student gets Family's four functions.
  ASSERT_TRUE(s.SendKeys({"M-j"}));
  ASSERT_TRUE(Shows(s, "Joining groups: Select source"));
  ASSERT_TRUE(s.SendKeys({"Home", "Enter"}));
  // Enter after the name went on to the next line: the destination is chosen from Single's.
  ASSERT_TRUE(Shows(s, "Joining groups: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Up", "Enter"}));
  ASSERT_TRUE(s.WaitForRow(7, "│ 2. Student" + std::string(65, ' ') + "4 │"));
  // Copy Single onto Student: four functions deleted first, after Y.
  ASSERT_TRUE(s.SendKeys({"M-c"}));
  ASSERT_TRUE(Shows(s, "Select group to copy"));
  ASSERT_TRUE(s.SendKeys({"End", "Enter"}));
  ASSERT_TRUE(Shows(s, "Copying group: Select destination"));
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_TRUE(Shows(s, "delete  4 functions"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(Shows(s, " 2. Single               One person, often away"));
  ASSERT_TRUE(Shows(s, " 3. Single               One person, often away"));
  // Delete group 3 from the menu.
  ASSERT_TRUE(s.SendKeys({"F10"}));
  ASSERT_TRUE(s.SendKeys({"d"}));
  ASSERT_TRUE(Shows(s, "Select group to delete"));
  ASSERT_TRUE(s.SendKeys({"End", "Enter"}));
  ASSERT_TRUE(Shows(s, "delete  4 functions"));
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_TRUE(Gone(s, " 3. Single"));
  // Quit, then back to the main screen: two groups, twelve functions.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_TRUE(Shows(s, "KNOWLEDGE BASE ═"));
  ASSERT_TRUE(s.SendKeys({"\\"}));
  ASSERT_TRUE(Shows(s, "DECISION PROBLEM"));
  EXPECT_TRUE(Shows(s, "2 groups"));
  EXPECT_TRUE(Shows(s, "8 functions"));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_TRUE(Shows(s, "Save? [Y/N]"));
  ASSERT_TRUE(s.SendKeys({"n"}));
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

}  // namespace
}  // namespace kav::e2e
