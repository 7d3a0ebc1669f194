// The Report menu on the main screen and the report viewer: marks, counts and settings; making
// a report into the viewer and leaving it; the rendering of the markup; the viewer's keys;
// printing from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "eval/evaluation.h"
#include "files/save_file.h"
#include "model/knowledge_base.h"
#include "model/value_vectors.h"
#include "reports/report_file.h"
#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/main_screen.h"
#include "screens/report_menu.h"
#include "screens/report_viewer.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;
namespace fs = std::filesystem;

// Car choice: one tree, Car over Price and Size, two groups, two options.
const char kCarKif[] =
    " KAV I1.5\r\n"
    " KKB Car choice\r\n"
    "DWhich car to buy\r\n"
    " ATT Car\r\nDThe car as a whole\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Price\r\nDWhat it costs\r\nL2\r\n DOM D-\r\nBhigh\r\nNmid\r\nGlow\r\n"
    " ATT Size\r\nL2\r\n DOM D+\r\nNsmall\r\nNbig\r\n"
    " GRP Family\r\n GRP Single\r\n"
    " OPT Alpha\r\n OPT Beta\r\n";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReportScreensTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  ReportScreensTest()
      : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_),
        reports_(session_, Dir() + "/KAV_RPT"), main_(session_, file_, reports_),
        viewer_(session_, reports_) {
    dispatcher_.Register(ScreenId::Main, main_);
    dispatcher_.Register(ScreenId::Report, viewer_);
    EXPECT_TRUE(LoadKif(kCarKif));
    kb->modified = false;
  }
  void RunOn(std::string_view keys) {
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  // The viewer on a report file written here, entered from the main screen, left with Esc
  // after the keys: what it showed then stays readable. Returns the number of the first key.
  std::size_t View(const std::string& report, const std::string& keys) {
    EXPECT_TRUE(reports_.MakeFromText(report, " TEST "));
    session_.prev = ScreenId::Main;
    const std::size_t first = console.seen.size();
    Keys(keys.empty() ? "Esc" : keys + " Esc");
    viewer_.Run(true);
    EXPECT_EQ(session_.next, ScreenId::Main);
    EXPECT_FALSE(fs::exists(reports_.Made().path));
    return first;
  }
  // Row y of a screen text as seen.
  static std::string RowOf(const std::string& text, int y) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < y && std::getline(in, line);) ++i;
    return line;
  }
  std::string RptPath() const { return Dir() + "/KAV_RPT"; }

  Session session_;
  KbFile file_;
  ReportMenu reports_;
  MainScreen main_;
  ReportViewer viewer_;
  Dispatcher dispatcher_{session_};
};

TEST_F(ReportScreensTest, TheReportMenuShowsCountsMarksAndValues) {
  RunOn("Esc Alt-R t");
  const tui::Menus& m = ui->menus;
  const ReportEntries& e = reports_.Entries();
  // The default selection: 1, 2, 9, 11 of Knowledge base, 3, 4, 5, 7 of Trees, 10 of Lists.
  EXPECT_EQ(m.EntryAt(e.kb).shortcut, "         4");
  EXPECT_EQ(m.EntryAt(e.trees).shortcut, "         4");
  EXPECT_EQ(m.EntryAt(e.lists).shortcut, "         1");
  // The pull-down under "Report" and the Trees cascade beside it.
  const std::string rows = Text();
  EXPECT_NE(rows.find("│Knowledge base         4│"), std::string::npos) << rows;
  EXPECT_NE(rows.find(" Mark: Ins/Space "), std::string::npos) << rows;
  EXPECT_NE(rows.find("│√ Attribute ID      │"), std::string::npos) << rows;
  EXPECT_NE(rows.find("│  Functions state   │"), std::string::npos) << rows;
  EXPECT_FALSE(kb->modified);
}

TEST_F(ReportScreensTest, MarkingASectionChangesItsCheckMarkAndCountAndModifies) {
  // Functions state (the fourth of Trees) marked with Space, Chains unmarked with Ins.
  RunOn("Esc Alt-R t Down Down Down Space Up Up Ins Esc");
  EXPECT_TRUE(kb->modified);
  EXPECT_EQ(kb->settings.sections[6], 1);
  EXPECT_EQ(kb->settings.sections[4], 0);
  const std::string in_cascade = SeenAt(10);
  EXPECT_NE(in_cascade.find("│√ Functions state   │"), std::string::npos) << in_cascade;
  EXPECT_NE(in_cascade.find("│  Chains            │"), std::string::npos) << in_cascade;
  // Back in the pull-down the count is redrawn.
  EXPECT_NE(Text().find("│Trees                  4│"), std::string::npos) << Text();
  EXPECT_EQ(ui->menus.EntryAt(reports_.Entries().trees).shortcut, "         4");
  // Marking outside the section cascades does nothing.
  kb->modified = false;
  RunOn("Esc Alt-R Space f Space Esc Esc");
  EXPECT_FALSE(kb->modified);
}

