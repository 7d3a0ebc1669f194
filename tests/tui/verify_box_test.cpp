// The verify boxes and the check-and-report step.
#include "tui/verify_box.h"

#include <gtest/gtest.h>


#include "tui/confirm_change.h"
#include "tui_fixture.h"

namespace kav::tui {
namespace {

using store::ChgTally;

// Row and Cut still find the box after VerifyBox has returned, whereas LiveRow sees the blank
// screen, so a test can check both how the box looked and that it went away.
class VerifyBoxTest : public TuiTest {
 protected:
  // A closed box leaves just the base window, no command set on the stack, and row 12, which ran
  // through the box, blank again over its full 80 columns.
  void ExpectClosed() {
    EXPECT_EQ(tui_->windows.Depth(), 1);
    EXPECT_EQ(tui_->cmds.StackDepth(), 0);
    EXPECT_EQ(LiveRow(12), std::string(80, ' '));
  }
};

TEST_F(VerifyBoxTest, SavePromptOfA20CharacterNameSpansColumns23To56) {
  Keys("Y");
  EXPECT_EQ(VerifyBox(*tui_, SaveVerify("/tmp/CAR_CHOI.KAV   ")), CmdYes);
  // Trailing blanks of the name field do not count: 17 characters, width 27.
  Keys("n");
  EXPECT_EQ(VerifyBox(*tui_, SaveVerify("/home/a/FLATS.KAV")), CmdNo);
  const std::string name = "/home/ann/FLATS.KAV";  // 19
  ASSERT_EQ(name.size() + 1, 20u);
  Keys("Esc");
  // The 20 characters and the 10 of " not saved" make width 30. Two cells more on either side give
  // 34 columns, and (80 - 34) / 2 = 23 is the left edge, so the right one is 56.
  EXPECT_EQ(VerifyBox(*tui_, SaveVerify(name + "X")), CmdCancel);
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdCancel);
  EXPECT_EQ(Cut(10, 22, 57), " \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Verify "
                             "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB ");
  EXPECT_EQ(Cut(11, 23, 56), "\xBA " + name + "X not saved \xBA");
  EXPECT_EQ(Cut(12, 23, 56), "\xBA" + std::string(32, ' ') + "\xBA");
  // The prompt is centred in the 32 inner cells: 11 characters leave 21 blanks, and the odd one
  // goes to the right. The # marks of a prompt do not reach the screen.
  EXPECT_EQ(Cut(13, 23, 56), "\xBA" + std::string(10, ' ') + "Save? [Y/N]" +
                                 std::string(11, ' ') + "\xBA");
  EXPECT_EQ(Cut(14, 23, 56).substr(0, 2), "\xC8\xCD");
  // Column 33 is the blank before "Save?", so the two highlighted cells are columns 41 and 43, the
  // letters Y and N.
  EXPECT_EQ(Roles(13, 33, 43, {{Role::VerifyText, 't'}, {Role::VerifyHigh, 'h'}}), "tttttttthth");
  EXPECT_EQ(Roles(10, 23, 23, {{Role::VerifyFrame, 'f'}}), "f");
  EXPECT_EQ(Roles(10, 36, 43, {{Role::VerifyTitle, 'T'}}), "TTTTTTTT");
  // Only Esc is on the bar, beside the global commands.
  const std::string bar = " F2-Save  F4-Status  ESC-Cancel  ";
  EXPECT_EQ(Row(25), bar + std::string(80 - bar.size(), ' '));
  ExpectClosed();
}

TEST_F(VerifyBoxTest, ANameTooLongForTheWidestBoxKeepsItsEnd) {
  const std::string name = "/" + std::string(70, 'd') + "/LAST.KAV";
  const VerifyText v = SaveVerify(name);
  EXPECT_EQ(v.width, 74);
  ASSERT_EQ(v.lines.size(), 1u);
  // The name has 80 characters. Width 74 less 10 for " not saved" and 3 for the dots leaves room
  // for its last 61.
  EXPECT_EQ(v.lines[0], "..." + name.substr(name.size() - 61) + " not saved");
  Keys("Y");
  VerifyBox(*tui_, v);
  EXPECT_EQ(Cut(11, 1, 1), "\xBA");  // the box starts at column 1
  EXPECT_EQ(Cut(11, 3, 76), v.lines[0]);
}

TEST_F(VerifyBoxTest, OtherKeysWaitAndTheGlobalCommandsWorkMeanwhile) {
  // Neither x nor Enter answers the box, F2 and F4 run their actions while it stays open, and the
  // small y then counts as Y.
  Keys("x Enter F2 F4 y");
  EXPECT_EQ(VerifyBox(*tui_, DomainVerify()), CmdYes);
  EXPECT_EQ(actions.saves, 1);
  EXPECT_EQ(actions.reports, 1);
  ExpectClosed();
}

TEST_F(VerifyBoxTest, TallyLinesInKindOrderChangesBeforeDeletions) {
  ChgTally t;
  // The notes go in out of order, so the expected lines show that the order comes from the kinds
  // and not from the calls. Counts are right-aligned in two places, and a count of 1 takes the
  // singular.
  t.NoteChg(store::kChgOptVal, store::kChgDelete, 1);
  t.NoteChg(store::kChgFnc, store::kChgDelete, 12);
  t.NoteChg(store::kChgAtt, store::kChgDelete, 3);
  t.NoteChg(store::kChgOpt, store::kChgChange, 2);
  t.NoteChg(store::kChgAtt, store::kChgChange, 1);
  t.NoteChg(store::kChgFnc, store::kChgChange, 0);  // no note
  const VerifyText v = ChangeVerify(t);
  EXPECT_EQ(v.width, 24);
  EXPECT_EQ(v.height, 6);
  EXPECT_EQ(v.prompt, "Continue? [#Y#/#N#]$");
  EXPECT_EQ(v.lines, (std::vector<std::string>{"This operation will ", "change  1 attribute",
                                                "delete  3 attributes", "delete 12 functions",
                                                "change  2 options", "delete  1 option value"}));

  // 24 wide: the box spans columns 26 to 53, rows 10 to 19.
  Keys("N");
  EXPECT_EQ(VerifyBox(*tui_, v), CmdNo);
  EXPECT_EQ(Cut(11, 28, 47), "This operation will ");
  EXPECT_EQ(Cut(16, 28, 49), "delete  1 option value");
  EXPECT_EQ(Cut(18, 26, 53), "\xBA" + std::string(5, ' ') + "Continue? [Y/N]" + std::string(6, ' ') + "\xBA");
  EXPECT_EQ(Cut(19, 26, 26), "\xC8");
}

TEST_F(VerifyBoxTest, DomainWarningText) {
  const VerifyText v = DomainVerify();
  EXPECT_EQ(v.width, 37);
  EXPECT_EQ(v.height, 2);
  Keys("Esc");
  EXPECT_EQ(VerifyBox(*tui_, v), CmdCancel);
  EXPECT_EQ(Cut(11, 21, 57), "Domains of lower-level attributes are");
  EXPECT_EQ(Cut(12, 21, 56), "undefined or have less than 2 values");
  // Width 37 gives a box of 41 columns from column 19. Its 39 inner cells leave 12 blanks before
  // the 15 characters of the prompt, so it is found at index 13, after the frame and those blanks.
  EXPECT_EQ(Cut(14, 19, 60).find("Continue? [Y/N]"), 13u);
}

struct ConfirmCase {
  const char* name;
  app::ErrCode code;
  bool with_tally;
  const char* keys;
  bool yes;
  const char* shown;  // a text of the box that was shown, "" when none
};
// GoogleTest finds this by the argument's namespace and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

// The error reporting's messages, taken down and acknowledged at once.
class RecordingDisplay : public app::MessageDisplay {
 public:
  void Show(const app::Message& msg) override {
    for (const std::string& l : msg.lines) lines += l + "\n";
  }
  void WaitAck() override {}
  void WaitAbort() override {}
  std::string lines;
};

// VerifyBoxTest is a plain fixture, so the parameter interface has to be added here for TEST_P to
// work.
class ConfirmChangeTest : public VerifyBoxTest,
                          public ::testing::WithParamInterface<ConfirmCase> {
 protected:
  ConfirmChangeTest() { errors.SetScreenDisplay(recorder_); }
  RecordingDisplay recorder_;
};

TEST_P(ConfirmChangeTest, AnswersAndClearsTheTally) {
  const ConfirmCase& c = GetParam();
  if (c.with_tally) kb->tally.NoteChg(store::kChgOpt, store::kChgChange, 3);
  Keys(c.keys);
  // A command is left over on purpose: the CmdNone expected below then proves that ConfirmChange
  // resets it, even on paths that open no box.
  tui_->cmds.SetCurCmd(CmdReturn);
  EXPECT_EQ(ConfirmChange(*tui_, *kb, c.code, "PRICE"), c.yes);
  EXPECT_EQ(kb->tally, ChgTally{});
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdNone);
  // No key may be left, so a case with keys used them up.
  EXPECT_FALSE(console_.KeysLeft());
  const bool refused = c.code != app::kGoAhead && c.code != app::kConfirmWarning;
  // A refusal goes to the recorder and the questions go to the screen, so the expected text is
  // looked for where that path puts it.
  const std::string shown = refused ? recorder_.lines : Text();
  EXPECT_EQ(errors.RefusalCode(), refused ? c.code : 0);
  if (*c.shown) EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ConfirmChangeTest,
    ::testing::Values(
        ConfirmCase{"go ahead, nothing pending, no box", 0, false, "", true, ""},
        ConfirmCase{"go ahead, changes pending, Y", 0, true, "Y", true, "change  3 options"},
        ConfirmCase{"go ahead, changes pending, N", 0, true, "N", false, "change  3 options"},
        ConfirmCase{"go ahead, changes pending, Esc", 0, true, "Esc", false, "Continue? [Y/N]"},
        ConfirmCase{"warning, Y", 24, false, "y", true, "Domains of lower-level attributes are"},
        ConfirmCase{"warning, Esc", 24, false, "Esc", false,
                    "undefined or have less than 2 values"},
        ConfirmCase{"refusal shows its text", 1, true, "", false,
                    "Maximum number of attributes reached"},
        ConfirmCase{"cycle names the attribute", 22, false, "", false,
                    " cycle around attribute PRICE"}),
    CaseName<ConfirmCase>);

}  // namespace
}  // namespace kav::tui
