// The line editor: every key of its loop, the cursor shapes and what Esc puts back.
#include "tui/edit_line.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

// One row of the key table below. The cursor position counts from 1 and may be width + 1, the
// place after a full field: "ABCDE" in a field of 5 starts with the cursor at 6, where one more
// character is refused with a beep.
struct EditCase {
  const char* name;
  std::string start;
  int width;
  std::string keys;
  std::string text;  // the field afterwards, trailing blanks dropped
  // The test presets -1, so that value remains only if the edit left the caller's length alone, as
  // Esc does.
  int length;        // -1: not set
  Cmd end;
  int beeps;
  int cursor;  // the field position of the cursor as the last key was read
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name << ": [" << c.keys << "]"; }

// LastNonBlank counts from 1 and gives 0 for an empty field, so its result serves directly as the
// number of characters to copy. Typed trailing blanks are lost here and show only in the length:
// "ab" and two spaces trims to "ab" but has length 4.
std::string Trimmed(const EditBuffer& buf, int width) {
  return std::string(buf.data(), static_cast<std::size_t>(LastNonBlank(buf, width)));
}

class EditLineTest : public TuiTest, public ::testing::WithParamInterface<EditCase> {
 protected:
  // Column 11 is field position 1, and the clicks in the table depend on it: Click(12,5) means
  // position 2, and Click(21,5) is the first column past a field of 10.
  static constexpr int kX = 11, kY = 5;  // window-relative; the window is the whole screen

  Cmd Edit(EditBuffer& buf, int width, int& length, CmdSet exit = {}) {
    return EditLine(*tui_, kX, kY, width, buf, length, Role::Editing, Role::Entered, exit);
  }
};

TEST_P(EditLineTest, KeysChangeTheFieldAsTyped) {
  const EditCase& c = GetParam();
  EditBuffer buf = EditText(c.start);
  int length = -1;
  // The keys have to be queued before the call, because EditLine reads keys until one ends it;
  // each row's script therefore finishes with Enter, Esc or an exit command.
  Keys(c.keys);
  // Up and a click are exit commands in every row. A click on the field is still used up by the
  // editor to place the cursor; only one beside it comes back as CmdPoint.
  EXPECT_EQ(Edit(buf, c.width, length, {CmdUp, CmdPoint}), c.end);
  EXPECT_EQ(tui_->cmds.CurCmd(), c.end);
  EXPECT_EQ(Trimmed(buf, c.width), c.text);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(console_.Beeps(), c.beeps);
  // Position 1 lies in column kX, hence the - 1: cursor 5 is expected in column 15. In the Esc row
  // this is position 3, after the typed 'zz', not a place in the restored text.
  EXPECT_EQ(console_.Shown().CursorAbsX(), kX + c.cursor - 1);
  EXPECT_EQ(console_.Shown().CursorAbsY(), kY);
  // Nothing past the field is touched.
  EXPECT_EQ(std::string(buf.begin() + c.width, buf.end()),
            std::string(kEditBufSize - c.width, ' '));
}

