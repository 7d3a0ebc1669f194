// The attribute editor as a user meets it: its panels, the moves of the focus, creating a
// function, making and removing a chain, copying functions between attributes and groups, and
// deleting a domain that other parts of the knowledge base use.
#include "screens/attribute_editor.h"

#include <gtest/gtest.h>

#include "model/utility_function.h"
#include "tests/screens/editor_fixture.h"

namespace kav::screens {
namespace {

using tui::Role;

// Three cars to compare: Car and Van have arguments with equal value counts and orders, Bike's
// first argument is ordered the other way. Van has a function in group Family, whose rules
// all contradict the domain orders (Cost is Decreasing).
const char kShopKif[] =
    " KAV I1.5\r\n KKB Shop\r\n"
    " ATT Car\r\nL1 I1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Price\r\nL2 I2\r\n DOM D-\r\nGlow\r\nNmid\r\nBhigh\r\n"
    " ATT Size\r\nL2 I3\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " ATT Van\r\nL1 I4\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Cost\r\nL2 I5\r\n DOM D-\r\nGlow\r\nNmid\r\nBhigh\r\n"
    " ATT Room\r\nL2 I6\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " ATT Bike\r\nL1 I7\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Fee\r\nL2 I8\r\n DOM D+\r\nBhigh\r\nNmid\r\nGlow\r\n"
    " ATT Seat\r\nL2 I9\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " GRP Family\r\n FNC DI I4\r\nR1 R1 R2 R1 R2 R2\r\n"
    " GRP Single\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

class AttributeEditorTest : public EditorTest {
 protected:
  // The function objects hold the same rules, rule for rule.
  void ExpectSameRules(store::ObjHandle src_fnc, store::ObjHandle dst_fnc) {
    auto src = kb->LockFnc(src_fnc);
    auto dst = kb->LockFnc(dst_fnc);
    ASSERT_EQ(dst->RuleCount(), src->RuleCount());
    for (int k = 0; k < src->RuleCount(); ++k) EXPECT_EQ(dst->Rule(k), src->Rule(k)) << k;
  }
};

TEST_F(AttributeEditorTest, PanelsOfAnAggregateAttribute) {
  ASSERT_TRUE(LoadKif(kShopKif));
  // The screen before showed the same keys: the bar is drawn again over the cleared row.
  ui->cmds.SetShown(tui::GlobalCmds |
                    tui::CmdSet{tui::CmdMenu, tui::CmdAltX, tui::CmdLoad, tui::CmdReturn});
  ui->cmds.DrawKeyBar();
  Edit("Van", "");
  EXPECT_EQ(Cut(25, 1, 17), " F2-Save  F3-Load");
  EXPECT_EQ(Cut(2, 35, 45), " ATTRIBUTE ");
  EXPECT_EQ(Cut(3, 75, 78), "Shop");
  EXPECT_EQ(Cut(6, 13, 38), "Name: Van                 ");
  EXPECT_EQ(Cut(8, 6, 23), "       Type: Aggre");
  // The aggregate's identification frame is drawn in double lines.
  EXPECT_EQ(Cut(5, 4, 4), "\xC9");
  EXPECT_EQ(Cut(13, 5, 22), "    Type: Discrete");
  EXPECT_EQ(Cut(14, 5, 24), "   Order: Increasing");
  EXPECT_EQ(Cut(15, 5, 15), "  Values: 2");
  EXPECT_EQ(Cut(16, 7, 12), "1. bad");
  EXPECT_EQ(Roles(16, 10, 12, {{Role::Bad, 'b'}}), "bbb");
  EXPECT_EQ(Roles(17, 10, 13, {{Role::Good, 'g'}}), "gggg");
  EXPECT_EQ(Cut(13, 38, 63), "Function of group:        ");
  // Its conflicts stand before the share of rules defined.
  EXPECT_EQ(Cut(15, 38, 75), "Family" + std::string(16, ' ') + "6 conflicts 100%");
  EXPECT_EQ(Cut(16, 38, 75), "Single" + std::string(28, ' ') + " No ");
  // Every key of the screen's own is described in the help.
  EXPECT_EQ(LocalsWithoutHelp(), std::vector<int>{});
  // The identification panel has the focus.
  EXPECT_EQ(Roles(5, 32, 49, {{Role::Highlight, 'h'}}), "." + std::string(16, 'h') + ".");
  EXPECT_EQ(Cut(12, 46, 66), "\xCD UTILITY FUNCTIONS \xCD");
  EXPECT_EQ(Roles(12, 47, 56, {{Role::PanelTitle, 't'}, {Role::PanelHot, 'f'}}), "tttttttttf");
}

TEST_F(AttributeEditorTest, ADomainShowsSixValuesOrFiveAndAnEllipsis) {
  struct Case {
    int values;
    const char* row20;
    const char* row21;
  };
  const Case cases[] = {{6, "5. v5", "6. v6"}, {8, "5. v5", "...  "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    Scenario fresh;
    ASSERT_TRUE(fresh.LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Many\r\nL1\r\n DOM D~\r\n" +
                              KifValues(c.values)));
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    AttributeEditor editor(session, reports);
    session.cur_att = 2;
    fresh.Keys("");
    EXPECT_THROW(editor.Run(true), platform::KeyScriptExhausted);
    EXPECT_EQ(fresh.Cut(15, 5, 15), "  Values: " + std::to_string(c.values));
    EXPECT_EQ(fresh.Cut(20, 7, 11), c.row20);
    EXPECT_EQ(fresh.Cut(21, 7, 11), c.row21);
  }
}

TEST_F(AttributeEditorTest, FocusMoves) {
  ASSERT_TRUE(LoadKif(kShopKif));
  struct Case {
    const char* att;
    const char* keys;
    AttributeEditor::Panel focus;
  };
  const Case cases[] = {
      {"Van", "Up", AttributeEditor::kFunctions},
      {"Van", "Left", AttributeEditor::kDomain},
      {"Van", "Left Left", AttributeEditor::kFunctions},
      {"Van", "Left Up", AttributeEditor::kIdent},
      {"Van", "Right Right", AttributeEditor::kDomain},
      {"Van", "Right Home", AttributeEditor::kIdent},
      {"Cost", "Up", AttributeEditor::kDomain},
      {"Cost", "Right Right", AttributeEditor::kIdent},
      // Clicks: identification on rows 5-9, the domain in columns 4-33 and the functions in
      // 36-77 of rows 12-22.
      {"Van", "Click(20,15)", AttributeEditor::kDomain},
      {"Van", "Click(50,22)", AttributeEditor::kFunctions},
      {"Van", "Left Click(70,9)", AttributeEditor::kIdent},
      {"Van", "Left Click(40,3)", AttributeEditor::kDomain},  // off the panels
      {"Van", "Left Click(34,15)", AttributeEditor::kDomain},
      {"Cost", "Click(50,15)", AttributeEditor::kIdent},  // a basic attribute has no functions
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.att) + ": " + c.keys);
    Edit(c.att, c.keys);
    EXPECT_EQ(att_editor_.Focus(), c.focus);
  }
}

