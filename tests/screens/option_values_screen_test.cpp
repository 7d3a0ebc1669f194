// The option values screen as a user meets it: the grid, the cell always in edit with its
// value keys, "*" and Esc, the distribution window, copying between cells and the scrolling
// of the option columns; every stored change due for evaluation.
#include "screens/option_values_screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "model/value_vectors.h"
#include "reports/ascii_print.h"
#include "reports/main_report.h"
#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/main_screen.h"
#include "screens/options_screen.h"
#include "screens/report_menu.h"
#include "store/real48.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;

// Trip over Cost (low, medium, high; increasing), Comfort (poor, fair, great; decreasing) and
// Speed (slow, normal, fast; increasing); four options with undefined values.
const char kTripKif[] =
    " KAV I1.5\r\n KKB Trip\r\n"
    " ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBlow\r\nNmedium\r\nGhigh\r\n"
    " ATT Comfort\r\nL2\r\n DOM D-\r\nGpoor\r\nNfair\r\nBgreat\r\n"
    " ATT Speed\r\nL2\r\n DOM D+\r\nBslow\r\nNnormal\r\nGfast\r\n"
    " GRP All\r\n OPT Alpha\r\n OPT Beta\r\n OPT Gamma\r\n OPT Delta\r\n";

class OptionValuesScreenTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  OptionValuesScreenTest() : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_) {
    dispatcher_.Register(ScreenId::Main, main_);
    dispatcher_.Register(ScreenId::Options, options_);
    dispatcher_.Register(ScreenId::OptionValues, values_);
    EXPECT_TRUE(LoadKif(kTripKif));
  }
  // From the main screen (its bar open: Esc) to the options screen and on with F6.
  void RunOn(std::string_view keys) {
    Keys("Esc o F6");
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  // The basic attribute of row r.
  int Basic(int r) const {
    int a = kb->first_basic;
    for (int i = 1; i < r; ++i) a = kb->A(a).links[2];
    return a;
  }
  store::ValElem Elem(int r, int o) {
    auto vec = kb->LockVal(kb->opt[o].vec);
    return model::GetElem(*kb, Basic(r), 1, *vec);
  }
  // Clears every flag of evaluation, as after one.
  void Evaluated() {
    model::FlagAll(*kb);
    ASSERT_TRUE(eval::EvalAll(*kb));
  }

  Session session_;
  KbFile file_;
  ReportMenu reports_{session_, Dir() + "/KAV_RPT"};
  MainScreen main_{session_, file_, reports_};
  OptionsScreen options_{session_, reports_};
  OptionValuesScreen values_{session_, reports_};
  Dispatcher dispatcher_{session_};
};

TEST_F(OptionValuesScreenTest, TheGridWithTheCurrentCellInEditAndItsKeyLegend) {
  RunOn("");
  EXPECT_EQ(Cut(2, 33, 47), " OPTION VALUES ");
  EXPECT_EQ(Cut(3, 75, 78), "Trip");
  EXPECT_EQ(Cut(4, 29, 35), "Options");
  EXPECT_EQ(Cut(5, 8, 17), "Attributes");
  EXPECT_EQ(Cut(5, 29, 33), "Alpha");
  EXPECT_EQ(Cut(5, 46, 49), "Beta");
  EXPECT_EQ(Cut(5, 63, 67), "Gamma");
  EXPECT_EQ(Cut(6, 2, 14), "   1. Cost   ");
  EXPECT_EQ(Cut(8, 2, 14), "   3. Speed  ");
  EXPECT_EQ(Cut(9, 2, 79), std::string(78, ' '));
  // Undefined everywhere; the cursor's cell in role 5.
  EXPECT_EQ(Cut(6, 29, 30), "* ");
  EXPECT_EQ(Roles(6, 29, 44, {{Role::Highlight, 'h'}}), std::string(16, 'h'));
  EXPECT_EQ(Roles(6, 46, 61, {{Role::Highlight, 'h'}}), std::string(16, '.'));
  EXPECT_EQ(Cut(23, 2, 6), "1-Low");
  EXPECT_EQ(Cut(23, 25, 32), "2-Medium");
  EXPECT_EQ(Cut(23, 48, 53), "3-High");
  EXPECT_EQ(Cut(23, 71, 79), "* Del ESC");
  EXPECT_NE(Row(1).find("Edit   Copy   Delete   Report   Quit"), std::string::npos) << Row(1);
}

