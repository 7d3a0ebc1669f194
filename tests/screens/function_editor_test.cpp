// The utility function editor as a user meets it: typing values and intervals, derived bounds,
// the new-rule check and the consistency window, Ask, complex rules, the settings and the
// graphics files.
#include "screens/function_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/torvel_export.h"
#include "model/utility_function.h"
#include "screens/report_menu.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;

constexpr char kLe = '\xF3';  // code page 437 "at most"
constexpr char kGe = '\xF2';  // "at least"

// Car over Comfort and Safety, every domain Increasing with three values; one group, one
// option.
const char kCarKif[] =
    " KAV I1.5\r\n"
    " KKB Cars\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNok\r\nGgood\r\n"
    " ATT Comfort\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
    " ATT Safety\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
    " GRP Family\r\n"
    " OPT Alpha\r\n";

// The same with a two-valued Car.
const char kTwoKif[] =
    " KAV I1.5\r\n"
    " KKB Cars\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Comfort\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
    " ATT Safety\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
    " GRP Family\r\n";

// Rows 7..22 hold the rules; the value column of these tables starts at 29 (two argument
// columns of 10 from column 9).
constexpr int kValueCol = 29;

// One knowledge base with the editor over it; a test that runs the editor twice uses a rig
// per run, since a run that ends by running out of keys leaves its windows open.
class Rig : public test_support::Scenario {
 public:
  Rig()
      : session_(*ui, *kb, errors, Dir() + "/", ""),
        reports_(session_, Dir() + "/KAV_RPT"),
        editor_(session_, reports_) {}