TEST_F(AttributeEditorTest, AClickOnTheDescriptionEditsIt) {
  ASSERT_TRUE(LoadKif(kShopKif));
  Edit("Seat", "Click(25,7) 'How it sits' Enter");
  EXPECT_EQ(kb->A(Att("Seat")).text.Desc(), "How it sits");
  EXPECT_EQ(kb->A(Att("Seat")).text.Name(), "Seat");
}

TEST_F(AttributeEditorTest, ADoubleClickOpensThePanelAndChoosesInItsLists) {
  ASSERT_TRUE(LoadKif(kShopKif));
  // The group list over the functions panel: Single on its second row. The function editor
  // is not there yet: the dispatcher comes straight back.
  Edit("Van", "DoubleClick(50,15) DoubleClick(50,14)");
  EXPECT_EQ(session_.cur_grp, 2);
  EXPECT_EQ(session_.prev, ScreenId::FunctionEditor);
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
              " ATT Price\r\nL2\r\n GRP g\r\n"));
  // The domain's type: Contiguous on the box's second row.
  Edit("Price", "DoubleClick(20,20) DoubleClick(10,15)");
  EXPECT_EQ(kb->A(Att("Price")).dom_type, model::kDomContiguous);
}

TEST_F(AttributeEditorTest, WithOneGroupEnterOnFunctionsCreatesTheFunctionWithoutAList) {
  ASSERT_TRUE(LoadKif(
      " KAV I1.5\r\n KKB T\r\n ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
      " ATT Price\r\nL2\r\n DOM D-\r\nGlow\r\nBhigh\r\n ATT Size\r\nL2\r\n DOM D+\r\nNs\r\nNb\r\n"
      " GRP g\r\n"));
  // The function editor is not there yet: the dispatcher comes straight back.
  Edit("Car", "f");
  const int car = Att("Car");
  ASSERT_NE(kb->A(car).fnc[1], 0) << Text();
  EXPECT_EQ(session_.cur_grp, 1);
  EXPECT_EQ(session_.prev, ScreenId::FunctionEditor);
  EXPECT_EQ(Cut(15, 72, 75), "  0%");
}