// The cursor starts after the last non-blank. With "ABC" in 5 columns that is 4; overwriting puts
// x at 4 and y at 5, and z at 6 finds no room and beeps. In "abc def" it starts at 8 and Ctrl-Left
// stops at 4, the blank, so the inserted X joins the first word.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    ::testing::Values(
        EditCase{"typing inserts at the end", "ab", 10, "'cd' Enter", "abcd", 4, CmdReturn, 0, 5},
        EditCase{"full field in insert mode drops the last character", "ABCDE", 5,
                 "Home 'x' Enter", "xABCD", 5, CmdReturn, 0, 2},
        EditCase{"full field with the cursor past it beeps", "ABCDE", 5, "'x' Enter", "ABCDE", 5,
                 CmdReturn, 1, 6},
        EditCase{"overwrite at width + 1 beeps", "ABC", 5, "Ins 'xy' 'z' Enter", "ABCxy", 5,
                 CmdReturn, 1, 6},
        EditCase{"overwrite replaces under the cursor", "ABC", 5, "Home Ins 'xy' Enter", "xyC",
                 3, CmdReturn, 0, 3},
        EditCase{"Ins twice is insert again", "ABC", 5, "Home Ins Ins 'x' Enter", "xABC", 4,
                 CmdReturn, 0, 2},
        EditCase{"word left stops on the blank before the word", "abc def", 10,
                 "Ctrl-Left 'X' Enter", "abcX def", 8, CmdReturn, 0, 5},
        EditCase{"word left twice reaches the start", "abc def", 10,
                 "Ctrl-Left Ctrl-Left 'X' Enter", "Xabc def", 8, CmdReturn, 0, 2},
        EditCase{"word right stops on the blank after the word", "abc def", 10,
                 "Home Ctrl-Right 'X' Enter", "abcX def", 8, CmdReturn, 0, 5},
        EditCase{"word right from a blank goes past the last word", "abc def", 10,
                 "Home Ctrl-Right Ctrl-Right 'X' Enter", "abc defX", 8, CmdReturn, 0, 9},
        EditCase{"left and right stay in the field", "ab", 3,
                 "Home Left Left 'x' End Right Right Right Enter", "xab", 3, CmdReturn, 0, 4},
        EditCase{"Del takes the character under the cursor", "abcd", 6, "Home Del Enter", "bcd",
                 3, CmdReturn, 0, 1},
        EditCase{"Del past the field does nothing", "abcd", 4, "Del Enter", "abcd", 4, CmdReturn,
                 0, 5},
        EditCase{"Backspace takes the character before the cursor", "abcd", 6,
                 "Left Backspace Enter", "abd", 3, CmdReturn, 0, 3},
        EditCase{"Backspace at the start does nothing", "abcd", 6, "Home Backspace Enter",
                 "abcd", 4, CmdReturn, 0, 1},
        EditCase{"Backspace past a full field takes its last character", "abcd", 4,
                 "Backspace Enter", "abc", 3, CmdReturn, 0, 4},
        EditCase{"End goes after the last non-blank", "ab", 6, "Home End 'x' Enter", "abx", 3,
                 CmdReturn, 0, 4},
        EditCase{"typed blanks count in the length", "ab", 6, "Space Space Enter", "ab", 4,
                 CmdReturn, 0, 5},
        EditCase{"Esc puts the start text back", "abc", 6, "Home Del Del 'zz' Esc", "abc", -1,
                 CmdCancel, 0, 3},
        EditCase{"an exit command ends with the length", "abc", 6, "Left Up", "abc", 3, CmdUp,
                 0, 3},
        EditCase{"an empty field starts at position 1", "", 6, "'a b' Enter", "a b", 3,
                 CmdReturn, 0, 4},
        // The field starts in column 11 of row 5.
        EditCase{"a click on the field moves the cursor there", "abcd", 10,
                 "Click(12,5) 'X' Enter", "aXbcd", 5, CmdReturn, 0, 3},
        EditCase{"a click past the text goes to its end", "ab", 10, "Click(18,5) 'c' Enter",
                 "abc", 3, CmdReturn, 0, 4},
        EditCase{"a double click on the field only places the cursor", "abcd", 10,
                 "DoubleClick(11,5) 'X' Enter", "Xabcd", 5, CmdReturn, 0, 2},
        EditCase{"a click beside the field ends the edit", "ab", 10, "'c' Click(21,5)", "abc",
                 3, CmdPoint, 0, 4}),
    CaseName<EditCase>);

class EditLineBehaviour : public TuiTest {};

TEST_F(EditLineBehaviour, CursorShapesFollowTheModeAndAreRestored) {
  const std::uint16_t before = out_.GetCursor();
  EditBuffer buf = EditText("abc");
  int length = 0;
  Keys("Enter");
  EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered);
  // Shown() keeps the shape from inside the edit while out_ tells the one after it, so one call
  // checks both the mode's shape and the restoring.
  EXPECT_EQ(console_.Shown().CursorShape(), out_.InsertCursor());
  EXPECT_EQ(out_.GetCursor(), before);

  Keys("Ins Enter");
  EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(console_.Shown().CursorShape(), out_.OverwriteCursor());
  EXPECT_EQ(out_.GetCursor(), before);

  // Every edit starts in insert mode.
  Keys("Enter");
  // The call before ended in overwrite mode; a mode kept between calls would show the overwrite
  // shape here.
  EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(console_.Shown().CursorShape(), out_.InsertCursor());
}

