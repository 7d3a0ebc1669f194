// The evaluation results screen: evaluated on entry, the options of the Detailed boxes from
// the current option, the View menu with its zoom marks and its Scroll entry only when there
// is something to scroll, and the scrolling over options and groups.
#include "screens/evaluation_screen.h"
#include "screens/report_menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>

#include "model/value_vectors.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;

// Trip over Cost and Speed, with groups and options added by the test.
std::string TripKif(int groups, int options) {
  std::string kif =
      " KAV I1.5\r\n KKB Trip\r\n"
      " ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
      " ATT Cost\r\nL2\r\n DOM D+\r\nBlow\r\nNmedium\r\nGhigh\r\n"
      " ATT Speed\r\nL2\r\n DOM D+\r\nBslow\r\nGfast\r\n";
  for (int g = 1; g <= groups; ++g) kif += " GRP G" + std::to_string(g) + "\r\n";
  for (int o = 1; o <= options; ++o) kif += " OPT Option " + std::to_string(o) + "\r\n";
  return kif;
}

class EvaluationScreenTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  void Enter(int groups, int options, int current, std::string_view keys) {
    ASSERT_TRUE(LoadKif(TripKif(groups, options)));
    session_.prev = ScreenId::Options;
    session_.cur_opt = current;
    Keys(keys);
    try {
      screen_.Run(true);
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  Session session_{*ui, *kb, errors, Dir() + "/", ""};
  ReportMenu reports_{session_, Dir() + "/KAV_RPT"};
  EvaluationScreen screen_{session_, reports_};
};

TEST_F(EvaluationScreenTest, EvaluatesOnEntryAndShowsTheTreeInItsFrame) {
  ASSERT_TRUE(LoadKif(TripKif(1, 2)));
  {
    // Cost of option 1 is high: the vector says so, and the option is due for evaluation.
    auto vec = kb->LockVal(kb->opt[1].vec);
    const int s = model::AttSlot(*kb, kb->first_basic, 1);
    store::ValElem e = vec->Get(s);
    e.mem.fill(0.0);
    e.mem[2] = 1.0;
    vec->Put(s, e);
    model::FlagElem(*kb, 1, *vec, s);
  }
  session_.prev = ScreenId::Options;
  session_.cur_opt = 1;
  // It opens in the Detailed zoom, which shows the options' values.
  EXPECT_THROW(screen_.Run(true), platform::KeyScriptExhausted);
  EXPECT_EQ(screen_.View().zoom, tui::kDetailed);
  EXPECT_FALSE(kb->opt_changed);
  EXPECT_EQ(kb->opt[1].grp_flag[1], 0);
  EXPECT_EQ(Cut(2, 31, 50), " EVALUATION RESULTS ");
  EXPECT_EQ(Cut(3, 75, 78), "Trip");
  EXPECT_NE(Text().find("Option 1     *"), std::string::npos) << Text();
  // The basic attribute's box shows the option's own value.
  EXPECT_NE(Text().find("high"), std::string::npos) << Text();
  EXPECT_NE(Row(1).find("View   Report   Quit"), std::string::npos) << Row(1);
}

TEST_F(EvaluationScreenTest, TheFifthOfSixOptionsCurrentShowsTheLastFour) {
  Enter(1, 6, 5, "");
  EXPECT_EQ(screen_.View().first_row, 2);
  for (const char* name : {"Option 3", "Option 4", "Option 5", "Option 6"})
    EXPECT_NE(Text().find(name), std::string::npos) << name << "\n" << Text();
  EXPECT_EQ(Text().find("Option 2"), std::string::npos) << Text();
}

TEST_F(EvaluationScreenTest, TheFirstOptionShownFollowsTheCurrentOne) {
  struct Case {
    int options, current, first;
  };
  const Case cases[] = {{6, 1, 0}, {6, 2, 1}, {6, 3, 2}, {6, 6, 2}, {3, 3, 0}, {4, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options << " options, current " << c.current);
    test_support::Scenario fresh;
    ASSERT_TRUE(fresh.LoadKif(TripKif(1, c.options)));
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    session.prev = ScreenId::Options;
    session.cur_opt = c.current;
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    EvaluationScreen screen(session, reports);
    EXPECT_THROW(screen.Run(true), platform::KeyScriptExhausted);
    EXPECT_EQ(screen.View().first_row, c.first);
  }
}

TEST_F(EvaluationScreenTest, WithTwoOptionsAndOneGroupThereIsNothingToScroll) {
  Enter(1, 2, 1, "F10 v");
  EXPECT_EQ(Text().find("Scroll"), std::string::npos) << Text();
  EXPECT_NE(Text().find("Tree levels"), std::string::npos) << Text();
  EXPECT_EQ(Row(25).find("F7"), std::string::npos) << Row(25);
}

TEST_F(EvaluationScreenTest, WithAnotherGroupScrollIsOnTheMenuAndTheBar) {
  Enter(2, 2, 1, "F10 v");
  EXPECT_NE(Text().find("Scroll      F7"), std::string::npos) << Text();
  EXPECT_NE(SeenAt(0).find("F7-Scroll"), std::string::npos) << SeenAt(0);
}

TEST_F(EvaluationScreenTest, ZoomDetailedFromTheMenuIsMarkedAndDrawn) {
  Enter(1, 2, 1, "F10 v z n F10 v z d F10 v z");
  EXPECT_EQ(screen_.View().zoom, tui::kDetailed);
  EXPECT_NE(Text().find("\xE2\x96\xBA Detailed"), std::string::npos) << Text();  // the mark
  EXPECT_NE(Text().find("Options"), std::string::npos) << Text();  // the boxes' separator
  EXPECT_EQ(Text().find("\xE2\x96\xBA Normal"), std::string::npos) << Text();
}

TEST_F(EvaluationScreenTest, ScrollingOverOptionsAndGroups) {
  // F7 switches to Detailed; Down shows options 2..5, Right the second group.
  Enter(2, 6, 1, "F7 Down Right Enter");
  EXPECT_EQ(screen_.View().zoom, tui::kDetailed);
  EXPECT_EQ(screen_.View().first_row, 1);
  EXPECT_EQ(screen_.View().group, 1);
  EXPECT_NE(SeenAt(1).find("Scroll: \xE2\x86\x95 options; \xE2\x86\x94 groups"),
            std::string::npos)
      << SeenAt(1);
  EXPECT_NE(Text().find("Group: G2"), std::string::npos) << Text();
  EXPECT_NE(Text().find("Option 5"), std::string::npos) << Text();
  EXPECT_EQ(Text().find("Option 1 "), std::string::npos) << Text();
}

TEST_F(EvaluationScreenTest, QuitGoesBackToTheOptionsScreen) {
  for (const char* keys : {"F10 q", "Esc", "F10 Esc Esc"}) {
    SCOPED_TRACE(keys);
    session_.next = ScreenId::None;
    Enter(1, 2, 1, keys);
    EXPECT_EQ(session_.next, ScreenId::Options);
  }
}

}  // namespace
}  // namespace kav::screens

