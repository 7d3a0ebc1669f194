// The domain editor as a user meets it: values typed on the NEW line, the full domain, the
// class chooser, the order and the changes that functions and options feel.
#include "screens/domain_editor.h"

#include <gtest/gtest.h>

#include "model/domain.h"
#include "model/utility_function.h"
#include "tests/screens/editor_fixture.h"

namespace kav::screens {
namespace {

using tui::Role;

// Van over Cost and Room with a function in group Family and two options; Mood's three values
// are classed Bad, None, Good; Full has ten values.
const char kKif[] =
    " KAV I1.5\r\n KKB Shop\r\n"
    " ATT Van\r\nL1 I1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Cost\r\nL2 I2\r\n DOM D-\r\nGlow\r\nNmid\r\nBhigh\r\n"
    " ATT Room\r\nL2 I3\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " ATT Mood\r\nL1 I4\r\n DOM D+\r\nBsad\r\nNok\r\nGglad\r\n"
    " ATT Empty\r\nL1 I5\r\n"
    " GRP Family\r\n FNC DI I1\r\nR1 R1 R2 R1 R2 R2\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

class DomainEditorTest : public EditorTest {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadKif(kKif)); }
  int Class(std::string_view att, int v) {
    auto d = kb->LockDom(kb->A(Att(att)).dom);
    return d->Class(v);
  }
  // The values of att's rules in group 1, in rule order, blank-separated; "-" for a rule not
  // entered.
  std::string Rules(int att) {
    auto f = kb->LockFnc(kb->A(att).fnc[1]);
    std::string out;
    for (int k = 0; k < f->RuleCount(); ++k) {
      const store::RuleRec r = f->Rule(k);
      if (k > 0) out += ' ';
      out += r.entered == 0 ? std::string("-")
             : r.low == r.high ? std::to_string(r.low)
                               : std::to_string(r.low) + ":" + std::to_string(r.high);
    }
    return out;
  }
  int Count(std::string_view att) {
    auto d = kb->LockDom(kb->A(Att(att)).dom);
    return d->Count();
  }
};

TEST_F(DomainEditorTest, ANewDomainFillsFromTheNewLine) {
  const int a = Att("Empty");
  model::MakeDom(*kb, a, model::kDomDiscrete);
  EditDomain("Empty", "'low' Enter 'high' Enter");
  // At first only the NEW line.
  const std::string first = SeenAt(0);
  EXPECT_NE(first.find("NEW"), std::string::npos);
  EXPECT_NE(first.find(" DISCRETE DOMAIN "), std::string::npos);
  EXPECT_NE(first.find("Domain order: Increasing"), std::string::npos);
  // One value: class None; two: Bad and Good.
  EXPECT_NE(SeenAt(4).find(" 1. low"), std::string::npos);
  ASSERT_EQ(Count("Empty"), 2);
  EXPECT_EQ(Class("Empty", 1), model::kClsBad);
  EXPECT_EQ(Class("Empty", 2), model::kClsGood);
  EXPECT_EQ(Cut(7, 2, 8), " 1. low");
  EXPECT_EQ(Cut(7, 74, 77), "Bad ");
  EXPECT_EQ(Roles(7, 74, 76, {{Role::Bad, 'b'}}), "bbb");
  EXPECT_EQ(Cut(8, 2, 9), " 2. high");
  EXPECT_EQ(Cut(8, 74, 77), "Good");
  EXPECT_EQ(Cut(9, 2, 4), "NEW");
  EXPECT_EQ(dom_editor_.Line(), 3);
  // Every key of the screen's own is described in the help (the class keys while choosing).
  EXPECT_EQ(LocalsWithoutHelp(), std::vector<int>{});
  EditDomain("Empty", "Right Right");
  EXPECT_EQ(LocalsWithoutHelp(), std::vector<int>{});
}