  // Loads the knowledge base and creates Car's empty function in group 1.
  void Load(const char* kif) {
    ASSERT_TRUE(LoadKif(kif));
    car_ = kb->A(model::kRoot).links[1];
    int size = 0;
    ASSERT_EQ(model::CreDisFnc(*kb, car_, 1, 0, size), 0);
    model::CreFnc(*kb, car_, 1, 0, size);
    session_.cur_att = car_;
    session_.cur_grp = 1;
  }
  // Runs the editor on the keys; the screen as shown when the last key was read stays.
  void RunOn(std::string_view keys) {
    Keys(keys);
    try {
      editor_.Run(true);
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  store::RuleRec Rule(int k) {
    auto f = kb->LockFnc(kb->A(car_).fnc[1]);
    return f->Rule(k);
  }
  int Entered() {
    auto f = kb->LockFnc(kb->A(car_).fnc[1]);
    return f->Entered();
  }
  int ChkMode() {
    auto f = kb->LockFnc(kb->A(car_).fnc[1]);
    return f->ChkMode();
  }
  // The value column of the rule line on row y.
  std::string Value(int y, int width = 10) const {
    return Cut(y, kValueCol, kValueCol + width - 1);
  }
  std::string ValueRoles(int y, int width = 10) const {
    return Roles(y, kValueCol, kValueCol + width - 1,
                 {{Role::Entered, 'e'}, {Role::Text, 't'}, {Role::Highlight, 'h'}});
  }
  static std::string Pad(std::string s, int width = 10) {
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
  }
  // Row y of the screen as shown when key k was read.
  std::string SeenRow(std::size_t k, int y) const {
    std::istringstream lines(SeenAt(k));
    std::string line;
    for (int i = 1; i <= y && std::getline(lines, line); ++i) {
    }
    return line;
  }
  bool Shows(const std::string& screen, std::string_view text) const {
    return screen.find(text) != std::string::npos;
  }

  Session session_;
  ReportMenu reports_;
  FunctionEditor editor_;
  int car_ = 0;
};

class FunctionEditorTest : public ::testing::Test, public Rig {};

TEST_F(FunctionEditorTest, FrameHeaderColumnsAndLegend) {
  Load(kCarKif);
  RunOn("");
  EXPECT_NE(Row(2).find(" UTILITY FUNCTION "), std::string::npos) << Row(2);
  EXPECT_EQ(Cut(2, 78, 78), "3");
  EXPECT_EQ(Cut(3, 3, 31), "Attribute: Car   Group: Famil");
  EXPECT_EQ(Cut(4, 3, 28), "Defined rules: 0 of 9 (0%)");
  EXPECT_EQ(Cut(4, 55, 78), "Function determined:  0%");
  EXPECT_EQ(Cut(6, 9, 38), "Comfort   Safety    Car       ");
  // Rule 1: both arguments at their first value, the value any ("*"), being edited.
  EXPECT_EQ(Cut(7, 2, 38), "    1. low       low       *         ");
  EXPECT_EQ(ValueRoles(7), "hhhhhhhhhh");
  EXPECT_EQ(Cut(8, 2, 28), "    2. mid       low       ");
  EXPECT_EQ(Cut(15, 2, 28), "    9. high      high      ");
  EXPECT_EQ(Cut(16, 2, 79), std::string(78, ' '));  // past the last rule
  // The legend of Car's values with their letter keys, and the edit keys.
  EXPECT_EQ(Cut(23, 2, 26), "1-Bad                 2-O");
  EXPECT_EQ(Cut(23, 68, 79), "*<>. Del ESC");
  EXPECT_TRUE(editor_.CheckingOn());
  EXPECT_NE(Row(25).find("F6-Ask"), std::string::npos) << Row(25);
}

// Each row: the keys typed on rule 1, then Down to commit it; what rule 1 stores and shows.
struct TypedCase {
  const char* kif;
  const char* keys;
  int entered, low, high;
  std::string shown;
};

TEST_F(FunctionEditorTest, ValueKeysAndIntervals) {
  const TypedCase cases[] = {
      {kCarKif, "2", 1, 2, 2, "ok"},
      {kCarKif, "o", 1, 2, 2, "ok"},       // the letter key, either case
      {kCarKif, "G", 1, 3, 3, "good"},
      {kCarKif, "2 >", 1, 2, 3, std::string{kGe} + " ok"},
      {kCarKif, "2 <", 1, 1, 2, std::string{kLe} + " ok"},
      {kCarKif, "2 . 3", 1, 2, 3, std::string{kGe} + " ok"},
      {kCarKif, "2 . 3 1", 1, 1, 2, std::string{kLe} + " ok"},
      {kCarKif, "3 *", 1, 1, 3, "*"},
      {kCarKif, "3 Del", 0, 1, 3, "*"},   // back to the stored rule, not entered
      {kCarKif, "3 Esc", 0, 1, 3, "*"},
      {kCarKif, "x", 0, 1, 3, "*"},       // no value key: nothing entered
      {kTwoKif, "1 . 2", 1, 1, 2, "*"},   // every value of a two-valued domain
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Rig t;
    t.Load(c.kif);
    t.RunOn(std::string(c.keys) + " Down");
    const store::RuleRec r = t.Rule(0);
    EXPECT_EQ(r.entered, c.entered);
    EXPECT_EQ(r.low, c.low);
    EXPECT_EQ(r.high, c.high);
    EXPECT_EQ(t.Value(7), Pad(c.shown));
    EXPECT_EQ(t.ValueRoles(7), std::string(10, c.entered ? 'e' : 't'));
  }
}

TEST_F(FunctionEditorTest, RangeModeDrawsTheEditedValueAsARange) {
  Load(kCarKif);
  RunOn("2 . 3");
  EXPECT_EQ(Value(7), Pad("ok:good"));
  EXPECT_EQ(ValueRoles(7), "hhhhhhhhhh");
  // Until committed nothing is stored.
  EXPECT_EQ(Rule(0).entered, 0);
}

TEST_F(FunctionEditorTest, AnEntryDerivesTheBoundsOfTheOthersAndTheFigures) {
  Load(kCarKif);
  // Rule 1 (the worst arguments) at least "ok": every other rule is at least "ok" too.
  RunOn("2 Down");
  EXPECT_EQ(Value(7), Pad("ok"));
  for (int y = 9; y <= 15; ++y) {
    EXPECT_EQ(Value(y), Pad(std::string{kGe} + " ok")) << y;
    EXPECT_EQ(ValueRoles(y), std::string(10, 't')) << y;
  }
  EXPECT_EQ(Rule(5).low, 2);
  EXPECT_EQ(Rule(5).high, 3);
  // One point rule (1) and eight rules over two of three values (0.5 each): 5/9.
  EXPECT_EQ(Cut(4, 3, 29), "Defined rules: 1 of 9 (11%)");
  EXPECT_EQ(Cut(4, 55, 78), "Function determined: 56%");
  EXPECT_TRUE(kb->modified);
}

TEST_F(FunctionEditorTest, DelShowsTheDerivedBoundsOrNothingUnderHide) {
  // Rule 1 "ok", rule 9 "good", rule 2 "good" then deleted: rule 2 is left between them.
  const char* keys = "2 End 3 Home Down 3 Down Up Del Down";
  {
    Load(kCarKif);
    RunOn(keys);
    EXPECT_EQ(Rule(1).entered, 0);
    EXPECT_EQ(Value(8), Pad(std::string{kGe} + " ok"));
    EXPECT_EQ(ValueRoles(8), std::string(10, 't'));
    EXPECT_EQ(Cut(4, 3, 29), "Defined rules: 2 of 9 (22%)");
  }
  Rig hidden;
  hidden.Load(kCarKif);
  hidden.RunOn(std::string("- ") + keys);
  EXPECT_EQ(hidden.kb->settings.undef_display, 0);
  EXPECT_EQ(hidden.Rule(1).low, 2);  // derived all the same
  EXPECT_EQ(hidden.Value(8), Pad(""));
  EXPECT_EQ(hidden.Value(7), Pad("ok"));  // entered rules stay shown
  EXPECT_EQ(hidden.Value(15), Pad("good"));
}

TEST_F(FunctionEditorTest, ACheckedContradictionDeclinedKeepsTheOldValue) {
  Load(kCarKif);
  // Rule 1 "good"; rule 2 is better in Comfort, so "bad" there contradicts rule 1.
  RunOn("3 Down 1 Down N");
  const std::string box = SeenAt(4);
  EXPECT_TRUE(Shows(box, " Check New Rule ")) << box;
  EXPECT_TRUE(Shows(box, "Entering rule:")) << box;
  EXPECT_TRUE(Shows(box, "This rule contradicts to the following already defined rule:")) << box;
  EXPECT_TRUE(Shows(box, "by violating the declared domain orders:")) << box;
  EXPECT_TRUE(Shows(box, "Enter? [Y/N]")) << box;
  // Rows of the window (from row 7): the new rule on its row 3, the contradicted one on 6,
  // the orders under the columns on row 8, each cut to its column's width (10 here).
  std::istringstream lines(box);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_GE(rows.size(), 16u);
  EXPECT_NE(rows[8].find("    2. mid       low       bad"), std::string::npos) << rows[8];
  EXPECT_NE(rows[11].find("    1. low       low       good"), std::string::npos) << rows[11];
  // A blank stays between columns whose names would fill them.
  EXPECT_EQ(rows[14].substr(0, 41), "\u2502       Increasin Increasin Increasing ") << rows[14];
  // N: the rule keeps what it had (bounds at least "good").
  const store::RuleRec r = Rule(1);
  EXPECT_EQ(r.entered, 0);
  EXPECT_EQ(r.low, 3);
  EXPECT_EQ(Entered(), 1);
  EXPECT_EQ(Value(8), Pad("good"));
  EXPECT_EQ(ValueRoles(8), std::string(10, 't'));
}

TEST_F(FunctionEditorTest, ACheckedContradictionAcceptedIsListedByTheConsistencyCheck) {
  Load(kCarKif);
  RunOn("3 Down 1 Down Y Esc");
  EXPECT_TRUE(Shows(SeenAt(4), " Check New Rule ")) << SeenAt(4);
  const std::string box = SeenAt(5);
  EXPECT_TRUE(Shows(box, " Check Consistency ")) << box;
  EXPECT_TRUE(Shows(box, "the declared domain orders:")) << box;
  EXPECT_TRUE(Shows(box, "Press ESC to continue")) << box;
  EXPECT_TRUE(Shows(box, "ESC-Continue")) << box;
  EXPECT_TRUE(Shows(box, "    2. mid       low       bad")) << box;
  const store::RuleRec r = Rule(1);
  EXPECT_EQ(r.entered, 1);
  EXPECT_EQ(r.low, 1);
  EXPECT_EQ(r.high, 1);
  // Bounds from contradicting rules are discarded: the rest are back to any value.
  EXPECT_EQ(Rule(4).low, 1);
  EXPECT_EQ(Rule(4).high, 3);
  EXPECT_EQ(Value(11), Pad("*"));
  EXPECT_FALSE(Shows(Text(), " Check Consistency "));
  // The header keeps the contradiction in sight: both rules of it, in the Bad role.
  EXPECT_EQ(Cut(4, 3, 44), "Defined rules: 2 of 9 (22%)   2 conflicts ");
  EXPECT_EQ(Roles(4, 30, 43, {{Role::Bad, 'b'}}), "..." + std::string(11, 'b'));
  // Mended, the count goes.
  Rig t;
  t.Load(kCarKif);
  t.RunOn("3 Down 1 Down Y Esc Up 3 Down");
  EXPECT_EQ(t.Cut(4, 3, 44), "Defined rules: 2 of 9 (22%)" + std::string(15, ' '));
  EXPECT_EQ(t.Rule(1).low, 3);
}

TEST_F(FunctionEditorTest, AskProposesTheFarthestRuleAndRuleOneWhenAllAreEntered) {
  // Nothing entered: every rule as wide and as far; the first candidate after the current
  // rule (none before the first Ask), or the last one when none lies after it.
  for (auto [keys, cursor] : {std::pair{"F6", 0}, std::pair{"End F6", 8}, std::pair{"Down F6", 2}}) {
    SCOPED_TRACE(keys);
    Rig t;
    t.Load(kCarKif);
    t.RunOn(keys);
    EXPECT_EQ(t.editor_.Cursor(), cursor);
  }
  {
    Rig t;
    t.Load(kCarKif);
    // Rule 1 entered: every other is as wide, rule 9 lies farthest from it.
    t.RunOn("2 F6");
    EXPECT_EQ(t.editor_.Cursor(), 8);
    EXPECT_EQ(t.ValueRoles(15), "hhhhhhhhhh");
  }
  Rig t;
  t.Load(kCarKif);
  std::string keys;
  for (int i = 0; i < 9; ++i) keys += "2 Down ";
  t.RunOn(keys + "F6");
  EXPECT_EQ(t.Entered(), 9);
  EXPECT_EQ(t.editor_.Cursor(), 0);
  EXPECT_EQ(t.Cut(4, 55, 78), "Function determined:100%");
}

TEST_F(FunctionEditorTest, ComplexRuleAsksForEachEnteredRuleWithAnotherValue) {
  Load(kCarKif);
  // Rule 4 (low, mid) "bad" and rule 8 (mid, high) "good"; then on rule 8 the box
  // Comfort low..mid, Safety mid..high with the value "ok", entered at once with F7.
  RunOn("Down Down Down 1 Down Down Down Down 3 "
        "F7 . 1 Right . 2 Right 2 F7 Y Y");
  const std::string first = SeenAt(18), second = SeenAt(19);
  EXPECT_TRUE(Shows(first, " Verify ")) << first;
  EXPECT_TRUE(Shows(first, "This rule will redefine existing rule:")) << first;
  EXPECT_TRUE(Shows(first, "    4. low       mid       bad")) << first;
  EXPECT_TRUE(Shows(first, " Enter Complex Rule ")) << first;
  EXPECT_TRUE(Shows(first, "Entering:")) << first;
  EXPECT_TRUE(Shows(second, "    8. mid       high      good")) << second;
  // The table waits under the windows: the complex rule's box is whole on the second ask.
  EXPECT_EQ(SeenRow(19, 11).rfind("\u2514\u2500", 0), 0u) << second;
  EXPECT_EQ(SeenRow(19, 10).find("Defined rules"), std::string::npos) << second;
  for (int k : {3, 4, 6, 7}) {
    SCOPED_TRACE(k);
    const store::RuleRec r = Rule(k);
    EXPECT_EQ(r.entered, 1);
    EXPECT_EQ(r.low, 2);
    EXPECT_EQ(r.high, 2);
  }
  EXPECT_EQ(Entered(), 4);
  EXPECT_EQ(editor_.Cursor(), 7);  // back on the rule it was on
  EXPECT_EQ(Value(14), Pad("ok"));
}

TEST_F(FunctionEditorTest, ComplexRuleFieldsAndEscape) {
  Load(kCarKif);
  // On rule 1: Comfort any, Safety from mid, value "good"; Esc closes without entering.
  RunOn("F7 * Right 2 > Right 3");
  EXPECT_TRUE(Shows(Text(), " Enter Complex Rule ")) << Text();
  EXPECT_EQ(Cut(8, 9, 38), "*        " + std::string(" ") + kGe + " mid     good      ");
  {
    Rig t;
    t.Load(kCarKif);
    t.RunOn("F7 * Right 2 > Right 3 Esc");
    EXPECT_EQ(t.Entered(), 0);
    EXPECT_FALSE(Shows(t.Text(), " Enter Complex Rule "));
  }
  // Enter on the box asks first; N goes back to the box, Y enters its 6 rules.
  Rig t;
  t.Load(kCarKif);
  t.RunOn("F7 * Right 2 > Right 3 Enter N Enter Y");
  EXPECT_TRUE(Shows(t.SeenAt(8), "Enter? [Y/N]")) << t.SeenAt(8);
  EXPECT_EQ(t.Entered(), 6);
  EXPECT_EQ(t.Rule(0).entered, 0);
  EXPECT_EQ(t.Rule(3).low, 3);
}

TEST_F(FunctionEditorTest, AClickInTheComplexRuleGoesToTheFieldClicked) {
  Load(kCarKif);
  // Row 8: Comfort in columns 9-17, Safety 19-27, the value from 29; a double click asks
  // nothing, a click beside the fields moves nothing.
  RunOn("F7 Click(20,8) 2 > Click(30,8) 3 DoubleClick(10,8) Click(60,9) *");
  EXPECT_EQ(Cut(8, 9, 38), "*        " + std::string(" ") + kGe + " mid     good      ");
  EXPECT_FALSE(Shows(Text(), "Enter? [Y/N]"));
}

TEST_F(FunctionEditorTest, ComplexRuleLegendFollowsTheField) {
  Load(kCarKif);
  // On Comfort, Safety, the value, then back out with Esc.
  RunOn("F7 Right Right Esc");
  // The rows as seen are UTF-8: the frame's bar, then the legend from column 2.
  const std::string comfort =
      "\u2502"
      "1-Low" +
      std::string(17, ' ') + "2-Mid";
  const std::string car =
      "\u2502"
      "1-Bad" +
      std::string(17, ' ') + "2-Ok";
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(SeenRow(k, 23).rfind(comfort, 0), 0u) << SeenRow(k, 23);
    EXPECT_NE(SeenRow(k, 23).find("High                *<>. ESC    "), std::string::npos);
  }
  EXPECT_EQ(SeenRow(3, 23).rfind(car, 0), 0u) << SeenRow(3, 23);
  EXPECT_NE(SeenRow(3, 23).find("Good                *<>. Del ESC"), std::string::npos);
  // The window closed, the own legend is back.
  EXPECT_FALSE(Shows(Text(), " Enter Complex Rule "));
  EXPECT_EQ(Cut(23, 2, 26), "1-Bad                 2-O");
  EXPECT_EQ(Cut(23, 68, 79), "*<>. Del ESC");
}

TEST_F(FunctionEditorTest, CheckConsistencyNoResetsTheDerivedBoundsAtOnce) {
  Load(kCarKif);
  RunOn("2 Down Alt-S c n");
  EXPECT_EQ(ChkMode(), 0);
  EXPECT_FALSE(editor_.CheckingOn());
  EXPECT_EQ(Rule(5).low, 1);
  EXPECT_EQ(Rule(5).high, 3);
  EXPECT_EQ(Value(12), Pad("*"));
  EXPECT_EQ(ui->menus.EntryAt(editor_.Entries().check).shortcut, "        No");
  EXPECT_TRUE(ui->menus.EntryAt(editor_.Entries().check_no).marked);
  // With checking off a contradiction is stored without a question.
  Rig t;
  t.Load(kCarKif);
  t.RunOn("Alt-S c n 3 Down 1 Down");
  EXPECT_EQ(t.Rule(1).entered, 1);
  EXPECT_FALSE(Shows(t.Text(), " Check New Rule "));
}

TEST_F(FunctionEditorTest, SettingsShowTheirValues) {
  Load(kCarKif);
  RunOn("- Alt-S r o");
  const FunctionEntries& a = editor_.Entries();
  const tui::Menus& m = ui->menus;
  EXPECT_EQ(m.EntryAt(a.undefined).shortcut, "      Hide");
  EXPECT_TRUE(m.EntryAt(a.undef_hide).marked);
  EXPECT_FALSE(m.EntryAt(a.undef_display).marked);
  EXPECT_EQ(m.EntryAt(a.check).shortcut, "   Default");
  EXPECT_EQ(m.EntryAt(a.report_view).shortcut, "   Ordered");
  EXPECT_TRUE(m.EntryAt(a.view_ordered).marked);
  auto f = kb->LockFnc(kb->A(car_).fnc[1]);
  EXPECT_EQ(f->View(), model::kSetOrdered);
}

TEST_F(FunctionEditorTest, ScrollingKeepsTheCursorVisible) {
  // Car over three arguments of three values: 27 rules.
  const char kKif[] =
      " KAV I1.5\r\n KKB Cars\r\n"
      " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nNok\r\nGgood\r\n"
      " ATT A\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
      " ATT B\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
      " ATT C\r\nL2\r\n DOM D+\r\nNlow\r\nNmid\r\nNhigh\r\n"
      " GRP Family\r\n";
  struct Case {
    const char* keys;
    int cursor, top;
  };
  const Case cases[] = {
      {"End", 26, 11},         {"End Home", 0, 0},     {"PgDn", 16, 1},
      {"PgDn PgDn", 26, 11},   {"End PgUp", 10, 10},   {"End PgUp PgUp", 0, 0},
      {"End Up Up", 24, 11},   {"Up", 0, 0},           {"End Down", 26, 11},
      // Clicks on the rules' rows 7 to 22.
      {"Click(30,9)", 2, 0},   {"End Click(5,7)", 11, 11},  {"Down Click(30,6)", 1, 0},
      {"DoubleClick(30,9)", 2, 0},  // the rule clicked, not the next one
      {"Wheel(1)", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Rig t;
    t.Load(kKif);
    t.RunOn(c.keys);
    EXPECT_EQ(t.editor_.Cursor(), c.cursor);
    EXPECT_EQ(t.editor_.Top(), c.top);
    const int y = 7 + c.cursor - c.top;
    EXPECT_EQ(t.Cut(y, 2, 8), (c.cursor < 9 ? "    " : "   ") + std::to_string(c.cursor + 1) + ". ");
  }
}

TEST_F(FunctionEditorTest, AClickKeepsTheTypedValueADoubleClickChoosesARule) {
  // A typed value is kept when a click leaves its rule.
  Rig typed;
  typed.Load(kCarKif);
  typed.RunOn("2 Click(30,10)");
  EXPECT_EQ(typed.Rule(0).entered, 1);
  EXPECT_EQ(typed.Rule(0).low, 2);
  EXPECT_EQ(typed.editor_.Cursor(), 3);
  // A rule chosen for deletion by a double click; one below the rules chooses nothing.
  Rig chosen;
  chosen.Load(kCarKif);
  chosen.RunOn("2 Down 3 Alt-E d DoubleClick(30,16) DoubleClick(30,7)");
  EXPECT_EQ(chosen.Rule(0).entered, 0);
  EXPECT_EQ(chosen.Rule(1).entered, 1);
}

TEST_F(FunctionEditorTest, TheVisitHoldsTheFunctionAndFlagsTheOptions) {
  Load(kCarKif);
  const store::ObjHandle h = kb->A(car_).fnc[1];
  // Clear the evaluation flags of the option's element for Car.
  const int slot = kb->A(car_).slot[1];
  {
    auto v = kb->LockVal(kb->opt[1].vec);
    v->SetFlag(slot, 0);
  }
  kb->opt[1].grp_flag[1] = 0;
  // Held while the screen waits for a key.
  actions.on_report = [&] { EXPECT_GT(kb->store.LockCount(h), 0); };
  Keys("F4 Alt-Q");
  editor_.Run(true);
  EXPECT_EQ(actions.reports, 1);
  {
    auto v = kb->LockVal(kb->opt[1].vec);
    EXPECT_NE(v->Flag(slot), 0);
  }
  EXPECT_NE(kb->opt[1].grp_flag[1], 0);
  // Quit returns to the attribute editor and lets the function go.
  EXPECT_EQ(session_.next, ScreenId::AttributeEditor);
  EXPECT_EQ(kb->store.LockCount(h), 0);
  EXPECT_EQ(ui->cmds.Queued(), 0);
}

TEST_F(FunctionEditorTest, LeavingPassesTheMainLoopCommandsOn) {
  struct Case {
    const char* keys;
    int queued;
  };
  // Esc leaves from a rule as it is stored; a rule being typed it puts back first.
  for (const Case& c : {Case{"\\", 0}, Case{"Alt-X", 1}, Case{"F3", 1}, Case{"Ctrl-\\", 1},
                        Case{"F10 q", 0}, Case{"Esc", 0}, Case{"1 Esc Esc", 0}}) {
    SCOPED_TRACE(c.keys);
    Rig t;
    t.Load(kCarKif);
    t.Keys(c.keys);
    t.editor_.Run(true);  // returns without running out of keys
    EXPECT_EQ(t.session_.next, ScreenId::AttributeEditor);
    EXPECT_EQ(t.ui->cmds.Queued(), c.queued);
    EXPECT_EQ(t.ui->windows.Depth(), 1);
    EXPECT_EQ(t.kb->store.LockCount(t.kb->A(t.car_).fnc[1]), 0);
  }
}

TEST_F(FunctionEditorTest, InsEntersAComplexRuleAndAltDDeletesTheRule) {
  {
    Rig t;
    t.Load(kCarKif);
    t.RunOn("Ins");
    EXPECT_TRUE(t.Shows(t.Text(), " Enter Complex Rule ")) << t.Text();
  }
  Load(kCarKif);
  RunOn("2 Down 3 Up Alt-D Down");
  EXPECT_EQ(Rule(0).entered, 0);
  EXPECT_EQ(Rule(1).entered, 1);
  EXPECT_EQ(Cut(4, 3, 29), "Defined rules: 1 of 9 (11%)");
}

TEST_F(FunctionEditorTest, PlusAndMinusShowAndHideTheRulesNotEntered) {
  // Rule 1 "ok": rule 2 lies between ok and good; the cursor is on rule 3.
  struct Case {
    const char* keys;
    int display;
    std::string rule2;
  };
  for (const Case& c : {Case{"2 Down Down -", 0, Pad("")},
                        Case{"2 Down Down - '+'", 1, Pad(std::string{kGe} + " ok")}}) {
    SCOPED_TRACE(c.keys);
    Rig t;
    t.Load(kCarKif);
    t.kb->modified = false;
    t.RunOn(c.keys);
    EXPECT_EQ(t.kb->settings.undef_display, c.display);
    EXPECT_TRUE(t.kb->modified);
    EXPECT_EQ(t.Value(8), c.rule2);
    EXPECT_EQ(t.Value(7), Pad("ok"));
  }
}

TEST_F(FunctionEditorTest, GraphicsWritesTheWritersFilesIntoTheCurrentDirectory) {
  namespace fs = std::filesystem;
  Load(kCarKif);
  const fs::path before = fs::current_path();
  const fs::path here = fs::path(Dir()) / "here", want = fs::path(Dir()) / "want";
  fs::create_directories(here);
  fs::create_directories(want);
  fs::current_path(here);
  // Rules entered first, so that the function file has rule lines.
  RunOn("2 Down 3 Down Alt-V g");
  fs::current_path(before);
  files::ExportDisplay quiet;
  ASSERT_EQ(files::WriteGraphicsTo(*kb, car_, 1, want.string(), quiet), 0);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* name : {"DS", "UK"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(here / name));
    EXPECT_EQ(bytes(here / name), bytes(want / name));
  }
  EXPECT_NE(bytes(here / "UK").find("1 1 2 2"), std::string::npos) << bytes(here / "UK");
  EXPECT_NE(Row(25).find("F6-Ask"), std::string::npos) << Row(25);  // the bar is back
}

TEST_F(FunctionEditorTest, DeleteFromTheMenuSelectsTheRule) {
  Load(kCarKif);
  // Rules 1 and 2 entered; Edit, Delete; the prompt; Up to rule 1 and Enter.
  RunOn("2 Down 3 Alt-E d Up Enter");
  EXPECT_TRUE(Shows(SeenAt(5), "Select rule to delete")) << SeenAt(5);
  EXPECT_EQ(Rule(0).entered, 0);
  EXPECT_EQ(Rule(1).entered, 1);
  EXPECT_FALSE(Shows(Row(1), "Select rule"));
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

TEST_F(FunctionEditorTest, GraphicsFileThatCannotBeWrittenIsReportedWithItsName) {
  namespace fs = std::filesystem;
  Load(kCarKif);
  const fs::path before = fs::current_path();
  const fs::path here = fs::path(Dir()) / "here";
  fs::create_directories(here / "DS");
  fs::current_path(here);
  RunOn("Alt-V g Esc");
  fs::current_path(before);
  const std::string box = SeenAt(2);
  EXPECT_TRUE(Shows(box, "Input/Output Error")) << box;
  EXPECT_TRUE(Shows(box, "DS")) << box;
  EXPECT_FALSE(fs::exists(here / "UK"));
  EXPECT_EQ(errors.IoResult(), 0);
  // Back in the table, which still edits.
  EXPECT_FALSE(Shows(Text(), "Input/Output Error"));
  EXPECT_NE(Row(25).find("F6-Ask"), std::string::npos) << Row(25);
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

TEST_F(FunctionEditorTest, CheckNewRuleListsAtMostSevenContradictions) {
  Load(kCarKif);
  // Rules 2..9 "bad"; then rule 1, below all of them, "good" contradicts all eight.
  std::string keys = "Down";
  for (int i = 0; i < 8; ++i) keys += " 1 Down";
  RunOn(keys + " Home 3 Down N");
  const std::string box = SeenAt(20);
  EXPECT_TRUE(Shows(box, " Check New Rule ")) << box;
  EXPECT_TRUE(Shows(box, "already defined rules:")) << box;
  EXPECT_TRUE(Shows(box, "    8. mid       high      bad")) << box;
  EXPECT_FALSE(Shows(box, "    9. high      high      bad")) << box;
  EXPECT_EQ(SeenRow(20, 24).rfind("\u2514\u2500", 0), 0u) << box;  // rows 7 to 24
  EXPECT_EQ(Rule(0).entered, 0);
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

// A line of a pull-down or cascade as drawn: the keys that open it, its row and the columns
// from its left to its right frame.
struct PullDownLine {
  const char* keys;
  int y, x1, x2;
  std::string text;
};

void PrintTo(const PullDownLine& c, std::ostream* os) { *os << c.keys << " row " << c.y; }

class FunctionPullDownTest : public ::testing::TestWithParam<PullDownLine> {};

const std::string kBar = "\xC4";
std::string Bars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kBar;
  return s;
}

TEST_P(FunctionPullDownTest, TextsAndPlaces) {
  const PullDownLine& c = GetParam();
  Rig t;
  t.Load(kCarKif);
  t.RunOn(c.keys);
  EXPECT_EQ(t.Cut(c.y, c.x1, c.x2), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, FunctionPullDownTest,
    ::testing::Values(
        PullDownLine{"", 1, 1, 40, "  Edit   View   Report   Settings   Quit"},
        // Edit, 20 wide, at the left edge.
        PullDownLine{"Alt-E", 2, 2, 23, "\xDA" + Bars(3) + " Complex rule " + Bars(3) + "\xBF"},
        PullDownLine{"Alt-E", 3, 2, 23, "\xB3" "Enter          F7   \xB3"},
        PullDownLine{"Alt-E", 4, 2, 23, "\xC3" + Bars(1) + " Elementary rule " + Bars(2) + "\xB4"},
        PullDownLine{"Alt-E", 5, 2, 23, "\xB3" "Ask            F6   \xB3"},
        PullDownLine{"Alt-E", 6, 2, 23, "\xB3" "aNswer         F8   \xB3"},
        PullDownLine{"Alt-E", 7, 2, 23, "\xB3" "Delete         Alt-D\xB3"},
        PullDownLine{"Alt-E", 8, 2, 23, "\xC0" + Bars(20) + "\xD9"},
        // View, 16 wide, its five entries without a separator.
        PullDownLine{"Alt-V", 2, 3, 20, "\xDA" + Bars(16) + "\xBF"},
        PullDownLine{"Alt-V", 3, 3, 20, "\xB3" "Elementary rules\xB3"},
        PullDownLine{"Alt-V", 4, 3, 20, "\xB3" "Ordered by value\xB3"},
        PullDownLine{"Alt-V", 5, 3, 20, "\xB3" "Undefined rules \xB3"},
        PullDownLine{"Alt-V", 6, 3, 20, "\xB3" "Complex rules   \xB3"},
        PullDownLine{"Alt-V", 7, 3, 20, "\xB3" "Graphics        \xB3"},
        PullDownLine{"Alt-V", 8, 3, 20, "\xC0" + Bars(16) + "\xD9"},
        // Settings, 28 wide, and its cascades shifted by 18.
        PullDownLine{"Alt-S", 3, 15, 44, "\xB3" "Undefined rules      Display\xB3"},
        PullDownLine{"Alt-S", 4, 15, 44, "\xB3" "Check consistency    Default\xB3"},
        PullDownLine{"Alt-S", 5, 15, 44, "\xB3" "Report view          Default\xB3"},
        PullDownLine{"Alt-S u", 4, 34, 48, "\xDA" + Bars(13) + "\xBF"},
        PullDownLine{"Alt-S u", 5, 34, 48, "\xB3\x10 Display   +\xB3"},
        PullDownLine{"Alt-S u", 6, 34, 48, "\xB3  Hide      -\xB3"},
        PullDownLine{"Alt-S c", 6, 34, 44, "\xB3\x10 Default\xB3"},
        PullDownLine{"Alt-S c", 7, 34, 44, "\xB3  Yes    \xB3"},
        PullDownLine{"Alt-S c", 8, 34, 44, "\xB3  No     \xB3"},
        PullDownLine{"Alt-S r", 7, 34, 53, "\xB3\x10 Default         \xB3"},
        PullDownLine{"Alt-S r", 8, 34, 53, "\xB3  Elementary rules\xB3"},
        PullDownLine{"Alt-S r", 9, 34, 53, "\xB3  Ordered by value\xB3"},
        PullDownLine{"Alt-S r", 10, 34, 53, "\xB3  Complex rules   \xB3"}));

TEST_F(FunctionEditorTest, AnswerShowsOnlyItsHotLetterHighlighted) {
  Load(kCarKif);
  RunOn("Alt-E");
  EXPECT_EQ(Cut(6, 3, 8), "aNswer");
  EXPECT_EQ(Roles(6, 3, 8, {{Role::MenuText, 'n'}, {Role::MenuHot, 'h'}}), "nhnnnn");
  EXPECT_EQ(ui->menus.EntryAt(editor_.Entries().answer).hot, 'N');
}

}  // namespace
}  // namespace kav::screens
namespace kav::screens {
namespace {

TEST_F(FunctionEditorTest, TheConsistencyCheckListsEachConflictingEnteredRuleOnce) {
  Load(kCarKif);
  // Rule 1 good, rule 2 bad and, after it was accepted, rule 9 bad: three rules in conflict,
  // which the checks meet more than once each.
  RunOn("3 Down 1 Down Y Esc End 1 Up Y Esc");
  std::string box;
  for (std::size_t i = 0; box.empty() && i < 30; ++i)
    if (Shows(SeenAt(i), " Check Consistency ") && Shows(SeenAt(i), "9. high")) box = SeenAt(i);
  ASSERT_FALSE(box.empty());
  for (const char* rule : {"    1. low       low       good", "    2. mid       low       bad",
                           "    9. high      high      bad"}) {
    const std::size_t at = box.find(rule);
    EXPECT_NE(at, std::string::npos) << rule << "\n" << box;
    EXPECT_EQ(box.find(rule, at + 1), std::string::npos) << rule << " twice\n" << box;
  }
  EXPECT_TRUE(Shows(box, "The above rules violate")) << box;
  // No rule that was not entered: the box's rows hold these three alone.
  const std::size_t top = box.find(" Check Consistency ");
  const std::size_t end = box.find("The above rules");
  int rows = 0;
  for (std::size_t at = box.find(". ", top); at < end; at = box.find(". ", at + 1)) ++rows;
  EXPECT_EQ(rows, 3) << box;
}

}  // namespace
}  // namespace kav::screens
