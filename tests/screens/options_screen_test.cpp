// The options screen as a user meets it: typing on the NEW line, moving over the list, the
// insert, move, copy and delete commands, and the ways on to the option values and results.
#include "screens/options_screen.h"

#include <gtest/gtest.h>

#include "screens/dispatcher.h"
#include "screens/kb_file.h"
#include "screens/main_screen.h"
#include "screens/report_menu.h"
#include "model/value_vectors.h"
#include "tests/support/scenario.h"

namespace kav::screens {
namespace {

using tui::Role;

// One tree of one attribute, no options.
const char kEmptyKif[] =
    " KAV I1.5\r\n KKB Trip\r\n ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n";

// The same with three options.
const char kThreeKif[] =
    " KAV I1.5\r\n KKB Trip\r\n ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
    " OPT Alpha\r\nDthe first\r\n OPT Beta\r\n OPT Gamma\r\n";

// The options screen alone on a knowledge base of its own, run on the keys.
class OptionsAlone : public test_support::Scenario {
 public:
  OptionsAlone(const char* kif, std::string_view keys) {
    EXPECT_TRUE(LoadKif(kif));
    session.prev = ScreenId::Main;
    Keys(keys);
    EXPECT_THROW(screen.Run(true), platform::KeyScriptExhausted);
  }
  Session session{*ui, *kb, errors, Dir() + "/", ""};
  ReportMenu reports{session, Dir() + "/KAV_RPT"};
  OptionsScreen screen{session, reports};
};

class OptionsScreenTest : public ::testing::Test, protected test_support::Scenario {
 protected:
  OptionsScreenTest() : session_(*ui, *kb, errors, Dir() + "/", ""), file_(session_) {
    dispatcher_.Register(ScreenId::Main, main_);
    dispatcher_.Register(ScreenId::Options, options_);
  }
  // From the main screen (whose bar opens at once: Esc closes it) into the options screen.
  void RunOn(std::string_view keys) {
    Keys("Esc o");
    Keys(keys);
    try {
      dispatcher_.RunScreens();
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  std::string OptName(int o) const { return kb->opt[o].text.Name(); }
  // Row y (from 1) of the screen shown when key k was read.
  std::string SeenRow(std::size_t k, int y) const {
    std::string text = SeenAt(k);
    std::size_t at = 0;
    for (int i = 1; i < y && at != std::string::npos; ++i) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
  }

  Session session_;
  KbFile file_;
  ReportMenu reports_{session_, Dir() + "/KAV_RPT"};
  MainScreen main_{session_, file_, reports_};
  OptionsScreen options_{session_, reports_};
  Dispatcher dispatcher_{session_};
};

TEST_F(OptionsScreenTest, FrameAndTheNewLineOfAnEmptyList) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("");
  EXPECT_NE(Row(2).find(" OPTIONS "), std::string::npos) << Text();
  EXPECT_EQ(Cut(2, 78, 78), "1");
  EXPECT_EQ(Cut(3, 75, 78), "Trip");
  EXPECT_EQ(Cut(5, 7, 12), "Option");
  EXPECT_EQ(Cut(5, 28, 38), "Description");
  // The only line is NEW, its name field in edit.
  EXPECT_EQ(Cut(6, 2, 6), "NEW. ");
  EXPECT_EQ(Roles(6, 7, 26, {{Role::Highlight, 'h'}}), std::string(20, 'h'));
  EXPECT_EQ(Cut(7, 2, 79), std::string(78, ' '));
  EXPECT_NE(Row(1).find("Option_values  Evaluation  Insert"), std::string::npos) << Row(1);
  EXPECT_NE(Row(25).find("F6-Values"), std::string::npos) << Row(25);
}

TEST_F(OptionsScreenTest, TypingANameOnTheNewLineCreatesOptionOne) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("'cheap' Enter Up Right 'by train' Enter");
  ASSERT_EQ(kb->opt_count, 1);
  EXPECT_EQ(OptName(1), "CHEAP");  // names are typed in upper case
  EXPECT_EQ(kb->opt[1].text.Desc(), "by train");
  EXPECT_EQ(Cut(6, 2, 40), "  1. CHEAP                by train     ");
  // Enter on the description goes to the next option's name: the NEW line, empty again.
  EXPECT_EQ(options_.Current(), 2);
  EXPECT_FALSE(options_.OnDescription());
  EXPECT_EQ(Cut(7, 2, 27), "NEW.                      ");
}

TEST_F(OptionsScreenTest, TabAndRightAtTheEndOfATypedNameGoOnToTheDescription) {
  struct Case {
    const char* keys;
    const char* name;
  };
  const Case cases[] = {
      {"'cheap' Tab 'by train' Enter", "CHEAP"},
      // Right inside the text only moves the cursor.
      {"'cheap' Left Left Right 'x' Right Right 'by train' Enter", "CHEAXP"},
      // Shift-Tab keeps the description and goes back to the name.
      {"'cheap' Tab 'by train' Shift-Tab 'dear' Enter", "DEAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OptionsAlone fresh(kEmptyKif, c.keys);
    ASSERT_EQ(fresh.kb->opt_count, 1);
    EXPECT_EQ(fresh.kb->opt[1].text.Name(), c.name);
    EXPECT_EQ(fresh.kb->opt[1].text.Desc(), "by train");
  }
}

TEST_F(OptionsScreenTest, EscCancelsATypedNameThenLeaves) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("'cheap' Esc Esc");
  EXPECT_EQ(kb->opt_count, 0);
  // When the second Esc was read (key 8, after "Esc o"): still the options, the name gone.
  EXPECT_NE(SeenRow(8, 2).find(" OPTIONS "), std::string::npos) << SeenAt(8);
  EXPECT_EQ(SeenRow(8, 6).substr(0, 12), "\u2502NEW.     ") << SeenAt(8);
  EXPECT_EQ(session_.prev, ScreenId::Options);
  EXPECT_NE(Row(2).find(" Main Screen "), std::string::npos) << Text();
}

TEST_F(OptionsScreenTest, AfterCreateNewTheNewLineIsEmpty) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  // On option 1 (its text in the edit buffer), back, Create new, and in again.
  RunOn("\\ Alt-E c 'trip' Enter Enter o");
  ASSERT_EQ(kb->opt_count, 0);
  EXPECT_EQ(Cut(6, 2, 79), "NEW." + std::string(74, ' ')) << Text();
}

TEST_F(OptionsScreenTest, MovesOverTheList) {
  struct Case {
    const char* keys;
    int current;
    bool desc;
  };
  const Case cases[] = {
      {"Left", 1, true},  // option 1: the cursor cannot go below 1
      {"Left Left", 1, false},
      {"Right", 1, true},
      {"Right Right", 2, false},
      {"Down Down Down", 4, false},  // the NEW line
      {"Down Down Down Down", 4, false},
      {"Right Down", 2, true},
      {"End", 3, false},
      {"PgDn", 4, false},
      {"End Home", 1, false},
      {"Enter Enter Up", 2, false},
      {"Tab", 1, true},
      {"Tab Tab", 2, false},
      {"Down Shift-Tab", 1, true},
      // Clicks: options on rows 6 to 8, the NEW line on row 9; names from column 7,
      // descriptions from 28.
      {"Click(10,7)", 2, false},
      {"Click(30,8)", 3, true},
      {"Click(30,9)", 4, true},
      {"Right Click(30,10)", 1, true},  // below the NEW line: nothing
      {"DoubleClick(10,7) Esc", 2, false},
      {"Wheel(1) Wheel(-1) Wheel(1)", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    OptionsAlone fresh(kThreeKif, c.keys);
    EXPECT_EQ(fresh.screen.Current(), c.current);
    EXPECT_EQ(fresh.screen.OnDescription(), c.desc);
  }
}

TEST_F(OptionsScreenTest, InsertWithOneOptionAsksForNoPosition) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("'only' Enter F10 i");
  ASSERT_EQ(kb->opt_count, 2);
  EXPECT_EQ(OptName(1), "");
  EXPECT_EQ(OptName(2), "ONLY");
  EXPECT_EQ(options_.Current(), 1);
  for (std::size_t k = 0; k < console.seen.size(); ++k)
    EXPECT_EQ(SeenAt(k).find("Select its position"), std::string::npos) << SeenAt(k);
  EXPECT_EQ(Cut(6, 2, 10), "  1.     ");
  EXPECT_EQ(Cut(7, 2, 10), "  2. ONLY");
}

TEST_F(OptionsScreenTest, InsertAtTheCursorAndAtAChosenPosition) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  // F7 on option 2; Ins on the NEW line does nothing.
  RunOn("Down F7 End Down Ins");
  ASSERT_EQ(kb->opt_count, 4);
  EXPECT_EQ(OptName(2), "");
  EXPECT_EQ(OptName(3), "Beta");
}