TEST_F(ReportScreensTest, FormatSettingsShowTheirValuesAndMarkTheKnowledgeBaseModified) {
  RunOn("Esc Alt-R f o a f d u Esc v b Esc w '60' Enter");
  const model::KbSettings& st = kb->settings;
  EXPECT_EQ(st.top_down, 1);
  EXPECT_EQ(st.align_basic, 1);
  EXPECT_EQ(st.fnc_view, model::kSetDefault);
  EXPECT_EQ(st.undef_report, 0);
  EXPECT_EQ(st.val_break, 0);
  EXPECT_EQ(st.width, 60);
  EXPECT_TRUE(kb->modified);
  const std::string shown = Text();
  EXPECT_NE(shown.find("Width  [chars]         60"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Order subtree    Top-Down"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Align basic           Yes"), std::string::npos) << shown;
}

TEST_F(ReportScreensTest, ANumberOutOfRangeIsRefused) {
  RunOn("Esc Alt-R f w '5' Enter w '300' Enter w '120' Enter");
  EXPECT_EQ(kb->settings.width, 120);
}

TEST_F(ReportScreensTest, MakeOpensTheViewerAndLeavingDeletesTheReportFile) {
  bool existed = false;
  std::string viewer_screen;
  actions.on_report = [&] {
    existed = fs::exists(RptPath());
    viewer_screen = Text();
  };
  RunOn("Esc Alt-R m F4 Esc");
  EXPECT_TRUE(existed);
  EXPECT_NE(viewer_screen.find(" MAIN REPORT "), std::string::npos) << viewer_screen;
  EXPECT_NE(viewer_screen.find(" Report "), std::string::npos);
  EXPECT_NE(viewer_screen.find("DECISION KNOWLEDGE BASE"), std::string::npos) << viewer_screen;
  // Back on the main screen, the report file gone.
  EXPECT_FALSE(fs::exists(RptPath()));
  EXPECT_NE(Row(2).find(" KAV "), std::string::npos) << Row(2);
  EXPECT_EQ(session_.next, ScreenId::None);
}

// Without a method the main report, which evaluates first, is refused with the message; no
// report is made and the main screen stays.
TEST_F(ReportScreensTest, WithoutAMethodTheMainReportIsRefused) {
  ASSERT_GT(kb->opt_count, 0);
  kb->prop_comb = 0;
  RunOn("Esc Alt-R m Esc");
  EXPECT_NE(SeenAt(3).find("The propagation method is undefined:"), std::string::npos)
      << SeenAt(3);
  EXPECT_FALSE(fs::exists(RptPath()));
  EXPECT_NE(Text().find(" DECISION PROBLEM "), std::string::npos) << Text();
  EXPECT_EQ(session_.next, ScreenId::None);
  EXPECT_FALSE(errors.ErrorFlag());
}

TEST_F(ReportScreensTest, AReportFileHeldByAnotherProgramIsLeftAlone) {
  // Another program in the same directory holds KAV_RPT: this one writes a file of its own.
  platform::NameClaim other;
  platform::File other_file;
  ASSERT_EQ(other.Claim(RptPath(), other_file), 0);
  ASSERT_EQ(other.Name(), RptPath());
  ASSERT_EQ(other_file.Write("theirs", 6), 0);
  std::string ours;
  actions.on_report = [&] {
    ours = reports_.Made().path;
    EXPECT_TRUE(fs::exists(ours));
  };
  RunOn("Esc Alt-R m F4 Esc");
  EXPECT_EQ(ours, RptPath() + "." + std::to_string(::getpid()));
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_EQ(ReadFile(RptPath()), "theirs");
  // Once it is free again, the name is taken over.
  other.EraseAndRelease();
  RunOn("Esc Alt-R m F4 Esc");
  EXPECT_EQ(ours, RptPath());
  EXPECT_FALSE(fs::exists(ours));
}