TEST_F(OptionValuesScreenTest, AValueKeySetsThatValueAloneAndLeavingTheCellStoresIt) {
  struct Case {
    const char* key;
    int value;
  };
  const Case cases[] = {{"m", 2}, {"M", 2}, {"2", 2}, {"h", 3}, {"3", 3}, {"l", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test_support::Scenario fresh;
    ASSERT_TRUE(fresh.LoadKif(kTripKif));
    model::FlagAll(*fresh.kb);
    ASSERT_TRUE(eval::EvalAll(*fresh.kb));
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    session.prev = ScreenId::Options;
    session.cur_opt = 2;
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    OptionValuesScreen screen(session, reports);
    fresh.Keys(c.key);
    fresh.Keys("Down");
    EXPECT_THROW(screen.Run(true), platform::KeyScriptExhausted);
    model::KnowledgeBase& k = *fresh.kb;
    const int cost = k.first_basic;
    store::ValElem e;
    {
      auto vec = k.LockVal(k.opt[2].vec);
      e = model::GetElem(k, cost, 1, *vec);
    }
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(e.mem[v - 1], v == c.value ? 1.0 : 0.0) << v;
    // Stored and due for evaluation: the element, its option and the options-changed flag.
    EXPECT_EQ(e.flag, 1);
    EXPECT_EQ(k.opt[2].grp_flag[1], 1);
    EXPECT_EQ(k.opt[1].grp_flag[1], 0);
    EXPECT_TRUE(k.opt_changed);
    EXPECT_EQ(screen.CursorRow(), 2);
    EXPECT_EQ(screen.CursorOpt(), 2);
  }
}

TEST_F(OptionValuesScreenTest, TheCellShowsTheValueAsItIsTyped) {
  RunOn("m");
  // Not yet stored, but shown in the highlighted cell.
  EXPECT_EQ(Cut(6, 29, 35), "medium ");
  EXPECT_EQ(Roles(6, 29, 34, {{Role::Highlight, 'h'}}), "hhhhhh");
  EXPECT_TRUE(model::IsUndef(Elem(1, 1)));
}

TEST_F(OptionValuesScreenTest, AStarMakesTheValueUndefined) {
  RunOn("h Down Up * Down");
  const store::ValElem e = Elem(1, 1);
  EXPECT_TRUE(model::IsUndef(e));
  for (double m : e.mem) EXPECT_EQ(m, 1.0);
  EXPECT_EQ(Cut(6, 29, 31), "*  ");
}

TEST_F(OptionValuesScreenTest, EscPutsTheCellBackAndStillMarksItForEvaluation) {
  RunOn("l Down");
  Evaluated();
  ASSERT_EQ(Elem(1, 1).flag, 0);
  // Up to the cell again, type another value, Esc.
  Keys("Up h Esc Down");
  try {
    // The screen is still running: the dispatcher never came back.
    values_.Run(false);
  } catch (const platform::KeyScriptExhausted&) {
  }
  const store::ValElem e = Elem(1, 1);
  EXPECT_EQ(e.mem[0], 1.0);
  EXPECT_EQ(e.mem[1], 0.0);
  EXPECT_EQ(e.mem[2], 0.0);
  EXPECT_EQ(e.flag, 1);
  EXPECT_EQ(kb->opt[1].grp_flag[1], 1);
  EXPECT_EQ(Cut(6, 29, 33), "low  ");
}

TEST_F(OptionValuesScreenTest, TheDistributionWindowStoresMembershipsAsTyped) {
  RunOn("F5 '75' Enter '250' Enter '-0.3' Enter");
  // The window below the cell, 7 columns left of it; the last value still in edit.
  EXPECT_EQ(Cut(7, 22, 51).substr(0, 1), "\xDA");
  EXPECT_NE(Cut(7, 22, 51).find(" Edit Distribution "), std::string::npos);
  EXPECT_EQ(Cut(8, 24, 26), "low");
  EXPECT_EQ(Cut(8, 45, 49), "0.750");
  EXPECT_EQ(Cut(9, 45, 49), "0.250");
  EXPECT_EQ(Cut(10, 45, 49), "0.300");
  EXPECT_EQ(Cut(11, 22, 22), "\xC0");
}

TEST_F(OptionValuesScreenTest, AClickInTheDistributionWindowGoesToThatValue) {
  // Values on rows 8 to 10; a double click stays on its value, one beside them moves nothing.
  RunOn("F5 Click(30,10) '5' Enter DoubleClick(30,8) Click(30,12) '25' Enter");
  EXPECT_EQ(Cut(10, 45, 49), "0.500");
  EXPECT_EQ(Cut(8, 45, 49), "0.250");
}

TEST_F(OptionValuesScreenTest, AnEditedDistributionIsStoredAsEnteredAndNormalisedByEvaluation) {
  RunOn("F5 '75' Enter '250' Enter '-0.3' Enter Esc Down");
  store::ValElem e = Elem(1, 1);
  // Kept as the file's 6-byte reals keep them.
  EXPECT_NEAR(e.mem[0], 0.75, 1e-11);
  EXPECT_NEAR(e.mem[1], 0.25, 1e-11);
  EXPECT_NEAR(e.mem[2], 0.3, 1e-11);
  EXPECT_EQ(e.flag, 1);
  EXPECT_EQ(Cut(6, 29, 44), "lo/8,me/3,hi/3  ");
  // Under Probabilistic the next evaluation divides by the sum.
  eval::SetPropagation(*kb, 2, 2);
  Evaluated();
  e = Elem(1, 1);
  EXPECT_NEAR(e.mem[0], 0.75 / 1.3, 1e-9);
  EXPECT_NEAR(e.mem[1], 0.25 / 1.3, 1e-9);
  EXPECT_NEAR(e.mem[2], 0.3 / 1.3, 1e-9);
}

TEST_F(OptionValuesScreenTest, ADistributionWindowNearTheBottomOrRightMovesInside) {
  // Option 3's column: 63 - 7 = 56 would pass column 80, so the window starts at 51.
  RunOn("Right Right F5");
  EXPECT_EQ(Cut(7, 51, 51), "\xDA");
  EXPECT_EQ(Cut(7, 80, 80), "\xBF");
}

TEST_F(OptionValuesScreenTest, CopyingAValueNeedsCompatibleDomains) {
  // Cost to Comfort (three values each, other order): refused; Cost to Speed: copied.
  RunOn("h F10 c Enter Down Enter");
  EXPECT_NE(Text().find("Incompatible domains"), std::string::npos) << Text();
  Keys("F10 c Up Enter Down Down Enter");
  try {
    values_.Run(false);
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_TRUE(model::IsUndef(Elem(2, 1)));
  const store::ValElem e = Elem(3, 1);
  EXPECT_EQ(e.mem[2], 1.0);
  EXPECT_EQ(e.mem[0], 0.0);
  EXPECT_EQ(values_.CursorRow(), 3);  // on the destination
}

TEST_F(OptionValuesScreenTest, MovingRightFromTheThirdColumnScrollsTheOptions) {
  RunOn("Right Right Right");
  EXPECT_EQ(values_.CursorOpt(), 4);
  EXPECT_EQ(values_.FirstOpt(), 2);
  EXPECT_EQ(Cut(5, 29, 32), "Beta");
  EXPECT_EQ(Cut(5, 63, 67), "Delta");
  EXPECT_EQ(Roles(6, 63, 78, {{Role::Highlight, 'h'}}), std::string(16, 'h'));
  Keys("Ctrl-Left");
  try {
    values_.Run(false);
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_EQ(values_.CursorOpt(), 1);
  EXPECT_EQ(values_.FirstOpt(), 1);
  EXPECT_EQ(Cut(5, 29, 33), "Alpha");
}

struct CellClick {
  const char* keys;
  int row, opt, first_opt;
};
void PrintTo(const CellClick& c, std::ostream* os) { *os << c.keys; }

class OptionValuesClicks : public OptionValuesScreenTest,
                           public ::testing::WithParamInterface<CellClick> {};

TEST_P(OptionValuesClicks, PutTheCursorOnTheCellUnderThem) {
  const CellClick& c = GetParam();
  RunOn(c.keys);
  EXPECT_EQ(values_.CursorRow(), c.row);
  EXPECT_EQ(values_.CursorOpt(), c.opt);
  EXPECT_EQ(values_.FirstOpt(), c.first_opt);
}

// Rows 6 to 8; Alpha in columns 29-44, Beta 46-61, Gamma 63-78 (Delta beyond them).
INSTANTIATE_TEST_SUITE_P(
    Grid, OptionValuesClicks,
    ::testing::Values(CellClick{"Click(50,7)", 2, 2, 1}, CellClick{"Click(70,8)", 3, 3, 1},
                      // The blank after a cell is its own.
                      CellClick{"Click(62,8)", 3, 2, 1},
                      // An attribute's name gives its row, an option's name its column.
                      CellClick{"Right Click(10,8)", 3, 2, 1},
                      CellClick{"Down Click(50,5)", 2, 2, 1},
                      // Below the rows, and on the frame: nothing.
                      CellClick{"Click(50,9)", 1, 1, 1}, CellClick{"Click(1,7)", 1, 1, 1},
                      CellClick{"Right Right Right Click(30,6)", 1, 2, 2},
                      CellClick{"Wheel(1)", 3, 1, 1}));

TEST_F(OptionValuesScreenTest, AClickStoresTheCellLeftAndADoubleClickEditsTheDistribution) {
  RunOn("h Click(50,6) DoubleClick(30,8)");
  EXPECT_EQ(Elem(1, 1).mem[2], 1.0);
  EXPECT_EQ(values_.CursorRow(), 3);
  EXPECT_NE(Text().find(" Edit Distribution "), std::string::npos) << Text();
}

TEST_F(OptionValuesScreenTest, InASelectionADoubleClickChoosesTheCell) {
  // Cost's value copied to Speed; a double click below the rows chooses nothing.
  RunOn("h F10 c DoubleClick(30,6) DoubleClick(30,9) DoubleClick(30,8)");
  EXPECT_EQ(Elem(3, 1).mem[2], 1.0);
  EXPECT_EQ(values_.CursorRow(), 3);
}

TEST_F(OptionValuesScreenTest, AltDActsAsDelAndAltEAsF5) {
  RunOn("h Down Up Alt-D Down Alt-E");
  EXPECT_TRUE(model::IsUndef(Elem(1, 1)));
  EXPECT_NE(Text().find(" Edit Distribution "), std::string::npos) << Text();
  EXPECT_EQ(Cut(9, 24, 27), "poor");  // the window of row 2, Comfort
}

TEST(OptionValuesRowsTest, TheRowsScrollWithTheCursor) {
  // Two trees of ten basic attributes each: 20 rows, 17 in sight.
  std::string kif = " KAV I1.5\r\n KKB Many\r\n";
  for (char tree : {'A', 'B'}) {
    kif += std::string(" ATT ") + tree + "\r\nL1\r\n";
    for (int i = 1; i <= 10; ++i)
      kif += std::string(" ATT ") + tree + std::to_string(i) + "\r\nL2\r\n DOM D+\r\nBlo\r\nGhi\r\n";
  }
  kif += " GRP All\r\n OPT One\r\n";
  struct Case {
    const char* keys;
    int row, first;
  };
  const Case cases[] = {
      {"Down", 2, 1},
      {"PgDn", 18, 2},  // down: the cursor on the last row in sight
      {"PgDn Up", 17, 2},
      {"PgDn PgUp", 1, 1},
      {"End", 20, 4},
      {"End Home", 1, 1},
      {"End Up Up Up Up", 16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test_support::Scenario fresh;
    ASSERT_TRUE(fresh.LoadKif(kif));
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    session.prev = ScreenId::Options;
    session.cur_opt = 1;
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    OptionValuesScreen screen(session, reports);
    fresh.Keys(c.keys);
    EXPECT_THROW(screen.Run(true), platform::KeyScriptExhausted);
    EXPECT_EQ(screen.CursorRow(), c.row);
    EXPECT_EQ(screen.FirstRow(), c.first);
    // The first row in sight is drawn on row 6 of the screen.
    std::string number = std::to_string(c.first) + ".";
    number.insert(0, 5 - number.size(), ' ');
    EXPECT_EQ(fresh.Cut(6, 2, 6), number);
  }
}

TEST_F(OptionValuesScreenTest, TheCursorsOptionKeepsItsVectorLockedUntilTheScreenIsLeft) {
  RunOn("Right");
  EXPECT_EQ(kb->store.LockCount(kb->opt[1].vec), 0);
  EXPECT_EQ(kb->store.LockCount(kb->opt[2].vec), 1);
  Keys("F10 q");
  try {
    values_.Run(false);
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_EQ(session_.next, ScreenId::Options);
  EXPECT_EQ(kb->store.TotalLocks(), 0);
}

TEST_F(OptionValuesScreenTest, QuitGoesBackToTheOptionsScreen) {
  RunOn("F10 q");
  EXPECT_EQ(session_.prev, ScreenId::OptionValues);
  EXPECT_EQ(Cut(2, 36, 44), " OPTIONS ");
}

TEST_F(OptionValuesScreenTest, EscGoesBackOnceTheCellHasNothingTypedToPutBack) {
  RunOn("h Esc Esc");
  EXPECT_EQ(session_.prev, ScreenId::OptionValues);
  EXPECT_EQ(Cut(2, 36, 44), " OPTIONS ");
  EXPECT_TRUE(model::IsUndef(Elem(1, 1)));
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

// A flat with a discrete Rooms and a contiguous Area (one decimal, in m2); Alpha's area 52.5.
const char kFlatKif[] =
    " KAV I1.5\r\n KKB Flat\r\n"
    " ATT Flat\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Rooms\r\nL2\r\n DOM D+\r\nBone\r\nGtwo\r\n"
    " ATT Area\r\nL2\r\n DOM C~ d1Nm2\r\n"
    " GRP All\r\n OPT Alpha\r\n VAL I3\r\nV52.5\r\n OPT Beta\r\n";

class ContiguousCellTest : public OptionValuesScreenTest {
 protected:
  ContiguousCellTest() { EXPECT_TRUE(LoadKif(kFlatKif)); }
  store::ValElem Area(int o) { return Elem(2, o); }
};

TEST_F(ContiguousCellTest, TheCellIsANumberFieldWithItsDecimalsAndUnit) {
  RunOn("Down");
  EXPECT_EQ(Cut(7, 8, 11), "Area");
  EXPECT_EQ(Cut(7, 29, 44), "52.5          m2");
  EXPECT_EQ(Roles(7, 29, 44, {{Role::Highlight, 'h'}}), std::string(16, 'h'));
  EXPECT_EQ(Cut(23, 2, 30), "Number with 1 decimals, in m2");
  EXPECT_EQ(Cut(23, 71, 76), "F5 ESC");
  // Beta's cell, not in edit, shows the number as the reports do (undefined: all 1).
  EXPECT_EQ(Cut(7, 46, 61), "1.0m2           ");
}

TEST_F(ContiguousCellTest, ATypedNumberIsStoredAsAnInterchangeFileStoresIt) {
  Evaluated();
  RunOn("Down Right '64' Enter");
  const store::ValElem e = Area(2);
  EXPECT_EQ(e.mem[0], 64.0);
  for (int v = 2; v <= model::kMaxValues; ++v) EXPECT_EQ(e.mem[v - 1], 0.0) << v;
  EXPECT_EQ(e.flag, 1);
  EXPECT_EQ(kb->opt[2].grp_flag[1], 1);
  EXPECT_EQ(Cut(7, 46, 61), "64.0          m2");  // Enter on the last row stays there
  // Saved and read back, it is the same element, and a report shows it.
  const std::string kif = Dir() + "/FLAT.KIF";
  ASSERT_EQ(files::SaveAsc(*kb, kif), 0);
  test_support::Scenario back;
  ASSERT_EQ(files::LoadAsc(*back.kb, kif), 0);
  {
    auto vec = back.kb->LockVal(back.kb->opt[2].vec);
    const store::ValElem read = model::GetElem(*back.kb, Basic(2), 1, *vec);
    EXPECT_EQ(read.mem, e.mem);
  }
  reports::Report r(*back.kb, Dir() + "/FLAT.KAV");
  reports::ReportDisplay display;
  reports::MainReport(r, display);
  EXPECT_NE(reports::AsciiText(r.out.Data(), r.lay.width).find("64.0m2"), std::string::npos);
}

TEST_F(ContiguousCellTest, EscPutsTheNumberBack) {
  RunOn("Down '99' Esc");
  EXPECT_EQ(Area(1).mem[0], 52.5);
  EXPECT_EQ(Cut(7, 29, 44), "52.5          m2");
}

TEST_F(ContiguousCellTest, F5TypesOnAfterTheNumber) {
  RunOn("Down F5 '1' Enter");
  EXPECT_EQ(Area(1).mem[0], store::RoundReal48(52.51));
  EXPECT_EQ(console.Beeps(), 0);
}

TEST_F(ContiguousCellTest, ADoubleClickTypesOnAfterTheNumber) {
  RunOn("DoubleClick(30,7) '1' Enter");
  EXPECT_EQ(Area(1).mem[0], store::RoundReal48(52.51));
}

TEST_F(ContiguousCellTest, F5EditsTheNumberAsItIsAndANonNumberBeeps) {
  RunOn("Down F5 Backspace 'x' Enter Backspace '7' Enter");
  EXPECT_EQ(Area(1).mem[0], store::RoundReal48(52.7));
  EXPECT_EQ(console.Beeps(), 1);
}

}  // namespace
}  // namespace kav::screens