TEST_F(AttributeEditorTest, AFunctionLargerThanMaxRulesIsRefusedOnTheScreen) {
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Big\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
              " ATT A1\r\nL2\r\n DOM D~\r\n" +
              KifValues(10) + " ATT A2\r\nL2\r\n DOM D~\r\n" + KifValues(10) +
              " ATT A3\r\nL2\r\n DOM D~\r\n" + KifValues(10) + " GRP g\r\n"));
  Edit("Big", "f");
  EXPECT_TRUE(Shows("Function(s) would be too large")) << Text();
  Edit("Big", "f Esc");
  EXPECT_EQ(kb->A(Att("Big")).fnc[1], 0);
  EXPECT_EQ(Cut(2, 35, 45), " ATTRIBUTE ");
}

TEST_F(AttributeEditorTest, UnusableLowerLevelDomainsAreVerifiedInTheChosenGroup) {
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Home\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
              " ATT Yard\r\nL2\r\n ATT Rooms\r\nL2\r\n DOM D+\r\nNfew\r\nNmany\r\n"
              " GRP One\r\n GRP Two\r\n"));
  const int home = Att("Home");
  // The group list over the panel, then the warning about Yard's missing domain.
  Edit("Home", "f Down");
  EXPECT_EQ(Roles(15, 38, 75, {{Role::Highlight, 'h'}}), std::string(38, '.'));
  EXPECT_EQ(Roles(14, 38, 75, {{Role::Highlight, 'h'}}), std::string(38, 'h'));
  Edit("Home", "f Down Enter");
  EXPECT_TRUE(Shows("Domains of lower-level attributes are")) << Text();
  Edit("Home", "f Down Enter N");
  EXPECT_EQ(kb->A(home).fnc[2], 0);
  Edit("Home", "f Down Enter Y");
  EXPECT_EQ(kb->A(home).fnc[1], 0);
  EXPECT_NE(kb->A(home).fnc[2], 0);
  EXPECT_EQ(session_.cur_grp, 2);
}

TEST_F(AttributeEditorTest, AChainIsMadeAndRemoved) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int size = Att("Size"), room = Att("Room");
  // Edit, Attribute type, Chain from ...: the tree, from Size two to the right is Room.
  Edit("Size", "Alt-E a c Right Right");
  EXPECT_EQ(Cut(1, 1, 20), " Select chain source");
  Edit("Size", "Alt-E a c Right Right Enter");
  ASSERT_EQ(kb->A(size).kind, model::kChain);
  EXPECT_EQ(kb->A(size).links[1], room);
  EXPECT_EQ(Cut(8, 6, 22), "Chains from: Room");
  EXPECT_EQ(Cut(8, 44, 57), "              ");
  // The focus stays on the identification; the domain is not the chain's to edit.
  Edit("Size", "Right Down Left d Ctrl-D");
  EXPECT_EQ(att_editor_.Focus(), AttributeEditor::kIdent);
  EXPECT_EQ(Roles(12, 15, 22, {{Role::Text, 't'}}), "tttttttt");
  Edit("Size", "Alt-E");
  EXPECT_FALSE(Shows("Domain    ^D")) << Text();
  Edit("Room", "");
  EXPECT_EQ(Cut(8, 44, 57), "Chains to Size");
  // And back: Basic.
  Edit("Size", "Alt-E a b");
  EXPECT_EQ(kb->A(size).kind, model::kBasic);
  EXPECT_EQ(kb->A(room).chain_next, 0);
  EXPECT_EQ(Cut(8, 6, 23), "       Type: Basic");
  EXPECT_NE(kb->A(size).dom, 0);
}