TEST_F(ReportScreensTest, TheMainReportOfAnEmptyKnowledgeBaseIsViewedToItsEnd) {
  model::NewBase(*kb);
  RunOn("Esc Alt-R m End PgDn Down F8 F6");
  const std::string shown = Text();
  EXPECT_NE(shown.find(" MAIN REPORT "), std::string::npos) << shown;
  EXPECT_NE(shown.find("DECISION KNOWLEDGE BASE"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SUMMARY"), std::string::npos) << shown;
  // Its one group still has the groups section; nothing of trees.
  EXPECT_NE(shown.find("GROUPS"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("TREE"), std::string::npos) << shown;
  EXPECT_EQ(viewer_.Top(), 0);
}

TEST_F(ReportScreensTest, ASectionEntryMakesThatSectionAlone) {
  RunOn("Esc Alt-R t a");
  EXPECT_NE(Row(2).find(" TREE OF ATTRIBUTES "), std::string::npos) << Row(2);
  const std::string shown = Text();
  EXPECT_NE(shown.find("TREE OF ATTRIBUTES"), std::string::npos);
  EXPECT_EQ(shown.find("SUMMARY"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The car as a whole"), std::string::npos) << shown;
}

// Car over Price and Size, one function; Alpha is good on both, Beta bad on both. The file
// brings no results: Car needs evaluating.
const char kRatedKif[] =
    " KAV I1.5\r\n KKB Rated car\r\n"
    " ATT Car\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Price\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n"
    " ATT Size\r\nL2\r\n DOM D+\r\nBsmall\r\nGbig\r\n"
    " GRP All\r\n FNC DI I1\r\nS4 d1.000000 MC* ME* MD*\r\nR1 R1 R1 R2\r\n"
    " OPT Alpha\r\n VAL G1 I2\r\nV2\r\n VAL G1 I3\r\nV2\r\n"
    " OPT Beta\r\n VAL G1 I2\r\nV1\r\n VAL G1 I3\r\nV1\r\n";

// Viewing a report changes nothing worth saving unless its evaluation changed a result: so
// leaving after a report on an evaluated base asks nothing, and one after an edit asks.
TEST_F(ReportScreensTest, AReportModifiesTheKnowledgeBaseOnlyWhenItsEvaluationChangedAResult) {
  struct Case {
    const char* keys;
    const char* title;
  };
  const std::vector<Case> cases = {
      {"m", " MAIN REPORT "},           {"t e", " EVALUATION RESULTS "},
      {"l v", " OPTION VALUES "},       {"l e", " EVALUATION RESULTS "},
      {"l a", " (DIS)ADVANTAGES "}};
  ASSERT_TRUE(LoadKif(kRatedKif));
  const int car = kb->A(model::kRoot).links[1];
  const int price = kb->A(car).links[1];
  auto save = [&] {
    std::string report_name;
    ASSERT_EQ(files::SaveKbFile(*kb, Dir() + "/RATED.KAV", false, report_name), 0);
  };
  auto alpha_car_good = [&] {
    auto vec = kb->LockVal(kb->opt[1].vec);
    return model::GetElem(*kb, car, 1, *vec).mem[1];
  };
  ASSERT_TRUE(eval::EvalAll(*kb));
  save();
  ASSERT_FALSE(kb->modified);
  ASSERT_EQ(alpha_car_good(), 1.0);

  // Each report three times, F4 between them standing in for the user's edit and F2: on the
  // evaluated, saved base; after Alpha's price was entered again as it was (flagged for
  // evaluation, as an edit undone with Esc is) and saved; after it was changed and saved.
  std::string keys = "Esc";
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) keys += std::string(" Alt-R ") + c.keys + " Esc F4";
  }
  int n = 0;
  bool price_high = false;
  auto enter_price = [&] {
    store::ValElem e;
    e.mem[price_high ? 0 : 1] = 1.0;
    model::SetOptElem(*kb, 1, price, e);
  };
  actions.on_report = [&] {
    const Case& c = cases[n / 3];
    SCOPED_TRACE(std::string(c.keys) + ", report " + std::to_string(n % 3 + 1));
    EXPECT_EQ(reports_.Made().title, c.title);
    EXPECT_EQ(alpha_car_good(), price_high ? 0.0 : 1.0);
    if (n % 3 == 0) {
      EXPECT_FALSE(kb->modified);
      enter_price();
    } else if (n % 3 == 1) {
      EXPECT_FALSE(kb->modified);
      price_high = !price_high;
      enter_price();
    } else {
      EXPECT_TRUE(kb->modified);
    }
    save();
    ++n;
  };
  RunOn(keys);
  EXPECT_EQ(n, 3 * static_cast<int>(cases.size()));
}

// What a screen gives for its single sections: a subtree, or a cancelled choice.
class SubtreeScope : public ReportScope {
 public:
  explicit SubtreeScope(int att) : att_(att) {}
  bool Select(reports::Report& r, reports::Section section) override {
    asked = reports::SectionNo(section);
    if (att_ == 0) return false;
    r.lay.subtree = att_;
    r.AttList(att_);
    return true;
  }
  int asked = 0;

 private:
  int att_;
};

TEST_F(ReportScreensTest, AScreensScopeSelectsWhatASectionCoversOrCancelsIt) {
  // Price is the first attribute under Car.
  const int price = kb->A(kb->A(model::kRoot).links[1]).links[1];
  SubtreeScope scope(price);
  ASSERT_TRUE(reports_.Make(reports::Section::kTree, &scope));
  EXPECT_EQ(scope.asked, 3);
  EXPECT_EQ(session_.next, ScreenId::Report);
  EXPECT_EQ(reports_.Made().title, " TREE OF ATTRIBUTES ");
  const std::string report = ReadFile(reports_.Made().path);
  EXPECT_NE(report.find("SUBTREE OF ATTRIBUTES"), std::string::npos) << report;
  EXPECT_EQ(report.find("Size"), std::string::npos) << report;
  reports_.DeleteReport();
  EXPECT_FALSE(fs::exists(RptPath()));

  session_.next = ScreenId::None;
  SubtreeScope cancelled(0);
  EXPECT_FALSE(reports_.Make(reports::Section::kAttDomains, &cancelled));
  EXPECT_EQ(cancelled.asked, 5);
  EXPECT_EQ(session_.next, ScreenId::None);
  EXPECT_FALSE(fs::exists(RptPath()));
}

TEST_F(ReportScreensTest, AReportWrittenByAScreenIsShownInTheViewer) {
  reports::Report r(*kb, session_.file_name);
  r.lay.title = " ELEMENTARY RULES ";
  r.out.Text("rule 1");
  r.out.EndLine();
  ASSERT_TRUE(reports_.View(r));
  EXPECT_EQ(session_.next, ScreenId::Report);
  EXPECT_EQ(ReadFile(RptPath()), "rule 1\r\n");
  session_.prev = ScreenId::Main;
  Keys("Esc");
  viewer_.Run(true);
  EXPECT_NE(Row(2).find(" ELEMENTARY RULES "), std::string::npos) << Row(2);
  EXPECT_EQ(Cut(3, 2, 7), "rule 1");
  EXPECT_FALSE(fs::exists(RptPath()));
}

TEST_F(ReportScreensTest, AFailedReportNamesTheFileAndStaysOnTheScreen) {
  Scenario fresh;
  ASSERT_TRUE(fresh.LoadKif(kCarKif));
  Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
  KbFile file(session);
  // A path through a regular file cannot be created.
  std::ofstream(fresh.Dir() + "/PLAIN") << "x";
  ReportMenu reports(session, fresh.Dir() + "/PLAIN/KAV_RPT");
  MainScreen main(session, file, reports);
  fresh.Keys("Esc Alt-R m");
  EXPECT_THROW(main.Run(true), platform::KeyScriptExhausted);
  const std::string shown = fresh.Text();
  EXPECT_NE(shown.find("Input/Output Error"), std::string::npos) << shown;
  EXPECT_NE(shown.find("PLAIN/KAV_RPT"), std::string::npos) << shown;
  EXPECT_EQ(session.next, ScreenId::None);
  EXPECT_FALSE(fs::exists(fresh.Dir() + "/PLAIN/KAV_RPT"));
}

TEST_F(ReportScreensTest, EveryMarkupIsRenderedInItsRole) {
  std::string line = "\x01\x1bTTi\x1bt \x1bSSu\x1bs \x1b" "AAg\x1b" "a \x1b" "BBa\x1b" "b ";
  line += "\x1b" "CCh\x1b" "c \x1bGGo\x1bg \x1bOBd\x1bo \x1bUU\x1b" "Bx\x1b" "bn\x1bu ";
  line += "\x1bHHi\x1bh \x1bU\x1bHBo\x1bh\x1bu \x1b+";
  line += reports::JunctionChar(0, 0, 1, 1);
  line += "\x1b>\x1b=x\x1b<y";
  View(line + "\r\n\x0b\r\nnext\r\n", "");
  EXPECT_EQ(Cut(3, 2, 40), "Ti Su Ag Ba Ch Go Bd Uxn Hi Bo \xda\xf2 x\xf3y" + std::string(2, ' '));
  const std::map<Role, char> legend{
      {Role::ViewerText, '.'},      {Role::ViewerSection, 'T'}, {Role::ViewerHeader, 'S'},
      {Role::ViewerAggregate, 'A'}, {Role::ViewerBasic, 'B'},   {Role::ViewerChain, 'C'},
      {Role::Good, 'G'},            {Role::Bad, 'O'},           {Role::ViewerUnderline, 'U'},
      {Role::ViewerHigh, 'H'},      {Role::ViewerBoth, 'X'},    {Role::ViewerBeyond, '!'}};
  EXPECT_EQ(Roles(3, 2, 38, legend), "TT.SS.AA.BB.CC.GG.OO.UUU.HH.XX.......");
  // A control line shows as an empty row.
  EXPECT_EQ(Cut(4, 2, 79), std::string(78, ' '));
  EXPECT_EQ(Cut(5, 2, 5), "next");
}

TEST_F(ReportScreensTest, ALongLineShowsItsPartBeyondTheWidthAndScrollsSideways) {
  std::string line;
  for (int i = 0; i < 120; ++i) line += static_cast<char>('a' + i % 26);
  const std::map<Role, char> legend{{Role::ViewerText, '.'}, {Role::ViewerBeyond, '!'}};
  const std::size_t first =
      View(line + "\r\n", "Ctrl-Right Ctrl-Right Ctrl-Right Ctrl-Right Right Right Left Right");
  // At offset 0 the last column shows that the line goes on (character 4).
  EXPECT_EQ(RowOf(SeenAt(first), 3), "\u2502" + line.substr(0, 77) + "\u2666\u2502");
  EXPECT_EQ(viewer_.Offset(), 42);
  // From offset 42 the line's last 42 characters lie beyond the width of 78.
  EXPECT_EQ(Cut(3, 2, 79), line.substr(42, 78));
  EXPECT_EQ(Roles(3, 2, 79, legend), std::string(36, '.') + std::string(42, '!'));
}

TEST_F(ReportScreensTest, ScrollingKeysAndSectionSearch) {
  std::string report;
  for (int i = 1; i <= 100; ++i) {
    if (i == 50 || i == 80) report += "\x0b\r\n";
    report += "L" + std::to_string(i) + "\r\n";
  }
  struct Case {
    std::string keys;
    std::string top;
  };
  const Case cases[] = {
      {"Down", "L2"},           {"Down Up Up", "L1"},  {"PgDn", "L21"},
      {"PgDn PgUp", "L1"},      {"End", "L80"},        {"End Down", "L80"},
      {"End Home", "L1"},       {"F8", ""},            {"F8 F8 F6", ""},
      {"F8 F8 F8", ""},         {"F8 Down", "L50"},    {"End F6 F6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    View(report, c.keys);
    EXPECT_EQ(Cut(3, 2, 1 + static_cast<int>(c.top.size()) + 2), c.top + "  ");
  }
  // F8 stops on the section starts: the second search lands on the second one.
  View(report, "F8 F8 Down");
  EXPECT_EQ(Cut(3, 2, 4), "L80");
}

// The wheel scrolls three lines; a press on a section title's line brings its section to the
// top as F8 would, a press on any other line does nothing.
TEST_F(ReportScreensTest, TheWheelScrollsAndAPressOnATitleGoesToItsSection) {
  std::string report;
  for (int i = 1; i <= 5; ++i) report += "L" + std::to_string(i) + "\r\n";
  const std::string title = "\x01", start = "\x0b\r\n";
  report += start + title + "Costs\r\n\x02\r\n";  // lines 6 to 8
  for (int i = 1; i <= 30; ++i) report += "C" + std::to_string(i) + "\r\n";
  report += start + title + "Comfort\r\n";  // lines 39 and 40
  for (int i = 1; i <= 30; ++i) report += "D" + std::to_string(i) + "\r\n";
  struct Case {
    std::string keys;
    int row;  // of the text expected
    std::string text;
  };
  const Case cases[] = {
      {"Wheel(+1)", 3, "L4"},
      {"Wheel(+1) Wheel(+1) Wheel(-1)", 3, "L4"},
      {"Wheel(-1)", 3, "L1"},
      {"Click(10,9)", 4, "Costs"},         // the title's line, on row 9
      {"Click(10,5)", 3, "L1"},            // on L3, no title
      {"Click(10,2)", 3, "L1"},            // the frame
      {"PgDn Click(5,22)", 4, "Comfort"},  // from line 21, line 40 is on row 22
      {"F8 Click(5,4)", 3, "  "},          // already at the top: the section start stays there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    View(report, c.keys);
    EXPECT_EQ(Cut(c.row, 2, 1 + static_cast<int>(c.text.size())), c.text);
  }
}

TEST_F(ReportScreensTest, F3InTheViewerLeavesItAndOpensTheLoadDialog) {
  RunOn("Esc Alt-R m F3");
  EXPECT_NE(Text().find(" Load File Name "), std::string::npos) << Text();
  EXPECT_FALSE(fs::exists(RptPath()));
}

TEST_F(ReportScreensTest, PrintingToAFileWithEpsonAndAsciiControls) {
  const std::string epson = Dir() + "/EPSON.RPT";
  const std::string ascii = Dir() + "/ASCII.RPT";
  RunOn("Esc Alt-R t a Alt-S p '" + epson + "' Enter Esc Alt-P Alt-S c a Esc Esc Alt-S p '" +
        ascii + "' Enter Esc Alt-P Alt-Q");
  // The first destination was closed when the second was chosen: fed and reset.
  const std::string e = ReadFile(epson);
  EXPECT_EQ(e.rfind("KAV V1.05", 0), 0u) << e;
  EXPECT_NE(e.find("\x1b" "E\x1b-1TREE OF ATTRIBUTES\x1b-0\x1b" "F"), std::string::npos) << e;
  EXPECT_NE(e.find("\xc3\xc4\x1b" "EPrice\x1b" "F"), std::string::npos) << e;
  EXPECT_EQ(e.back(), '\f');
  // The second is still open: what was printed is there, with dots for the tree.
  const std::string a = ReadFile(ascii);
  EXPECT_EQ(a.find('\x1b'), std::string::npos) << a;
  EXPECT_NE(a.find(". Price"), std::string::npos) << a;
  EXPECT_TRUE(viewer_.Printer().IsOpen());
  EXPECT_EQ(viewer_.Printer().Settings().type, reports::PrinterType::kAscii);
  EXPECT_FALSE(fs::exists(RptPath()));
  viewer_.Finish();
  EXPECT_EQ(ReadFile(ascii).back(), '\f');
}

TEST_F(ReportScreensTest, ASecondPrintFollowsTheFirstAndSaysSo) {
  const std::string dest = Dir() + "/TWICE.RPT";
  RunOn("Esc Alt-R t a Alt-S p '" + dest + "' Enter Esc Alt-P Alt-P Home");
  // The first printout says nothing more; the second, when the next key is read, says where
  // it went; the bar is back after that key.
  const std::size_t home = 10 + dest.size();
  EXPECT_EQ(SeenAt(home - 1).find("Printed after"), std::string::npos) << SeenAt(home - 1);
  EXPECT_NE(SeenAt(home).find("Printed after the printout before"), std::string::npos)
      << SeenAt(home);
  EXPECT_EQ(Text().find("Printed after"), std::string::npos) << Text();
  viewer_.Finish();
  const std::string both = ReadFile(dest);
  const std::size_t first = both.find("TREE OF ATTRIBUTES");
  ASSERT_NE(first, std::string::npos) << both;
  EXPECT_NE(both.find("TREE OF ATTRIBUTES", first + 1), std::string::npos) << both;
}

TEST_F(ReportScreensTest, HtmlControlsWriteTheReportAsOnePageWithItsDefaultExtension) {
  // Make; Settings, Controls, HTML, then Print to a name without extension; Print.
  const std::string dest = Dir() + "/PAGE";
  RunOn("Esc Alt-R m Alt-S c t Esc Esc Alt-S p '" + dest + "' Enter Esc Alt-P Alt-Q");
  const std::string page = ReadFile(dest + ".HTML");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page.substr(0, 80);
  EXPECT_NE(page.find("MAIN REPORT"), std::string::npos);
  EXPECT_NE(page.find("TREE OF ATTRIBUTES"), std::string::npos);
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  EXPECT_EQ(viewer_.Printer().Settings().type, reports::PrinterType::kHtml);
  EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
}  // namespace kav::screens
