// The field editors: a field waits for one command, hands the caller's back and edits on the
// others; and the name-and-description editor.
#include "tui/field_editors.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using store::TextRec;

class FieldEditorsTest : public TuiTest {
 protected:
  // The three stages of a field: highlighted while it waits for a command, in the edit role while
  // the line editor runs, and in the entered role once it is left.
  const std::map<Role, char> legend_{
      {Role::Highlight, 'h'}, {Role::Editing, 'e'}, {Role::Entered, 'n'}};
};

TEST_F(FieldEditorsTest, ACommandOfTheCallerComesBackWithoutEditing) {
  tui_->cmds.SetCmds({CmdUp, CmdSelect});
  TextRec t = TextRec::Make("PRICE");
  // Set to true beforehand to show that EditName clears the flag when nothing was edited.
  bool changed = true;
  Keys("Up");
  EXPECT_EQ(EditName(*tui_, 5, 7, t, changed), CmdUp);
  EXPECT_FALSE(changed);
  EXPECT_EQ(t, TextRec::Make("PRICE"));
  // Waiting, the field was highlighted over its 20 columns; afterwards it is drawn as entered.
  EXPECT_EQ(Roles(7, 4, 25, legend_), "." + std::string(20, 'h') + ".");
  EXPECT_EQ(LiveRoles(7, 4, 25, legend_), "." + std::string(20, 'n') + ".");
  EXPECT_EQ(LiveCut(7, 5, 24), "PRICE" + std::string(15, ' '));
  // The commands that the field adds for its own wait are gone again, and the caller's set is in
  // force as before.
  EXPECT_EQ(tui_->cmds.StackDepth(), 0);
  EXPECT_TRUE(tui_->cmds.Enabled() == (CmdSet{CmdUp, CmdSelect}));
}

// One run of EditName: the keys, the name before and after, the command returned and the changed
// flag.
struct NameCase {
  const char* keys;
  const char* start;
  const char* name;
  Cmd end;
  bool changed;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.start << " [" << c.keys << "]"; }

// The backslash that leaves a screen is the caller's, not a character of the name; typing
// goes to the editor otherwise.
TEST_F(FieldEditorsTest, TheCallersBackslashIsNoTypedCharacter) {
  // With typing active, '\' could also count as a character. The caller's command has to win, or
  // the name would be replaced by a backslash and the screen could not be left with that key.
  tui_->cmds.SetCmds({CmdBackslash, CmdSelect});
  TextRec t = TextRec::Make("ABC", "kept");
  bool changed = false;
  Keys("\\");
  EXPECT_EQ(EditName(*tui_, 5, 7, t, changed), CmdBackslash);
  EXPECT_FALSE(changed);
  EXPECT_EQ(t.Name(), "ABC");
}