TEST_F(OptionsScreenTest, InsInsertsInTheListAndTogglesTheModeWhileTyping) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  // Ins on option 1 inserts; on the new option's name F5, 'ab', Home, Ins (overwrite), 'X'.
  RunOn("Ins F5 'ab' Home Ins 'X' Enter");
  ASSERT_EQ(kb->opt_count, 4);
  EXPECT_EQ(OptName(1), "XB");
  EXPECT_EQ(OptName(2), "Alpha");
}

TEST_F(OptionsScreenTest, TheInsertEntryAsksForThePosition) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  RunOn("F10 i Down Down Enter");
  // Keys: Esc o F10 i Down Down Enter.
  EXPECT_NE(SeenRow(6, 1).find("Inserting new option: Select its position"), std::string::npos);
  ASSERT_EQ(kb->opt_count, 4);
  EXPECT_EQ(OptName(3), "");
  EXPECT_EQ(OptName(4), "Gamma");
  EXPECT_EQ(options_.Current(), 3);
}

TEST_F(OptionsScreenTest, AClickKeepsWhatWasTypedADoubleClickEditsTheTextAsItStands) {
  // A click while typing keeps what was typed, also on the NEW line; a double click edits
  // the text as it stands.
  OptionsAlone typed(kThreeKif,
                     "'x' Click(30,9) 'by bus' Click(10,8) DoubleClick(10,7) 's' Enter");
  EXPECT_EQ(typed.kb->opt[1].text.Name(), "X");
  ASSERT_EQ(typed.kb->opt_count, 4);
  EXPECT_EQ(typed.kb->opt[4].text.Desc(), "by bus");
  EXPECT_EQ(typed.kb->opt[2].text.Name(), "BetaS");
}