TEST_F(DomainEditorTest, CursorMoves) {
  struct Case {
    const char* keys;
    int line;
    DomainEditor::Column col;
  };
  // Mood has three values; line 4 is the NEW line.
  const Case cases[] = {
      {"Right Right Right", 2, DomainEditor::kName},
      {"Down Left", 1, DomainEditor::kClass},
      {"Left", 1, DomainEditor::kName},
      {"Right Up", 1, DomainEditor::kDescr},
      {"PgDn", 3, DomainEditor::kName},
      {"Down Down Down Down", 4, DomainEditor::kName},
      {"Down Down Down PgDn", 4, DomainEditor::kName},
      {"End Right Enter", 4, DomainEditor::kName},
      {"Down Down PgUp", 1, DomainEditor::kName},
      {"End Home", 1, DomainEditor::kName},
      // Tab and Shift-Tab as Right and Left.
      {"Tab Tab Tab", 2, DomainEditor::kName},
      {"Down Shift-Tab", 1, DomainEditor::kClass},
      // Clicks: the values on rows 7 to 9, the NEW line on row 10; names from column 6,
      // descriptions from 27, classes from 74.
      {"Click(10,8)", 2, DomainEditor::kName},
      {"Click(30,9)", 3, DomainEditor::kDescr},
      {"Click(75,7)", 1, DomainEditor::kClass},
      {"Click(75,10)", 4, DomainEditor::kClass},
      {"Right Click(30,11)", 1, DomainEditor::kDescr},  // below the NEW line: nothing
      {"Click(30,6)", 1, DomainEditor::kName},          // the heading
      {"Right Right Click(10,8)", 2, DomainEditor::kName},  // from the class chooser
      // A double click stays where it clicked.
      {"DoubleClick(75,8)", 2, DomainEditor::kClass},
      {"DoubleClick(10,8) Esc", 2, DomainEditor::kName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditDomain("Mood", c.keys);
    EXPECT_EQ(dom_editor_.Line(), c.line);
    EXPECT_EQ(dom_editor_.Col(), c.col);
  }
}

TEST_F(DomainEditorTest, ADoubleClickChoosesTheValueToMoveAndWhereTo) {
  // Value 1 moved to the end by double clicks.
  EditDomain("Mood", "F10 m DoubleClick(10,7) DoubleClick(10,9)");
  EXPECT_EQ(Cut(9, 2, 9), " 3. sad ");
}

TEST_F(DomainEditorTest, TabAndRightAtTheEndOfATypedNameGoOnToTheDescription) {
  const int a = Att("Empty");
  model::MakeDom(*kb, a, model::kDomDiscrete);
  // Right inside the text only moves the cursor; at its end it goes on, as Tab does.
  EditDomain("Empty", "'lox' Left Right Backspace 'w' Right 'cheap' Enter 'high' Tab 'dear' Enter");
  ASSERT_EQ(Count("Empty"), 2);
  auto d = kb->LockDom(kb->A(a).dom);
  EXPECT_EQ(d->Value(1).Name(), "low");
  EXPECT_EQ(d->Value(1).Desc(), "cheap");
  EXPECT_EQ(d->Value(2).Name(), "high");
  EXPECT_EQ(d->Value(2).Desc(), "dear");
}

TEST_F(DomainEditorTest, TenValuesHaveNoNewLineAndInsertDoesNothing) {
  const int a = Att("Empty");
  model::MakeDom(*kb, a, model::kDomDiscrete);
  for (int v = 1; v <= 10; ++v)
    model::AddDomVal(*kb, a, v, store::TextRec::Make("v" + std::to_string(v)), true);
  EditDomain("Empty", "Ins F7 End");
  EXPECT_EQ(Count("Empty"), 10);
  EXPECT_EQ(Cut(16, 2, 8), "10. v10");
  EXPECT_EQ(Cut(17, 2, 4), "   ");
  EXPECT_EQ(dom_editor_.Line(), 10);
}

TEST_F(DomainEditorTest, TheClassChooserOffersWhatTheOrderAllows) {
  struct Case {
    const char* keys;
    const char* offer;
  };
  const Case cases[] = {
      {"Right Right", "Acceptable classes : <space>-None  B-Bad  "},
      {"Down Right Right", "Acceptable classes : <space>-None  B-Bad  G-Good  "},
      {"End Right Right", "Acceptable classes : <space>-None  G-Good  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditDomain("Mood", c.keys);
    EXPECT_EQ(Cut(23, 3, 2 + static_cast<int>(std::string(c.offer).size())), c.offer);
    EXPECT_EQ(Roles(23, 24, 30, {{Role::PanelHot, 'k'}, {Role::Text, 't'}}), "kkkkkkk");
  }
}

TEST_F(DomainEditorTest, EscInTheClassChooserRestoresTheClassAndEnterEndsIt) {
  EditDomain("Mood", "Down Right Right B Esc");
  EXPECT_EQ(Cut(8, 74, 77), "    ");
  EXPECT_EQ(Roles(8, 74, 77, {{Role::Highlight, 'h'}}), "hhhh");
  EXPECT_EQ(Cut(23, 3, 20), "Acceptable classes");
  EXPECT_EQ(Class("Mood", 2), model::kClsNone);
  EditDomain("Mood", "Down Right Right G Enter");
  EXPECT_EQ(Class("Mood", 2), model::kClsGood);
  EXPECT_EQ(Cut(23, 3, 20), std::string(18, ' '));
  EXPECT_EQ(dom_editor_.Line(), 3);
  EXPECT_EQ(dom_editor_.Col(), DomainEditor::kName);
}

TEST_F(DomainEditorTest, OrderNoneKeepsTheClassesDecreasingDerivesThem) {
  EditDomain("Mood", "Alt-O n");
  EXPECT_EQ(Cut(4, 3, 26), "Domain order: None      ");
  EXPECT_EQ(Class("Mood", 1), model::kClsBad);
  EXPECT_EQ(Class("Mood", 2), model::kClsNone);
  EXPECT_EQ(Class("Mood", 3), model::kClsGood);
  EditDomain("Mood", "Alt-O d");
  EXPECT_EQ(Cut(4, 3, 26), "Domain order: Decreasing");
  EXPECT_EQ(Class("Mood", 1), model::kClsGood);
  EXPECT_EQ(Class("Mood", 2), model::kClsNone);
  EXPECT_EQ(Class("Mood", 3), model::kClsBad);
  EXPECT_EQ(Cut(7, 74, 77), "Good");
}

TEST_F(DomainEditorTest, TheBarAndTheOrderPullDown) {
  EditDomain("Mood", "Alt-O");
  EXPECT_EQ(Cut(1, 1, 56), "  Insert   Copy   Move   Delete   Order   Report   Quit ");
  // 13 wide, centred under Order; the domain's order marked.
  const std::string side = "\xB3";
  EXPECT_EQ(Cut(2, 30, 44), "\xDA" + std::string(13, '\xC4') + "\xBF");
  EXPECT_EQ(Cut(3, 30, 44), side + "  None       " + side);
  EXPECT_EQ(Cut(4, 30, 44), side + "\x10 Increasing " + side);
  EXPECT_EQ(Cut(5, 30, 44), side + "  Decreasing " + side);
  EXPECT_EQ(Cut(6, 30, 44), "\xC0" + std::string(13, '\xC4') + "\xD9");
}

TEST_F(DomainEditorTest, DeletingAValueThatAFunctionAndOptionsUseIsVerified) {
  const int van = Att("Van");
  EditDomain("Cost", "Down Del");
  EXPECT_TRUE(Shows("change  1 function")) << Text();
  EXPECT_TRUE(Shows("change  2 options")) << Text();
  EXPECT_TRUE(Shows("change  1 option value")) << Text();
  EditDomain("Cost", "Down Del N");
  EXPECT_EQ(Count("Cost"), 3);
  EditDomain("Cost", "Down Del Y");
  EXPECT_EQ(Count("Cost"), 2);
  EXPECT_EQ(Cut(8, 2, 9), " 2. high");
  auto f = kb->LockFnc(kb->A(van).fnc[1]);
  EXPECT_EQ(f->RuleCount(), 4);
  // The rules of "mid" went with it; low and high keep theirs.
  EXPECT_EQ(Rules(van), "1 2 1 2");
}

TEST_F(DomainEditorTest, AMovedValueTakesItsRulesAlong) {
  const int van = Att("Van");
  ASSERT_EQ(Rules(van), "1 1 2 1 2 2");
  // "low" to the end: nothing is lost, so nothing is asked; each rule keeps its value for the
  // same pair of values.
  EditDomain("Cost", "F10 m Enter Down Down Enter");
  EXPECT_FALSE(Shows("Verify")) << Text();
  EXPECT_EQ(Cut(7, 2, 8), " 1. mid");
  EXPECT_EQ(Cut(9, 2, 8), " 3. low");
  EXPECT_EQ(dom_editor_.Line(), 3);
  EXPECT_EQ(Rules(van), "1 2 1 2 2 1");
  // And back to the front.
  EditDomain("Cost", "F10 m End Enter Home Enter");
  EXPECT_EQ(Cut(7, 2, 8), " 1. low");
  EXPECT_EQ(Rules(van), "1 1 2 1 2 2");
}

TEST_F(DomainEditorTest, AValueThatWouldMakeTheParentsFunctionTooLargeIsRefused) {
  // Big's function over three arguments of 9 values has 729 rules; a tenth value makes 810.
  std::string kif = " KAV I1.5\r\n KKB T\r\n ATT Big\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n";
  for (const char* name : {"A1", "A2", "A3"})
    kif += std::string(" ATT ") + name + "\r\nL2\r\n DOM D~\r\n" + KifValues(9);
  ASSERT_TRUE(LoadKif(kif + " GRP g\r\n"));
  int size = 0;
  ASSERT_EQ(model::CreDisFnc(*kb, Att("Big"), 1, 0, size), 0);
  model::CreFnc(*kb, Att("Big"), 1, 0, size);
  EditDomain("A1", "Ins");
  EXPECT_TRUE(Shows("Function(s) would be too large")) << Text();
  EditDomain("A1", "Ins Esc End Down 'v10' Enter");
  EXPECT_TRUE(Shows("Function(s) would be too large")) << Text();
  EditDomain("A1", "Ins Esc End Down 'v10' Enter Esc");
  EXPECT_EQ(Count("A1"), 9);
}

TEST_F(DomainEditorTest, CopyAndMoveThroughTheMenus) {
  // Copy value 1 onto value 3: only the text moves.
  EditDomain("Mood", "F10 c Enter End Enter");
  EXPECT_EQ(Cut(9, 2, 9), " 3. sad ");
  EXPECT_EQ(Class("Mood", 3), model::kClsGood);
  // Move value 1 to the end: the others close up, and the classes follow the order.
  EditDomain("Mood", "F10 m Enter Down Down");
  EXPECT_EQ(Cut(7, 2, 8), " 1. ok ");
  EXPECT_EQ(Roles(9, 6, 8, {{Role::Highlight, 'h'}}), "hhh");
  EditDomain("Mood", "F10 m Enter Down Down Enter");
  EXPECT_EQ(Cut(9, 2, 9), " 3. sad ");
  EXPECT_EQ(dom_editor_.Line(), 3);
  EXPECT_EQ(Class("Mood", 1), model::kClsBad);
  EXPECT_EQ(Class("Mood", 3), model::kClsGood);
}

TEST_F(DomainEditorTest, AContiguousDomainKeepsItsUnitAndDecimals) {
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Speed\r\nL1\r\n DOM C~ d1Nkm/h\r\n"
              "DKilometres per hour\r\n GRP g\r\n"));
  EditDomain("Speed", "");
  EXPECT_EQ(Cut(2, 31, 49), " CONTIGUOUS DOMAIN ");
  EXPECT_EQ(Cut(5, 3, 20), "        Unit: km/h");
  EXPECT_EQ(Cut(6, 3, 35), " Description: Kilometres per hour");
  EXPECT_EQ(Cut(7, 3, 18), "    Decimals:  1");
  // A new unit and 3 decimals; a number of decimals that is no whole number is refused.
  EditDomain("Speed", "'mph' Enter Down '2.5' Enter '3' Enter");
  {
    auto d = kb->LockDom(kb->A(Att("Speed")).dom);
    EXPECT_EQ(d->Unit().Name(), "mph");
    EXPECT_EQ(d->Unit().Desc(), "Kilometres per hour");
    EXPECT_EQ(d->Decimals(), 3);
  }
  // A click goes to the decimals; one below them, to nothing.
  EditDomain("Speed", "Click(18,7) Click(18,9) '2' Enter");
  auto d = kb->LockDom(kb->A(Att("Speed")).dom);
  EXPECT_EQ(d->Decimals(), 2);
  EXPECT_EQ(d->Unit().Name(), "mph");
}

TEST_F(DomainEditorTest, LeavingReturnsToTheAttributeEditor) {
  struct Case {
    const char* keys;
    std::vector<tui::Cmd> passed;
  };
  // On a name or description field a backslash is a typed character; on the class column it
  // is the command.
  // Esc leaves once nothing is left to cancel: a typed name or a chosen class is put back first.
  const Case cases[] = {{"Right Right \\", {}}, {"Alt-Q", {}},        {"Alt-X", {tui::CmdAltX}},
                        {"Esc", {}},            {"'x' Esc Esc", {}}, {"Down Right Right B Esc Esc", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Domain panel, Enter: the domain editor; back in the attribute editor.
    Edit("Mood", std::string("d ") + c.keys);
    EXPECT_EQ(kb_stub_.visits, c.passed.empty() ? 1 : 2);
    EXPECT_EQ(kb_stub_.passed, c.passed);
    if (c.passed.empty()) {
      EXPECT_EQ(Cut(2, 35, 45), " ATTRIBUTE ");
    }
  }
}

}  // namespace
}  // namespace kav::screens