TEST_F(EditLineBehaviour, FieldIsDrawnInTheEditRoleThenInTheDoneRole) {
  EditBuffer buf = EditText("ab");
  int length = 0;
  const std::map<Role, char> legend{{Role::Editing, 'e'}, {Role::Entered, 'd'}};
  Keys("'c' Enter");
  EditLine(*tui_, 5, 3, 6, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(Cut(3, 5, 10), "abc   ");
  // The field takes columns 5 to 10; columns 4 and 11 are read too, to catch colour spilling over.
  // Roles looks at the picture during the edit, LiveRoles at the one after it.
  EXPECT_EQ(Roles(3, 4, 11, legend), ".eeeeee.");
  EXPECT_EQ(LiveRoles(3, 4, 11, legend), ".dddddd.");
}

TEST_F(EditLineBehaviour, UpperCaseModeUpperCasesTypedLetters) {
  EditBuffer buf = EditText("");
  int length = 0;
  tui_->upper.on = true;
  Keys("'aBc-1z' Enter");
  EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(Trimmed(buf, 10), "ABC-1Z");
  tui_->upper.on = false;
  // This edit starts after the stored text, so x is appended. Letters already in the buffer keep
  // their case, since the mode acts on typing alone.
  Keys("'x' Enter");
  EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(Trimmed(buf, 10), "ABC-1Zx");
}

TEST_F(EditLineBehaviour, ACharacterCodePage437LacksIsRefusedAloudAndAccentsUpperCase) {
  EditBuffer buf = EditText("");
  int length = 0;
  tui_->upper.on = true;
  // As a UTF-8 terminal types "Žiga café ñß": Ž and € have no byte, é, ñ and ß have.
  Keys("\"Žiga café ñß€\" Enter");
  EditLine(*tui_, 1, 1, 20, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(Trimmed(buf, 20), "IGA CAF\x90 \xA5\xE1");  // É, Ñ; ß has no capital
  EXPECT_EQ(console_.Beeps(), 2);
  tui_->upper.on = false;
  Keys("Home \"é\" Enter");
  EditLine(*tui_, 1, 1, 20, buf, length, Role::Editing, Role::Entered);
  EXPECT_EQ(Trimmed(buf, 20), "\x82IGA CAF\x90 \xA5\xE1");
}

TEST_F(EditLineBehaviour, OnlyItsOwnCommandsWorkAndTheCallersComeBack) {
  CommandQueue& q = tui_->cmds;
  // Esc, Y and F10 would each bring one of these commands if the caller's set stayed in force
  // during the edit.
  q.SetCmds({CmdContinue, CmdYes, CmdMenu});
  q.SetShown({CmdMenu});
  EditBuffer buf = EditText("");
  int length = 0;
  // Esc is Cancel here, not the caller's Continue; Y is a character; F10 does nothing; F2
  // saves meanwhile.
  Keys("'Y' F10 F2 Esc");
  EXPECT_EQ(EditLine(*tui_, 1, 1, 10, buf, length, Role::Editing, Role::Entered), CmdCancel);
  EXPECT_EQ(actions.saves, 1);
  const std::string bar = " F2-Save  F4-Status  \x11\xD9  ESC-Cancel  Home  End  Ins  Del  \x1D";
  EXPECT_EQ(Cut(25, 1, static_cast<int>(bar.size())), bar);
  EXPECT_EQ(LastNonBlank(buf, 10), 0);
  // Whatever the editor pushed must be popped on the way out. The enabled and the shown commands
  // are separate sets, so both are compared.
  EXPECT_EQ(q.StackDepth(), 0);
  EXPECT_TRUE(q.Enabled() == (CmdSet{CmdContinue, CmdYes, CmdMenu}));
  EXPECT_TRUE(q.Shown() == CmdSet{CmdMenu});
}

TEST_F(EditLineBehaviour, AFieldWiderThanItsColumnsScrollsToKeepTheCursorInSight) {
  // 30 characters in 10 columns: the editor starts with the end in sight.
  EditBuffer buf = EditText("abcdefghijklmnopqrstuvwxyz0123");
  int length = 0;
  Keys("Enter");
  // The field has 40 positions but only 10 columns. The cursor stands at 31, so positions 22 to 31
  // are in sight: v is the 22nd letter, and the blank under the cursor is in column 3 + 9 = 12.
  EditLine(*tui_, 3, 2, 40, buf, length, Role::Editing, Role::Entered, {}, 10);
  EXPECT_EQ(Cut(2, 3, 12), "vwxyz0123 ");
  EXPECT_EQ(console_.Shown().CursorAbsX(), 12);
  EXPECT_EQ(Cut(2, 13, 13), " ");  // nothing is drawn past the columns

  Keys("Home Enter");
  EditLine(*tui_, 3, 2, 40, buf, length, Role::Editing, Role::Entered, {}, 10);
  EXPECT_EQ(Cut(2, 3, 12), "abcdefghij");
  EXPECT_EQ(console_.Shown().CursorAbsX(), 3);

  // Insert near the start of a long text moves the whole text, not only what is in sight.
  Keys("Home 'X' Enter");
  EditLine(*tui_, 3, 2, 40, buf, length, Role::Editing, Role::Entered, {}, 10);
  EXPECT_EQ(Trimmed(buf, 40), "Xabcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(length, 31);
}

}  // namespace
}  // namespace kav::tui