TEST_F(OptionsScreenTest, ADoubleClickChoosesTheOptionToMoveAndWhereTo) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  // Off the options a double click chooses nothing.
  RunOn("Alt-M DoubleClick(10,8) DoubleClick(10,12) DoubleClick(10,6)");
  EXPECT_EQ(OptName(1), "Gamma");
  EXPECT_EQ(OptName(2), "Alpha");
  EXPECT_EQ(options_.Current(), 1);
}

TEST_F(OptionsScreenTest, MovingOptionThreeToTheTopRenumbers) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  RunOn("Alt-M Down Down Enter Home Enter");
  ASSERT_EQ(kb->opt_count, 3);
  EXPECT_EQ(OptName(1), "Gamma");
  EXPECT_EQ(OptName(2), "Alpha");
  EXPECT_EQ(OptName(3), "Beta");
  EXPECT_EQ(options_.Current(), 1);
  EXPECT_EQ(Cut(6, 2, 12), "  1. Gamma ");
  EXPECT_EQ(Cut(8, 2, 12), "  3. Beta  ");
  // Keys: Esc o Alt-M Down Down Enter Home Enter.
  EXPECT_NE(SeenRow(3, 1).find("Select option to move"), std::string::npos) << SeenAt(3);
  EXPECT_NE(SeenRow(6, 1).find("Moving option: Select destination"), std::string::npos);
}

TEST_F(OptionsScreenTest, TheTravellingLineAndEscCancellingTheMove) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  RunOn("Alt-M Down Down Enter Up Esc");
  // Keys: Esc o Alt-M Down Down Enter Up Esc. Before Esc Gamma stood on line 2, renumbered,
  // and Beta had closed up to line 3.
  EXPECT_EQ(SeenRow(7, 7).substr(3, 11), "  2. Gamma ");
  EXPECT_EQ(SeenRow(7, 8).substr(3, 11), "  3. Beta  ");
  EXPECT_EQ(SeenRow(7, 9).substr(3, 30), "NEW." + std::string(26, ' '));
  EXPECT_EQ(OptName(3), "Gamma");
  EXPECT_EQ(Cut(8, 2, 12), "  3. Gamma ");
}