TEST_F(AttributeEditorTest, AChainFromAnAttributeWithAnotherDomainIsRefused) {
  ASSERT_TRUE(LoadKif(kShopKif));
  // Size (2 values) from Cost (3 values).
  Edit("Size", "Alt-E a c Right Enter");
  EXPECT_TRUE(Shows("Incompatible domains")) << Text();
  EXPECT_EQ(kb->A(Att("Size")).kind, model::kBasic);
}

TEST_F(AttributeEditorTest, FunctionsAreCopiedBetweenEqualEnvironmentsOnly) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int car = Att("Car"), van = Att("Van");
  // From Van's Family function into Car's Single group.
  Edit("Car", "Alt-C f Right Enter");
  EXPECT_EQ(Cut(1, 1, 48), " Copying function: Select source function of Van");
  EXPECT_EQ(Cut(4, 48, 64), " Select Function ");
  Edit("Car", "Alt-C f Right Enter Enter Down Enter");
  EXPECT_EQ(kb->A(car).fnc[1], 0);
  ASSERT_NE(kb->A(car).fnc[2], 0);
  ExpectSameRules(kb->A(van).fnc[1], kb->A(car).fnc[2]);
  EXPECT_EQ(Cut(16, 38, 75), "Single" + std::string(16, ' ') + "6 conflicts 100%");
  // Copying again onto the same group announces the replaced function.
  Edit("Car", "Alt-C f Right Enter Enter Down Enter");
  EXPECT_TRUE(Shows("delete  1 function")) << Text();
  // Bike's first argument is ordered the other way.
  Edit("Car", "Alt-C f Right Right Enter");
  EXPECT_TRUE(Shows("Incompatible function environments")) << Text();
  // A group without a function ends the copy quietly.
  Edit("Car", "Alt-C f Right Enter Down Enter Down Enter");
  EXPECT_EQ(kb->A(car).fnc[1], 0);
}

TEST_F(AttributeEditorTest, AllFunctionsAreCopiedAndDeletedTogether) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int car = Att("Car"), van = Att("Van");
  // Car takes Van's functions: Family's, rule for rule; Single has none to give.
  Edit("Car", "Alt-C a Right Enter");
  ASSERT_NE(kb->A(car).fnc[1], 0);
  EXPECT_EQ(kb->A(car).fnc[2], 0);
  EXPECT_NE(kb->A(car).fnc[1], kb->A(van).fnc[1]);
  ExpectSameRules(kb->A(van).fnc[1], kb->A(car).fnc[1]);
  EXPECT_EQ(Cut(15, 38, 75), "Family" + std::string(16, ' ') + "6 conflicts 100%");
  // From Bike, ordered the other way: refused, Car keeps its function.
  Edit("Car", "Alt-C a Right Right Enter");
  EXPECT_TRUE(Shows("Incompatible function environments")) << Text();
  EXPECT_NE(kb->A(car).fnc[1], 0);
  // Deleting them all is weighed first; N keeps them, Y deletes them.
  Edit("Car", "Alt-D a");
  EXPECT_TRUE(Shows("delete  1 function")) << Text();
  Edit("Car", "Alt-D a N");
  EXPECT_NE(kb->A(car).fnc[1], 0);
  Edit("Car", "Alt-D a Y");
  EXPECT_EQ(kb->A(car).fnc[1], 0);
  EXPECT_NE(kb->A(van).fnc[1], 0);
  EXPECT_EQ(Cut(15, 38, 75), "Family" + std::string(29, ' ') + "No ");
}

TEST_F(AttributeEditorTest, DeletingADomainThatAFunctionAndOptionsUseIsVerified) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int cost = Att("Cost"), van = Att("Van");
  Edit("Cost", "Alt-D d");
  EXPECT_TRUE(Shows("change  1 function")) << Text();
  EXPECT_TRUE(Shows("change  2 options")) << Text();
  EXPECT_TRUE(Shows("delete  1 option value")) << Text();
  Edit("Cost", "Alt-D d N");
  EXPECT_NE(kb->A(cost).dom, 0);
  Edit("Cost", "Alt-D d Y");
  EXPECT_EQ(kb->A(cost).dom, 0);
  EXPECT_EQ(Cut(13, 5, 25), "    Type: <undefined>");
  auto f = kb->LockFnc(kb->A(van).fnc[1]);
  EXPECT_EQ(f->RuleCount(), 2);
}