// Takes the legend from the fixture above and adds one NameCase for each run.
class EditNameKeys : public FieldEditorsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EditNameKeys, StoreTheEditedName) {
  const NameCase& c = GetParam();
  tui_->upper.on = true;
  tui_->cmds.SetCmds({CmdSelect});
  TextRec t = TextRec::Make(c.start, "kept");
  bool changed = false;
  Keys(c.keys);
  EXPECT_EQ(EditName(*tui_, 5, 7, t, changed), c.end);
  EXPECT_EQ(tui_->cmds.CurCmd(), c.end);
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(t.Name(), c.name);
  // The name array has a fixed 20 bytes, and those past name_len must be blanks. A shorter name
  // may leave no remains of the longer one: "NEW NAME" has 8 characters and 12 blanks.
  EXPECT_EQ(std::string(t.name.begin() + t.name_len, t.name.end()),
            std::string(20 - t.name_len, ' '));
  EXPECT_EQ(t.Desc(), "kept");
  // After Esc the field shows the name it holds, not what was typed.
  EXPECT_EQ(LiveCut(7, 5, 24), std::string(c.name) + std::string(20 - t.name_len, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditNameKeys,
    ::testing::Values(
        NameCase{"'new name' Enter", "OLD", "NEW NAME", CmdReturn, true},
        NameCase{"F5 'x' Enter", "OLD", "OLDX", CmdReturn, true},
        NameCase{"Left Backspace Enter", "ABC", "AC", CmdReturn, true},
        NameCase{"Home Del Down", "ABC", "BC", CmdDown, true},
        NameCase{"'zz' Up", "ABC", "ZZ", CmdUp, true},
        NameCase{"'zz' Esc", "ABC", "ABC", CmdNone, false},
        NameCase{"Enter", "ABC", "ABC", CmdReturn, true},
        // Typing replaces the name; a character code page 437 lacks is refused aloud, é is É.
        NameCase{"\"Žé\" Enter", "ABC", "\x90", CmdReturn, true}));

// The mode is not switched on here, so EditName takes the letters as they were typed.
TEST_F(FieldEditorsTest, ANameKeepsItsCaseOutsideTheUpperCaseMode) {
  TextRec t;
  bool changed = false;
  Keys("'Car choice' Enter");
  EditName(*tui_, 1, 1, t, changed);
  EXPECT_EQ(t.Name(), "Car choice");
}

TEST_F(FieldEditorsTest, EditingShowsTheFieldInTheEditRole) {
  TextRec t = TextRec::Make("AB");
  bool changed = false;
  Keys("F10 'c' Enter");  // F10 is nobody's: the field goes on waiting
  EditName(*tui_, 5, 7, t, changed);
  EXPECT_EQ(Cut(7, 5, 8), "c   ");  // typing replaced the name
  // All 20 columns are in the edit role, not just those holding text.
  EXPECT_EQ(Roles(7, 5, 24, legend_), std::string(20, 'e'));
  EXPECT_EQ(t.Name(), "c");
}

// While it waits, the field adds F5 to whatever the caller shows, and it takes it off again before
// it returns.
TEST_F(FieldEditorsTest, TheFieldWaitShowsF5) {
  tui_->cmds.SetShown({CmdCancel});
  TextRec t = TextRec::Make("AB");
  bool changed = false;
  tui_->cmds.SetCmds({CmdCancel});
  Keys("Esc");
  EXPECT_EQ(EditName(*tui_, 5, 7, t, changed), CmdCancel);
  EXPECT_EQ(Cut(25, 1, 22), " F5-Edit  ESC-Cancel  ");
  EXPECT_TRUE(tui_->cmds.Shown() == CmdSet{CmdCancel});
}

// The 20 columns limit only what is drawn. F5 puts the cursor at the end of the 54 characters,
// Home scrolls back to the first one and Del removes it, leaving 53 stored.
TEST_F(FieldEditorsTest, ADescriptionNarrowerThanItsTextScrollsOverAllOfIt) {
  const std::string desc = "a flat of three rooms near the station, with a balcony";  // 54
  TextRec t = TextRec::Make("FLAT", desc);
  bool changed = false;
  Keys("F5 Home Del Enter");
  EXPECT_EQ(EditDescr(*tui_, 26, 9, 20, t, changed), CmdReturn);
  EXPECT_TRUE(changed);
  EXPECT_EQ(t.Desc(), desc.substr(1));
  // Shown from its start in 20 columns, the rest of the row untouched.
  EXPECT_EQ(LiveCut(9, 26, 46), desc.substr(1, 20) + " ");
}

// Only names follow the upper-case mode. A description is typed as it is even with the mode on,
// and the mode is still on afterwards.
TEST_F(FieldEditorsTest, ADescriptionIsNotUpperCased) {
  TextRec t = TextRec::Make("FLAT");
  bool changed = false;
  tui_->upper.on = true;
  Keys("'Near the station' Enter");
  EditDescr(*tui_, 1, 1, 58, t, changed);
  EXPECT_EQ(t.Desc(), "Near the station");
  EXPECT_EQ(t.Name(), "FLAT");
  EXPECT_TRUE(tui_->upper.on);
}

// The number is written right-aligned in 8 columns with 2 decimals, so 12.5 appears as "   12.50".
// Enter reads that text back, which gives the same value and still counts as a change.
TEST_F(FieldEditorsTest, ANumberIsShownFormattedAndStoredWhenItReads) {
  double x = 12.5;
  bool changed = false;
  Keys("Enter");
  EXPECT_EQ(EditNumber(*tui_, 10, 4, 8, 2, x, changed), CmdReturn);
  EXPECT_EQ(Cut(4, 10, 17), "   12.50");
  EXPECT_TRUE(changed);
  EXPECT_EQ(x, 12.5);

  // Typing replaces the shown number. Exponents are read, so "-3e2" becomes -300, and the field is
  // drawn again in the fixed format.
  Keys("'-3e2' Enter");
  EditNumber(*tui_, 10, 4, 8, 2, x, changed);
  EXPECT_EQ(x, -300.0);
  EXPECT_EQ(LiveCut(4, 10, 17), " -300.00");
}

TEST_F(FieldEditorsTest, ANumberThatDoesNotReadBeepsAndStaysInEdit) {
  double x = 1;
  bool changed = false;
  // This Enter is refused with a beep, because "1,5" is no number, and the text stays in the
  // editor. The next keys mend it: Left moves onto the 5, Backspace removes the comma and '.'
  // takes its place.
  Keys("'1,5' Enter");
  Keys("Left Backspace '.' Enter");
  EXPECT_EQ(EditNumber(*tui_, 10, 4, 8, 2, x, changed), CmdReturn);
  EXPECT_EQ(console_.Beeps(), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(x, 1.5);
}

class NameDescrTest : public FieldEditorsTest {
 protected:
  void Run(CmdSet screen_cmds = {}) {
    // Stands in for a model setter: only a change is kept and marks the text modified.
    const auto store = [this](const TextRec& t) {
      if (t == t_) return;
      t_ = t;
      modified_ = true;
    };
    EditNameDescr(*tui_, 15, 7, t_, store, screen_cmds, [this] { ++renamed_; });
  }
  TextRec t_ = TextRec::Make("OLD", "old description");
  bool modified_ = false;
  int renamed_ = 0;
};

// The name is stored as soon as its own field is left with Enter, so a later Esc takes nothing
// back. That Esc ends the editor and is used up: no command stays current or queued for the
// caller.
TEST_F(NameDescrTest, EscInTheDescriptionKeepsTheNameEnteredBefore) {
  Keys("'new' Enter Esc");
  Run();
  EXPECT_EQ(t_.Name(), "NEW");
  EXPECT_EQ(t_.Desc(), "old description");
  EXPECT_TRUE(modified_);
  EXPECT_EQ(renamed_, 1);
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdNone);
  EXPECT_EQ(tui_->cmds.Queued(), 0);
  EXPECT_EQ(tui_->cmds.StackDepth(), 0);
}

// The upper.names setting decides how a name is typed, and upper.on is switched only for the edit.
// The second run starts from "Car choice" and replaces it by typing.
TEST_F(NameDescrTest, TheNameFollowsTheSettingAndTheModeIsPutBack) {
  tui_->upper.names = false;
  Keys("'Car choice' Enter Esc");
  Run();
  EXPECT_EQ(t_.Name(), "Car choice");
  tui_->upper.names = true;
  Keys("'Car choice' Enter Esc");
  Run();
  EXPECT_EQ(t_.Name(), "CAR CHOICE");
  EXPECT_FALSE(tui_->upper.on);
}

TEST_F(NameDescrTest, UpDownAndEnterMoveBetweenTheFields) {
  // Enter to the description, Up back, Down again, typing there, Enter ends.
  Keys("Enter Up Down 'A cheap flat' Enter");
  Run();
  EXPECT_EQ(t_.Name(), "OLD");
  EXPECT_EQ(t_.Desc(), "A cheap flat");
  EXPECT_TRUE(modified_);
  // Enter on the untouched name only moves on to the description, so the rename callback is not
  // called.
  EXPECT_EQ(renamed_, 0);
  // The description is on the next row, 58 columns.
  EXPECT_EQ(LiveCut(8, 15, 72), "A cheap flat" + std::string(46, ' '));
}

TEST_F(NameDescrTest, EscInsideAnEditStaysOnTheField) {
  // Esc while typing the name puts the name back and stays; Esc on the waiting field ends.
  Keys("'zz' Esc Esc");
  Run();
  EXPECT_EQ(t_.Name(), "OLD");
  // The first Esc ends only the edit, which EditName reports as CmdNone, and the typed 'zz' is not
  // counted as a modification.
  EXPECT_FALSE(modified_);
  EXPECT_EQ(renamed_, 0);
}

// F10 belongs to the screen, so it ends the editor and is queued instead of staying the current
// command. The caller's next GetCmd then delivers it without a new key.
TEST_F(NameDescrTest, AScreenCommandEndsAndIsHandedOn) {
  Keys("Down F10");
  Run({CmdMenu});
  EXPECT_EQ(tui_->cmds.Queued(), 1);
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdNone);
  tui_->cmds.SetCmds({CmdMenu});
  tui_->cmds.GetCmd();
  EXPECT_EQ(tui_->cmds.CurCmd(), CmdMenu);
}

// There is no field above the name, so Up ends the editor. It is not among the screen's commands
// and is therefore not queued.
TEST_F(NameDescrTest, UpOnTheNameEndsWithoutHandingItOn) {
  Keys("Up");
  Run();
  EXPECT_EQ(tui_->cmds.Queued(), 0);
  EXPECT_FALSE(modified_);
}

}  // namespace
}  // namespace kav::tui