TEST_F(OptionsScreenTest, DeleteAsksFirst) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  RunOn("Down Del n Del y");
  // Keys: Esc o Down Del n Del y.
  EXPECT_NE(SeenAt(4).find("delete  1 option"), std::string::npos) << SeenAt(4);
  ASSERT_EQ(kb->opt_count, 2);
  EXPECT_EQ(OptName(2), "Gamma");
  EXPECT_EQ(Cut(7, 2, 12), "  2. Gamma ");
}

TEST_F(OptionsScreenTest, CopyAndJoinChooseSourceAndDestination) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  RunOn("Alt-C Enter End Enter");
  // Keys: Esc o Alt-C Enter End Enter.
  EXPECT_NE(SeenRow(3, 1).find("Select option to copy"), std::string::npos);
  EXPECT_NE(SeenRow(4, 1).find("Copying option: Select destination"), std::string::npos);
  EXPECT_EQ(OptName(3), "Alpha");
  EXPECT_EQ(kb->opt[3].text.Desc(), "the first");
  EXPECT_EQ(options_.Current(), 3);
}

TEST_F(OptionsScreenTest, ValuesAndEvaluationWithoutOptionsReportNoOptionsDefined) {
  for (const char* key : {"F8", "F6", "Alt-E", "Alt-O"}) {
    SCOPED_TRACE(key);
    test_support::Scenario fresh;
    ASSERT_TRUE(fresh.LoadKif(kEmptyKif));
    Session session(*fresh.ui, *fresh.kb, fresh.errors, fresh.Dir() + "/", "");
    ReportMenu reports(session, fresh.Dir() + "/KAV_RPT");
    OptionsScreen screen(session, reports);
    session.prev = ScreenId::Main;
    fresh.Keys(key);
    fresh.Keys("Esc");
    EXPECT_THROW(screen.Run(true), platform::KeyScriptExhausted);
    EXPECT_NE(fresh.SeenAt(1).find("No options defined"), std::string::npos) << fresh.SeenAt(1);
    EXPECT_EQ(session.next, ScreenId::None);
    EXPECT_EQ(fresh.Cut(2, 36, 44), " OPTIONS ");
  }
}

TEST_F(OptionsScreenTest, ACycleThroughAChainStopsTheEvaluationAndTheScreenStays) {
  // Trip over Back, which chains from Trip itself.
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB Trip\r\n ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\nGgood\r\n"
                      " ATT Back\r\nL2\r\nC1\r\n DOM D+\r\nBbad\r\nGgood\r\n GRP All\r\n"
                      " OPT Alpha\r\n"));
  RunOn("F8");
  EXPECT_NE(Text().find("cycle around attribute"), std::string::npos) << Text();
  EXPECT_EQ(session_.next, ScreenId::None);
  EXPECT_TRUE(kb->opt_changed);  // nothing was evaluated
}

// A file can name no method: the evaluation is refused with a message, and the program and
// the screen go on.
TEST_F(OptionsScreenTest, WithoutAMethodTheEvaluationIsRefusedAndTheScreenStays) {
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB Trip\r\nP--\r\n ATT Trip\r\nL1\r\n DOM D+\r\nBbad\r\n"
                      "Ggood\r\n ATT Cost\r\nL2\r\n DOM D+\r\nBhigh\r\nGlow\r\n GRP All\r\n"
                      " OPT Alpha\r\n"));
  RunOn("F8");
  EXPECT_NE(Text().find("The propagation method is undefined:"), std::string::npos) << Text();
  EXPECT_NE(Text().find("Choose one in Settings, Propagation"), std::string::npos);
  EXPECT_EQ(session_.next, ScreenId::None);
  EXPECT_TRUE(kb->opt_changed);  // nothing was evaluated
  EXPECT_FALSE(errors.ErrorFlag());
}

TEST_F(OptionsScreenTest, WithoutAttributesThereIsNoWayToValuesOrEvaluation) {
  ASSERT_TRUE(LoadKif(" KAV I1.5\r\n KKB Trip\r\n OPT Alpha\r\n"));
  RunOn("F8");
  EXPECT_EQ(Row(1).find("Option_values"), std::string::npos) << Row(1);
  EXPECT_NE(Row(1).find("Insert"), std::string::npos) << Row(1);
  EXPECT_EQ(Row(25).find("F8"), std::string::npos) << Row(25);
  EXPECT_EQ(session_.next, ScreenId::None);
}