TEST_F(AttributeEditorTest, EnterOnAMissingDomainCreatesItAndOpensTheDomainEditor) {
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
              " ATT Price\r\nL2\r\n GRP g\r\n"));
  const int price = Att("Price");
  // The type is asked first; Enter takes Discrete.
  Edit("Price", "d Enter");
  // The screen when Enter was read (the last read found no key left).
  const std::string& asked = console.seen[console.seen.size() - 2];
  EXPECT_NE(asked.find(" Domain Type "), std::string::npos) << asked;
  EXPECT_EQ(kb->A(price).dom_type, model::kDomDiscrete);
  EXPECT_EQ(Cut(2, 32, 48), " DISCRETE DOMAIN ");
  EXPECT_EQ(Cut(7, 2, 4), "NEW");
  // Back in the attribute editor, the domain panel shows the new value.
  Edit("Price", "d 'cheap' Enter Alt-Q");
  EXPECT_EQ(Cut(2, 35, 45), " ATTRIBUTE ");
  EXPECT_EQ(Cut(15, 5, 15), "  Values: 1");
  EXPECT_EQ(Cut(16, 7, 14), "1. cheap");
}

// Without the choice of its type a contiguous domain could only come from a file.
TEST_F(AttributeEditorTest, ANewDomainIsDiscreteOrContiguousAsChosenAndEscMakesNone) {
  ASSERT_TRUE(
      LoadKif(" KAV I1.5\r\n KKB T\r\n ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
              " ATT Price\r\nL2\r\n GRP g\r\n"));
  const int price = Att("Price");
  Edit("Price", "d Esc");
  // The box (shown when Esc was read) covers the panel's "<undefined>" whole.
  EXPECT_NE(SeenAt(1).find(" Domain Type "), std::string::npos) << SeenAt(1);
  EXPECT_EQ(SeenAt(1).find("d>"), std::string::npos) << SeenAt(1);
  EXPECT_EQ(kb->A(price).dom_type, model::kDomUndefined);
  EXPECT_EQ(Cut(2, 35, 45), " ATTRIBUTE ");
  Edit("Price", "d Down Enter");
  EXPECT_EQ(kb->A(price).dom_type, model::kDomContiguous);
  EXPECT_EQ(Cut(2, 31, 49), " CONTIGUOUS DOMAIN ");
}

TEST_F(AttributeEditorTest, ADomainIsCopiedOnlyWhereTheFunctionsCanTakeIt) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int cost = Att("Cost"), size = Att("Size");
  // Cost's three values would not fit Van's function: Room has two.
  Edit("Cost", "Alt-C d Right Enter");
  EXPECT_EQ(SeenAt(3).substr(0, 40), " Copying attribute domain: Select source");
  EXPECT_TRUE(Shows("Incompatible domains")) << Text();
  {
    auto d = kb->LockDom(kb->A(cost).dom);
    EXPECT_EQ(d->Count(), 3);
  }
  // Size (two values, no function over it) takes Room's domain, names and all.
  Edit("Size", "Alt-C d Right Right Enter");
  auto d = kb->LockDom(kb->A(size).dom);
  EXPECT_EQ(d->Value(1).Name(), "small");
  EXPECT_EQ(Cut(16, 7, 14), "1. small");
}

TEST_F(AttributeEditorTest, NameAndDescriptionAreEditedAndAnEmptyNameIsOneBlank) {
  ASSERT_TRUE(LoadKif(kShopKif));
  const int seat = Att("Seat");
  Edit("Seat", "Enter 'Saddle' Enter 'How it sits' Enter");
  EXPECT_EQ(kb->A(seat).text.Name(), "SADDLE");
  EXPECT_EQ(kb->A(seat).text.Desc(), "How it sits");
  EXPECT_TRUE(kb->modified);
  Edit("SADDLE", "Alt-D i Y");
  EXPECT_EQ(kb->A(seat).text.name_len, 1);
  EXPECT_EQ(kb->A(seat).text.desc_len, 0);
}

