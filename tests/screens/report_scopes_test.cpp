// The Report menu on the working screens: what each screen's reports cover (its attribute,
// the attribute and group of a function, an option or attributes the user picks), the window
// the viewer shows them in, and Esc in a selection making no report. The function editor's
// Answer and its views of the function as report text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "model/utility_function.h"
#include "screens/attribute_editor.h"
#include "screens/domain_editor.h"
#include "screens/evaluation_screen.h"
#include "screens/function_editor.h"
#include "screens/option_values_screen.h"
#include "screens/options_screen.h"
#include "screens/report_menu.h"
#include "screens/report_viewer.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

namespace fs = std::filesystem;

// Car over Price and Size, two groups, two options; Car has an empty function in Family.
const char kCarKif[] =
    " KAV I1.5\r\n"
    " KKB Car choice\r\n"
    " ATT Car\r\nDThe car as a whole\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Price\r\nDWhat it costs\r\nL2\r\n DOM D-\r\nBhigh\r\nNmid\r\nGlow\r\n"
    " ATT Size\r\nDHow big\r\nL2\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " GRP Family\r\n GRP Single\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

// The function editor on Car's function in Family, in a knowledge base of its own, run on the
// keys until it makes a report: the window title, a line feed, then the report file.
std::string FreshEditorReport(std::string_view keys) {
  test_support::Scenario fresh;
  EXPECT_TRUE(fresh.LoadKif(kCarKif));
  const int car = fresh.kb->A(model::kRoot).links[1];
  int size = 0;
  EXPECT_EQ(model::CreDisFnc(*fresh.kb, car, 1, 0, size), 0);
  model::CreFnc(*fresh.kb, car, 1, 0, size);
  Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
  session.cur_att = car;
  session.cur_grp = 1;
  session.prev = ScreenId::AttributeEditor;
  ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
  FunctionEditor editor(session, reports);
  fresh.Keys(keys);
  // The editor ends as the report is made, for the viewer.
  EXPECT_NO_THROW(editor.Run(true));
  EXPECT_EQ(session.next, ScreenId::Report);
  std::ifstream in(reports.Made().path, std::ios::binary);
  return reports.Made().title + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
}
std::string TitleOf(const std::string& made) { return made.substr(0, made.find('\n')); }

class ReportScopesTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  ReportScopesTest() {
    EXPECT_TRUE(LoadKif(kCarKif));
    car_ = kb->A(model::kRoot).links[1];
    int size = 0;
    EXPECT_EQ(model::CreDisFnc(*kb, car_, 1, 0, size), 0);
    model::CreFnc(*kb, car_, 1, 0, size);
    session_.cur_grp = 1;
    session_.cur_opt = 1;
    kb->modified = false;
  }
  int Att(std::string_view name) const {
    for (int a = 1; a <= kb->max_att; ++a)
      if (!kb->A(a).free && kb->A(a).text.Name() == name) return a;
    return 0;
  }
  // The screen entered from its parent on the keys, with the viewer after it when a report
  // is made and the screen again when the viewer returns, as the dispatcher runs them. What
  // was shown when the keys ran out stays readable.
  void Visit(Screen& screen, ScreenId id, ScreenId parent, std::string_view keys) {
    Keys(keys);
    session_.prev = parent;
    session_.next = ScreenId::None;
    bool fresh = true;
    try {
      for (;;) {
        session_.current = id;
        screen.Run(fresh);
        if (session_.next != ScreenId::Report) break;
        session_.prev = id;
        session_.next = ScreenId::None;
        session_.current = ScreenId::Report;
        viewer_.Run(true);
        if (session_.next != id) break;
        session_.prev = ScreenId::Report;
        session_.next = ScreenId::None;
        fresh = false;
      }
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  bool Shows(std::string_view text) const { return Text().find(text) != std::string::npos; }
  // The viewer is showing a report made just now under this window title.
  void ExpectViewer(std::string_view title) const {
    EXPECT_EQ(session_.current, ScreenId::Report);
    EXPECT_NE(Row(2).find(title), std::string::npos) << Row(2);
    EXPECT_EQ(reports_.Made().title, title);
    EXPECT_TRUE(fs::exists(reports_.Made().path));
  }
  // Back on the screen, no report made: its frame and bar as before, no report file.
  void ExpectNoReport(ScreenId id, std::string_view title) const {
    EXPECT_EQ(session_.current, id);
    EXPECT_EQ(session_.next, ScreenId::None);
    EXPECT_NE(Row(2).find(title), std::string::npos) << Row(2);
    EXPECT_NE(Row(1).find("Report"), std::string::npos) << Row(1);
    EXPECT_FALSE(fs::exists(Dir() + "/KAV_RPT"));
  }
  std::string RulesText() {
    auto f = kb->LockFnc(kb->A(car_).fnc[1]);
    std::string s;
    for (int k = 0; k < f->RuleCount(); ++k) s += f->Rule(k).entered ? 'E' : '.';
    return s;
  }

  Session session_{*ui, *kb, errors, Dir() + "/", ""};
  ReportMenu reports_{session_, Dir() + "/KAV_RPT"};
  AttributeEditor att_editor_{session_, reports_};
  DomainEditor dom_editor_{session_, reports_};
  FunctionEditor fnc_editor_{session_, reports_};
  OptionsScreen options_{session_, reports_};
  OptionValuesScreen values_{session_, reports_};
  EvaluationScreen evaluation_{session_, reports_};
  ReportViewer viewer_{session_, reports_};
  int car_ = 0;
};

TEST_F(ReportScopesTest, TheEditorsReportsCoverTheirAttribute) {
  struct Case {
    std::string_view screen, att, keys, title;
    std::vector<std::string_view> shown, not_shown;
  };
  const Case cases[] = {
      // The tree of the attribute's subtree.
      {"attribute", "Price", "Alt-R t a", " TREE OF ATTRIBUTES ",
       {"SUBTREE OF ATTRIBUTES", "What it costs"}, {"The car as a whole", "How big"}},
      // Its domain with those of its lower-level attributes.
      {"attribute", "Car", "Alt-R l d", " DOMAINS ",
       {"DOMAINS OF Car AND ITS DESCENDANTS", "DOMAIN OF Car", "DOMAIN OF Price"}, {}},
      // Its functions alone.
      {"attribute", "Car", "Alt-R l f", " UTILITY FUNCTIONS ", {"Price", "Size"}, {}},
      // The domain being edited alone.
      {"domain", "Price", "Alt-R l d", " DOMAINS ", {"DOMAIN OF Price"},
       {"DOMAIN OF Size", "DOMAINS OF"}},
      // The evaluation list on this attribute only.
      {"domain", "Size", "Alt-R l e", " EVALUATION RESULTS ", {"Size", "Alpha", "Beta"},
       {"Price"}},
      // A report that covers the whole knowledge base is made at once.
      {"domain", "Size", "Alt-R k g", " GROUPS ", {"Family", "Single"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::string(c.att) + ": " + std::string(c.keys));
    session_.cur_att = Att(c.att);
    if (c.screen == "attribute")
      Visit(att_editor_, ScreenId::AttributeEditor, ScreenId::KnowledgeBase, c.keys);
    else
      Visit(dom_editor_, ScreenId::DomainEditor, ScreenId::AttributeEditor, c.keys);
    ExpectViewer(c.title);
    for (std::string_view t : c.shown) EXPECT_TRUE(Shows(t)) << t << "\n" << Text();
    for (std::string_view t : c.not_shown) EXPECT_FALSE(Shows(t)) << t << "\n" << Text();
    // Esc leaves the viewer for the screen, and the report file is gone.
    Keys("Esc");
    try {
      viewer_.Run(true);
    } catch (const platform::KeyScriptExhausted&) {
    }
    EXPECT_FALSE(fs::exists(reports_.Made().path));
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->windows.CloseAllWnd();
  }
}

TEST_F(ReportScopesTest, TheFunctionEditorsReportsAreForItsAttributeAndGroup) {
  session_.cur_att = car_;
  // The evaluation list names the group, since the attribute is an aggregate.
  Visit(fnc_editor_, ScreenId::FunctionEditor, ScreenId::AttributeEditor, "Alt-R l e");
  ExpectViewer(" EVALUATION RESULTS ");
  EXPECT_TRUE(Shows("EVALUATION RESULTS for group Family")) << Text();
  EXPECT_FALSE(Shows("Price")) << Text();
  // Back from the viewer the editor goes on where it was, its function still held.
  Keys("Esc");
  try {
    viewer_.Run(true);
    session_.prev = ScreenId::Report;
    session_.next = ScreenId::None;
    fnc_editor_.Run(false);
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_NE(Row(2).find(" UTILITY FUNCTION "), std::string::npos) << Row(2);
  EXPECT_GT(kb->store.LockCount(kb->A(car_).fnc[1]), 0);
  EXPECT_NE(Row(1).find("Report"), std::string::npos) << Row(1);
}

// The reports that show evaluation results mark the function's results dirty first, so they
// see its latest rules; the others, option values among them, leave a saved knowledge base
// saved.
TEST_F(ReportScopesTest, TheFunctionEditorMarksResultsDirtyOnlyForReportsThatShowThem) {
  session_.cur_att = car_;
  // Entering marks the results dirty; the first report evaluates them.
  Visit(fnc_editor_, ScreenId::FunctionEditor, ScreenId::AttributeEditor, "Alt-R k o");
  ExpectViewer(" OPTIONS ");
  struct Case {
    std::string_view keys, title;
    bool marked;
  };
  const Case cases[] = {
      {"Alt-R l e", " EVALUATION RESULTS ", true}, {"Alt-R l v", " OPTION VALUES ", false},
      {"Alt-R t e", " EVALUATION RESULTS ", true}, {"Alt-R k o", " OPTIONS ", false},
      {"Alt-R l a", " (DIS)ADVANTAGES ", true},    {"Alt-R k s", " KB SUMMARY ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    kb->modified = false;
    // Esc leaves the viewer for the editor, which goes on where it was.
    Keys("Esc " + std::string(c.keys));
    session_.prev = ScreenId::FunctionEditor;
    session_.next = ScreenId::None;
    session_.current = ScreenId::Report;
    viewer_.Run(true);
    ASSERT_EQ(session_.next, ScreenId::FunctionEditor);
    session_.prev = ScreenId::Report;
    session_.next = ScreenId::None;
    session_.current = ScreenId::FunctionEditor;
    fnc_editor_.Run(false);
    ASSERT_EQ(session_.next, ScreenId::Report);
    EXPECT_EQ(reports_.Made().title, c.title);
    EXPECT_EQ(kb->modified, c.marked);
    EXPECT_FALSE(kb->opt_changed);
  }
}

TEST_F(ReportScopesTest, AnswerExplainsTheRuleInTheAnswerWindow) {
  session_.cur_att = car_;
  // Rule 1 entered "good", then F8 on it.
  Visit(fnc_editor_, ScreenId::FunctionEditor, ScreenId::AttributeEditor, "'2' Down Up F8");
  ExpectViewer(" ANSWER ");
  EXPECT_TRUE(Shows("EXPLAINATION OF RULE")) << Text();
  EXPECT_TRUE(Shows("The rule has been entered by the user.")) << Text();
  EXPECT_EQ(RulesText(), "E.....");
}

TEST_F(ReportScopesTest, AnswerByQuestionMarkAndFromTheMenuOnASelectedRule) {
  session_.cur_att = car_;
  struct Case {
    std::string_view keys;
    bool entered;  // the explained rule is the one entered
  };
  const Case cases[] = {
      {"'2' '?'", true},
      // Edit, aNswer: the rule is selected first.
      {"'2' F10 e n Down Enter", false},
      {"'2' Alt-E n Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string text = FreshEditorReport(c.keys);
    EXPECT_EQ(TitleOf(text), " ANSWER ");
    EXPECT_NE(text.find("EXPLAINATION OF RULE"), std::string::npos) << text;
    EXPECT_EQ(text.find("entered by the user") != std::string::npos, c.entered) << text;
  }
}

TEST_F(ReportScopesTest, EscInTheRuleSelectionOfAnswerMakesNoReport) {
  session_.cur_att = car_;
  Visit(fnc_editor_, ScreenId::FunctionEditor, ScreenId::AttributeEditor, "F10 e n Down Esc");
  ExpectNoReport(ScreenId::FunctionEditor, " UTILITY FUNCTION ");
}

TEST_F(ReportScopesTest, TheViewsShowTheFunctionAsReportTextHonouringUndefinedRules) {
  session_.cur_att = car_;
  struct Case {
    std::string_view keys, title, text;
    bool undefined_shown;
  };
  // Rule 1 entered; "-" hides the rules not entered, "+" shows them.
  const Case cases[] = {
      {"'2' Down F10 v e", " ELEMENTARY RULES ", "ELEMENTARY RULES for group Family", true},
      {"'2' Down '-' F10 v e", " ELEMENTARY RULES ", "ELEMENTARY RULES for group Family", false},
      {"'2' Down F10 v o", " ORDERED RULES ", "ELEMENTARY RULES ordered by utility", true},
      {"'2' Down '-' F10 v c", " COMPLEX RULES ", "COMPLEX RULES", false},
      {"'2' Down '-' '+' F10 v c", " COMPLEX RULES ", "COMPLEX RULES", true},
      {"'2' Down F10 v u", " UNDEFINED RULES ", "UNDEFINED RULES for group Family", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string text = FreshEditorReport(c.keys);
    EXPECT_EQ(TitleOf(text), c.title);
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    EXPECT_EQ(text.find("undefined elementary rule") == std::string::npos, c.undefined_shown)
        << text;
  }
}

TEST_F(ReportScopesTest, TheOptionsScreensReportsAskForAnOption) {
  struct Case {
    std::string_view screen, keys, title, shown, not_shown;
  };
  const Case cases[] = {
      {"options", "Alt-R l a Down Enter", " (DIS)ADVANTAGES ", "SELECTIVE EXPLANATION OF OPTION Beta",
       "Alpha"},
      {"options", "Alt-R t e Enter", " EVALUATION RESULTS ", "Alpha", "Beta"},
      {"values", "Alt-R l v Right Enter", " OPTION VALUES ", "Beta", "Alpha"},
      {"values", "Alt-R l a Enter", " (DIS)ADVANTAGES ", "SELECTIVE EXPLANATION OF OPTION Alpha",
       "Beta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + ": " + std::string(c.keys));
    if (c.screen == "options")
      Visit(options_, ScreenId::Options, ScreenId::Main, c.keys);
    else
      Visit(values_, ScreenId::OptionValues, ScreenId::Options, c.keys);
    ExpectViewer(c.title);
    EXPECT_TRUE(Shows(c.shown)) << Text();
    EXPECT_FALSE(Shows(c.not_shown)) << Text();
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->windows.CloseAllWnd();
    reports_.DeleteReport();
  }
}

TEST_F(ReportScopesTest, TheOptionsScreenShowsThePromptAndMakesOtherReportsAtOnce) {
  Visit(options_, ScreenId::Options, ScreenId::Main, "Alt-R l v");
  EXPECT_NE(Row(1).find("Select option for the report"), std::string::npos) << Row(1);
  while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
  ui->windows.CloseAllWnd();
  Visit(options_, ScreenId::Options, ScreenId::Main, "Alt-R k o");
  ExpectViewer(" OPTIONS ");
  EXPECT_TRUE(Shows("Alpha") && Shows("Beta")) << Text();
}

TEST_F(ReportScopesTest, EscInASelectionMakesNoReport) {
  struct Case {
    std::string_view screen, keys, title;
  };
  const Case cases[] = {
      {"options", "Alt-R l a Down Esc", " OPTIONS "},
      {"values", "Alt-R l v Esc", " OPTION VALUES "},
      {"evaluation", "Alt-R t a Esc", " EVALUATION RESULTS "},
      {"evaluation", "Alt-R l d Esc", " EVALUATION RESULTS "},
      {"evaluation", "Alt-R l e Esc", " EVALUATION RESULTS "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + ": " + std::string(c.keys));
    if (c.screen == "options") {
      Visit(options_, ScreenId::Options, ScreenId::Main, c.keys);
      ExpectNoReport(ScreenId::Options, c.title);
    } else if (c.screen == "values") {
      Visit(values_, ScreenId::OptionValues, ScreenId::Options, c.keys);
      ExpectNoReport(ScreenId::OptionValues, c.title);
    } else {
      Visit(evaluation_, ScreenId::Evaluation, ScreenId::Options, c.keys);
      ExpectNoReport(ScreenId::Evaluation, c.title);
    }
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->windows.CloseAllWnd();
  }
}

TEST_F(ReportScopesTest, TheEvaluationScreensReportsAreForWhatIsPickedInTheTree) {
  struct Case {
    std::string_view keys, prompt, title;
    std::vector<std::string_view> shown, not_shown;
  };
  const Case cases[] = {
      // The cursor starts on Car; Down goes to its first lower-level attribute, Price.
      {"Alt-R t a Down Enter", "Select subtree for the report", " TREE OF ATTRIBUTES ",
       {"SUBTREE OF ATTRIBUTES", "What it costs"}, {"The car as a whole"}},
      {"Alt-R t e Enter", "Select subtree for the report", " EVALUATION RESULTS ",
       {"EVALUATION RESULTS of subtree Car"}, {}},
      {"Alt-R l d Enter", "Select attribute for the report", " DOMAINS ",
       {"DOMAINS OF Car AND ITS DESCENDANTS"}, {}},
      // Attributes added one by one: Car, then Size; Esc ends.
      {"Alt-R l e Enter Down Right Enter Esc", "Report/Eval: Select attributes; <ESC> when done",
       " EVALUATION RESULTS ", {"Car", "Size"}, {"Price"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::size_t first = console.seen.size();
    Visit(evaluation_, ScreenId::Evaluation, ScreenId::Options, c.keys);
    ExpectViewer(c.title);
    for (std::string_view t : c.shown) EXPECT_TRUE(Shows(t)) << t << "\n" << Text();
    for (std::string_view t : c.not_shown) EXPECT_FALSE(Shows(t)) << t << "\n" << Text();
    // The prompt was on row 1 while the attribute was picked.
    bool prompted = false;
    for (std::size_t k = first; k < console.seen.size(); ++k)
      prompted = prompted || SeenAt(k).find(c.prompt) != std::string::npos;
    EXPECT_TRUE(prompted) << c.prompt;
    while (ui->cmds.StackDepth() > 0) ui->cmds.OldCmd();
    ui->windows.CloseAllWnd();
    reports_.DeleteReport();
  }
}

}  // namespace
}  // namespace kav::screens