namespace kav::screens {
namespace {

// Trip good when the cost is high or the speed fast; the option's cost low, its speed slow.
constexpr char kTripWithRules[] =
    " KAV I1.5\r\n KKB Trip\r\n"
    " ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " ATT Cost\r\nL2\r\n DOM D+\r\nBlow\r\nNmedium\r\nGhigh\r\n"
    " ATT Speed\r\nL2\r\n DOM D+\r\nBslow\r\nGfast\r\n"
    " GRP G1\r\n"
    " FNC DI I1\r\nS6 d1.000000 MC* ME* MD*\r\nR1 R1 R2 R2 R2 R2\r\n"
    " OPT Option 1\r\n VAL E G1 I2\r\nV1\r\n VAL E G1 I3\r\nV1\r\n";

class SensitivityWindowTest : public EvaluationScreenTest {
 protected:
  // The evaluation results of option 1 run on the keys.
  void Open(std::string_view keys) {
    session_.prev = ScreenId::Options;
    session_.cur_opt = 1;
    Keys(keys);
    try {
      screen_.Run(true);
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
};

// View, Sensitivity: a row per basic attribute with the top attribute's value one step worse,
// now and one step better; Enter shows what the row's changes reach; Esc closes, and the
// option's values are as they were.
TEST_F(SensitivityWindowTest, RowsPerBasicAttributeAndThePathOfARow) {
  ASSERT_TRUE(LoadKif(kTripWithRules));
  Open("F10 v n Down Enter Esc");
  // Keys from 0: F10, v, n, Down, Enter, Esc; the window as Down was read.
  const std::string rows = SeenAt(3);
  EXPECT_NE(rows.find(" SENSITIVITY "), std::string::npos) << rows;
  EXPECT_NE(rows.find("Option: Option 1"), std::string::npos) << rows;
  // Cost low: no step worse; one better (medium) leaves Trip bad. Speed slow: none worse,
  // fast makes Trip good.
  EXPECT_NE(rows.find("Cost                 -                bad              bad"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find("Speed                -                bad              good"),
            std::string::npos)
      << rows;
  const std::string path = SeenAt(5);
  EXPECT_NE(path.find("-1: no such step"), std::string::npos) << path;
  EXPECT_NE(path.find("+1: Trip good, Speed fast"), std::string::npos) << path;
  // Esc closed the window: the tree is back.
  EXPECT_EQ(Text().find(" SENSITIVITY "), std::string::npos) << Text();
  EXPECT_NE(Text().find(" EVALUATION RESULTS "), std::string::npos) << Text();
  auto vec = kb->LockVal(kb->opt[1].vec);
  EXPECT_EQ(vec->Mem(model::AttSlot(*kb, kb->first_basic, 1), 1), 1.0);
}

// A double click on a row shows its path, as Enter; off the rows it shows none.
TEST_F(SensitivityWindowTest, ADoubleClickOnARowShowsItsPath) {
  ASSERT_TRUE(LoadKif(kTripWithRules));
  Open("F10 v n");
  int speed = 0;
  for (int y = 1; y <= 25 && speed == 0; ++y)
    if (Row(y).find("Speed ") != std::string::npos) speed = y;
  ASSERT_NE(speed, 0) << Text();
  const std::string click = "DoubleClick(10," + std::to_string(speed) + ")";
  const std::string keys = "F10 v n DoubleClick(10,21) " + click;
  Open(keys + " Esc");
  const std::size_t base = console.seen.size() - test_support::KeyCount(keys + " Esc") - 1;
  const std::string before = SeenAt(base + test_support::KeyCount("F10 v n DoubleClick(10,21)"));
  EXPECT_EQ(before.find("+1: "), std::string::npos) << before;
  const std::string path = SeenAt(base + test_support::KeyCount(keys));
  EXPECT_NE(path.find("+1: Trip good, Speed fast"), std::string::npos) << path;
}

// Report, Sensitivity: the report of every option and group, for the viewer.
TEST_F(SensitivityWindowTest, TheReportMenuMakesTheSensitivityReport) {
  ASSERT_TRUE(LoadKif(kTripWithRules));
  session_.prev = ScreenId::Options;
  session_.cur_opt = 1;
  // Keys from 0: F10, r, s; the pull-down as s was read.
  Keys("F10 r s");
  screen_.Run(true);
  EXPECT_NE(SeenAt(2).find("Sensitivity"), std::string::npos) << SeenAt(2);
  EXPECT_EQ(session_.next, ScreenId::Report);
  EXPECT_EQ(reports_.Made().title, " SENSITIVITY ");
  std::ifstream in(reports_.Made().path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("SENSITIVITY OF OPTION Option 1"), std::string::npos) << text;
}

// View, Target: Trip picked, then "good": the single changes that make it good, fewest
// steps first.
TEST_F(SensitivityWindowTest, TargetListsTheSmallestChanges) {
  ASSERT_TRUE(LoadKif(kTripWithRules));
  // Keys from 0: F10, v, a, Enter (Trip), Down, Enter (good), Esc.
  Open("F10 v a Enter Down Enter Esc");
  EXPECT_NE(SeenAt(3).find("Which attribute is to reach a value?"), std::string::npos)
      << SeenAt(3);
  EXPECT_NE(SeenAt(5).find("Which value is Trip to reach at least?"), std::string::npos)
      << SeenAt(5);
  const std::string list = SeenAt(6);
  EXPECT_NE(list.find("To reach Trip at least good:"), std::string::npos) << list;
  const std::size_t speed = list.find("Speed = fast  (1 step)");
  const std::size_t cost = list.find("Cost = high  (2 steps)");
  ASSERT_NE(speed, std::string::npos) << list;
  ASSERT_NE(cost, std::string::npos) << list;
  EXPECT_LT(speed, cost);
  EXPECT_EQ(Text().find(" TARGET "), std::string::npos) << Text();
}

// The value now in its class colour; a result that differs from it highlighted.
TEST_F(SensitivityWindowTest, ColoursOfTheResults) {
  ASSERT_TRUE(LoadKif(kTripWithRules));
  session_.prev = ScreenId::Options;
  session_.cur_opt = 1;
  Keys("F10 v n Down");
  EXPECT_THROW(screen_.Run(true), platform::KeyScriptExhausted);
  // The Speed row: "-", the value now (bad, of class Bad), the step better (good).
  const std::string row = Row(8);
  ASSERT_NE(row.find("Speed"), std::string::npos) << Text();
  const int now = static_cast<int>(row.find("bad")) + 1;
  const int better = static_cast<int>(row.find("good")) + 1;
  const std::map<Role, char> legend{{Role::Bad, 'b'}, {Role::Highlight, 'h'}, {Role::Good, 'g'}};
  EXPECT_EQ(Roles(8, now, now + 2, legend), "bbb");
  EXPECT_EQ(Roles(8, better, better + 3, legend), "hhhh");
}

}  // namespace
}  // namespace kav::screens