TEST_F(AttributeEditorTest, QuitAndTheLeavingKeysReturnToTheKnowledgeBaseScreen) {
  ASSERT_TRUE(LoadKif(kShopKif));
  struct Case {
    const char* keys;
    std::vector<tui::Cmd> passed;
  };
  const Case cases[] = {{"\\", {}},
                        {"Alt-Q", {}},
                        {"Esc", {}},
                        {"Enter Esc Esc", {}},  // the first ends the edit of the name
                        {"Alt-X", {tui::CmdAltX}},
                        {"F3", {tui::CmdLoad}},
                        {"Ctrl-\\", {tui::CmdCtrlBackslash}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Edit("Van", c.keys);
    EXPECT_EQ(kb_stub_.visits, 2);
    EXPECT_EQ(kb_stub_.passed, c.passed);
  }
}


// A line of a pull-down or cascade as drawn: the attribute, the keys that open it, its row and
// the columns from its left to its right frame.
struct PullDownLine {
  const char* att;
  const char* keys;
  int y, x1, x2;
  std::string text;
};

void PrintTo(const PullDownLine& c, std::ostream* os) {
  *os << c.att << ", " << c.keys << ", row " << c.y;
}

class AttributePullDownTest : public EditorTest,
                              public ::testing::WithParamInterface<PullDownLine> {};

std::string Bars(int n) { return std::string(static_cast<std::size_t>(n), '\xC4'); }

TEST_P(AttributePullDownTest, TextsAndPlaces) {
  const PullDownLine& c = GetParam();
  ASSERT_TRUE(LoadKif(kShopKif));
  Edit(c.att, c.keys);
  EXPECT_EQ(Cut(c.y, c.x1, c.x2), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, AttributePullDownTest,
    ::testing::Values(
        PullDownLine{"Car", "", 1, 1, 43, "  Edit   Copy_from   Delete   Report   Quit"},
        // Edit, 17 wide: an aggregate's entries; a leaf's begin with its type.
        PullDownLine{"Car", "Alt-E", 2, 2, 20, "\xDA" + Bars(17) + "\xBF"},
        PullDownLine{"Car", "Alt-E", 3, 2, 20, "\xB3" "Identification ^I\xB3"},
        PullDownLine{"Car", "Alt-E", 4, 2, 20, "\xB3" "Domain         ^D\xB3"},
        PullDownLine{"Car", "Alt-E", 5, 2, 20, "\xB3" "Functions      ^F\xB3"},
        PullDownLine{"Price", "Alt-E", 3, 2, 20, "\xB3" "Attribute type   \xB3"},
        PullDownLine{"Price", "Alt-E a", 5, 21, 39, "\xB3\x10 Basic          \xB3"},
        PullDownLine{"Price", "Alt-E a", 6, 21, 39, "\xB3  Chain from ... \xB3"},
        // Copy_from, 18 wide, under its heading.
        PullDownLine{"Car", "Alt-C", 2, 4, 23, "\xDA" + Bars(2) + " What to copy " + Bars(2) + "\xBF"},
        PullDownLine{"Car", "Alt-C", 3, 4, 23, "\xB3" "Name & description\xB3"},
        PullDownLine{"Car", "Alt-C", 4, 4, 23, "\xB3" "Domain            \xB3"},
        PullDownLine{"Car", "Alt-C", 5, 4, 23, "\xB3" "Function          \xB3"},
        PullDownLine{"Car", "Alt-C", 6, 4, 23, "\xB3" "All functions     \xB3"},
        // Delete, 14 wide.
        PullDownLine{"Car", "Alt-D", 2, 17, 32, "\xDA" + Bars(14) + "\xBF"},
        PullDownLine{"Car", "Alt-D", 3, 17, 32, "\xB3" "Identification\xB3"},
        PullDownLine{"Car", "Alt-D", 4, 17, 32, "\xB3" "Domain        \xB3"},
        PullDownLine{"Car", "Alt-D", 5, 17, 32, "\xB3" "Function      \xB3"},
        PullDownLine{"Car", "Alt-D", 6, 17, 32, "\xB3" "All functions \xB3"}));

}  // namespace
}  // namespace kav::screens