TEST_F(OptionsScreenTest, AFullListHasNoNewLineAndInsertsNothing) {
  std::string kif = kEmptyKif;
  for (int o = 1; o <= 10; ++o) kif += " OPT O" + std::to_string(o) + "\r\n";
  ASSERT_TRUE(LoadKif(kif));
  RunOn("End Down F7 F10 i");
  EXPECT_EQ(kb->opt_count, 10);
  EXPECT_EQ(options_.Current(), 10);
  EXPECT_EQ(Cut(15, 2, 9), " 10. O10");
  EXPECT_EQ(Cut(16, 2, 79), std::string(78, ' '));
}

TEST_F(OptionsScreenTest, QuitGoesBackToTheMainScreenWithTheSummaryRedrawn) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("'one' Enter 'two' Enter F10 q");
  EXPECT_EQ(session_.prev, ScreenId::Options);
  EXPECT_EQ(Cut(14, 53, 62), "   2 optio");
  EXPECT_EQ(session_.cur_opt, 2);  // the NEW line clamped to the count
}

TEST_F(OptionsScreenTest, TheMainScreensEditOptionsEntryLeadsHere) {
  ASSERT_TRUE(LoadKif(kThreeKif));
  Keys("Esc Alt-E o");
  try {
    dispatcher_.RunScreens();
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_EQ(Cut(2, 36, 44), " OPTIONS ");
  EXPECT_EQ(Cut(8, 2, 12), "  3. Gamma ");
}

TEST_F(OptionsScreenTest, NamesKeepTheirCaseOnceSettingsNamesSaysAsTyped) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  // Settings, Names: the setting turns; the pull-down shows it.
  Keys("Esc Alt-S n Alt-S");
  try {
    dispatcher_.RunScreens();
  } catch (const platform::KeyScriptExhausted&) {
  }
  EXPECT_NE(Text().find("Names               As typed"), std::string::npos) << Text();
  Keys("Esc Esc o 'Cheap' Enter");
  try {
    dispatcher_.RunScreens();
  } catch (const platform::KeyScriptExhausted&) {
  }
  ASSERT_EQ(kb->opt_count, 1);
  EXPECT_EQ(OptName(1), "Cheap");
}

TEST_F(OptionsScreenTest, JoinFillsOnlyTheDestinationsUndefinedValues) {
  ASSERT_TRUE(LoadKif(
      " KAV I1.5\r\n KKB Trip\r\n ATT Trip\r\nL1\r\n ATT Cost\r\nL2\r\n DOM D+\r\nBlow\r\nGhigh\r\n"
      " ATT Speed\r\nL2\r\n DOM D+\r\nBslow\r\nGfast\r\n GRP All\r\n"
      " OPT Alpha\r\n VAL G1 I2\r\nV1\r\n VAL G1 I3\r\nV2\r\n"
      " OPT Beta\r\n VAL G1 I2\r\nV2\r\n"));
  RunOn("Alt-J Enter Down Enter");
  const int cost = kb->first_basic, speed = kb->A(cost).links[2];
  auto vec = kb->LockVal(kb->opt[2].vec);
  EXPECT_EQ(model::GetElem(*kb, cost, 1, *vec).mem[1], 1.0);  // Beta's own, kept
  EXPECT_EQ(model::GetElem(*kb, cost, 1, *vec).mem[0], 0.0);
  EXPECT_EQ(model::GetElem(*kb, speed, 1, *vec).mem[0], 0.0);  // Alpha's, taken
  EXPECT_EQ(model::GetElem(*kb, speed, 1, *vec).mem[1], 1.0);
}

TEST_F(OptionsScreenTest, AltXLeavesAndIsHandedToTheMainScreen) {
  ASSERT_TRUE(LoadKif(kEmptyKif));
  RunOn("Alt-X");
  // The main screen got it and chose eXit: nothing was modified, so the program ends.
  EXPECT_EQ(session_.prev, ScreenId::Main);
  EXPECT_EQ(session_.next, ScreenId::Leave);
}

}  // namespace
}  // namespace kav::screens
