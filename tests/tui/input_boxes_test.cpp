// The number, attribute-name and file-name boxes.
#include "tui/input_boxes.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using store::TextRec;

class InputBoxesTest : public TuiTest {
 protected:
  // The screen as it was when the box was opened, to see that it is put back.
  void SetUp() override { before_ = Rows1To24(screen_); }
  void ExpectClosed() {
    EXPECT_EQ(tui_->windows.Depth(), 1);
    EXPECT_EQ(tui_->cmds.StackDepth(), 0);
    EXPECT_EQ(Rows1To24(screen_), before_);
  }
  std::string before_;
};

TEST_F(InputBoxesTest, FileNameBoxTypingReplacesTheShownNameAndKeepsItsCase) {
  std::string name = "/home/ann/*.KAV";
  Keys("'Flat.kav' Enter");
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " Load File Name $", name), CmdReturn);
  EXPECT_EQ(name, "Flat.kav");
  // The box spans columns 3 to 49 and rows 4 to 6; the name is at column 4 of row 5.
  EXPECT_EQ(Cut(4, 3, 3), "\xDA");
  EXPECT_EQ(Cut(4, 49, 49), "\xBF");
  EXPECT_EQ(Cut(6, 3, 3), "\xC0");
  EXPECT_EQ(Cut(4, 18, 33), " Load File Name ");
  EXPECT_EQ(Cut(5, 4, 48), "Flat.kav" + std::string(37, ' '));
  EXPECT_EQ(Roles(5, 3, 49, {{Role::InputFrame, 'f'}, {Role::InputEditing, 'e'}}),
            "f" + std::string(45, 'e') + "f");
  EXPECT_EQ(console_.Shown().CursorAbsX(), 12);
  ExpectClosed();
}

TEST_F(InputBoxesTest, FileNameBoxShowsTheNameUntilAKeyArrives) {
  std::string name = "/home/ann/*.KAV";
  Keys("Esc");
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " Load File Name $", name), CmdCancel);
  EXPECT_EQ(Cut(5, 4, 18), "/home/ann/*.KAV");
  EXPECT_EQ(Roles(5, 4, 48, {{Role::InputFrame, 'f'}}), std::string(45, 'f'));
  EXPECT_EQ(name, "/home/ann/*.KAV");
  // The bar of the waiting dialog.
  const std::string bar = " F2-Save  F4-Status  F5-Edit  \x11\xD9  ESC-Cancel  Home  End  Ins  Del";
  EXPECT_EQ(Cut(25, 1, static_cast<int>(bar.size())), bar);
  ExpectClosed();
}

struct FileCase {
  const char* start;
  const char* keys;
  const char* name;
  Cmd end;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.start << " [" << c.keys << "]"; }

class FileNameKeys : public InputBoxesTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileNameKeys, EditTheName) {
  const FileCase& c = GetParam();
  std::string name = c.start;
  tui_->upper.on = true;  // whatever the mode, a file name keeps its case
  Keys(c.keys);
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " New File Name $", name), c.end);
  EXPECT_EQ(name, c.name);
  EXPECT_TRUE(tui_->upper.on);
  ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FileNameKeys,
    ::testing::Values(FileCase{"OLD.KAV", "Home Ins 'new' Enter", "new.KAV", CmdReturn},
                      FileCase{"A.KAV", "F5 Backspace Backspace Backspace 'kif' Enter", "A.kif",
                               CmdReturn},
                      FileCase{"A.KAV", "Enter", "A.KAV", CmdReturn},
                      FileCase{"A.KAV", "'b' Esc", "A.KAV", CmdCancel},
                      FileCase{"A.KAV", "F5 'x' Esc", "A.KAV", CmdCancel},
                      FileCase{"A.KAV", "'b  ' Enter", "b", CmdReturn},
                      // Typed characters become UTF-8, those code page 437 lacks too; a
                      // byte that is not UTF-8 survives an edit of the rest.
                      FileCase{"A.KAV", "\"café.KAV\" Enter", "caf\xc3\xa9.KAV", CmdReturn},
                      FileCase{"A.KAV", "\"Žiga\" Enter", "\xc5\xbdiga", CmdReturn},
                      FileCase{"caf\x82.KAV", "F5 Backspace Backspace Backspace 'KIF' Enter",
                               "caf\x82.KIF", CmdReturn},
                      FileCase{"\xc5\xbdiga.KAV", "F5 Home Right Del \"é\" Enter",
                               "\xc5\xbd\xc3\xa9ga.KAV", CmdReturn}));

TEST_F(InputBoxesTest, FileNameBoxShowsTheNameConverted) {
  std::string name = "caf\xc3\xa9 \xc5\xbd\x82.KAV";
  Keys("Esc");
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " Load File Name $", name), CmdCancel);
  EXPECT_EQ(name, "caf\xc3\xa9 \xc5\xbd\x82.KAV");
  EXPECT_EQ(Cut(5, 4, 14), "caf\x82 ??.KAV");
}

TEST_F(InputBoxesTest, FileNameBoxStartsAtColumn34WhenItWouldPassColumn80) {
  std::string name;
  Keys("Esc");
  FileNameBox(*tui_, 35, 10, " Load ASCII File $", name);
  EXPECT_EQ(Cut(10, 34, 34), "\xDA");
  EXPECT_EQ(Cut(10, 80, 80), "\xBF");
  Keys("Esc");
  FileNameBox(*tui_, 34, 11, " Save ASCII File $", name);  // 34 + 46 = 80 still fits
  EXPECT_EQ(Cut(11, 34, 34), "\xDA");
  ExpectClosed();
}

TEST_F(InputBoxesTest, FileNameBoxKeepsALongPathWhole) {
  // A path longer than the 45 columns: its end is in sight, and it is edited as a whole.
  const std::string dir = "/home/ann/decisions/flats/two-rooms/2024/";  // 41
  std::string name = dir + "CAR_CHOI.KAV";                               // 53
  Keys("Backspace Backspace Backspace 'kif' Enter");
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " New File Name $", name), CmdReturn);
  EXPECT_EQ(name, dir + "CAR_CHOI.kif");
  // Cursor after the 53rd character: characters 10 to 53 and a blank are in sight.
  EXPECT_EQ(Cut(5, 4, 48), name.substr(9) + " ");

  // A name longer than the editor's buffer is kept when it was not edited.
  std::string deep = "/" + std::string(140, 'd') + "/X.KAV";
  const std::string kept = deep;
  Keys("F5 Enter");
  EXPECT_EQ(FileNameBox(*tui_, 3, 4, " New File Name $", deep), CmdReturn);
  EXPECT_EQ(deep, kept);
  ExpectClosed();
}

TEST_F(InputBoxesTest, NumberBoxRefusesANonNumberWithABeep) {
  double x = 7;
  bool changed = false;
  Keys("'abc' Enter");
  Keys("Backspace Backspace Backspace '2.5' Enter");
  EXPECT_EQ(NumberBox(*tui_, 20, 8, 8, 2, " Weight $", x, changed), CmdReturn);
  EXPECT_EQ(console_.Beeps(), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(x, 2.5);
  // The box spans columns 20 to 29 and rows 8 to 10, the field at columns 21 to 28.
  EXPECT_EQ(Cut(8, 20, 29), "\xDA" " Weight " "\xBF");
  EXPECT_EQ(Cut(9, 21, 28), "2.5     ");
  ExpectClosed();
}

TEST_F(InputBoxesTest, NumberBoxEscKeepsTheNumber) {
  double x = 7;
  bool changed = true;
  Keys("'abc' Enter Esc");
  NumberBox(*tui_, 75, 8, 8, 2, " Weight $", x, changed);
  EXPECT_EQ(console_.Beeps(), 1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(x, 7);
  // Shifted left to end at column 80.
  EXPECT_EQ(Cut(8, 71, 71), "\xDA");
  EXPECT_EQ(Cut(8, 80, 80), "\xBF");
  ExpectClosed();
}

TEST_F(InputBoxesTest, NumberBoxWidensToATitleWiderThanItsField) {
  double x = 12;
  bool changed = false;
  Keys("Enter");
  EXPECT_EQ(NumberBox(*tui_, 10, 8, 5, 0, " Column Width $", x, changed), CmdReturn);
  // Columns 10 to 25: the title between the two corners, the field of 5 at columns 11 to 15.
  EXPECT_EQ(Cut(8, 10, 25), "\xDA" " Column Width " "\xBF");
  EXPECT_EQ(Cut(10, 10, 25), "\xC0" + std::string(14, '\xC4') + "\xD9");
  EXPECT_EQ(x, 12);
  ExpectClosed();
}

TEST_F(InputBoxesTest, AttrNameBoxTakesTheTypedNameInUpperCase) {
  TextRec t = TextRec::Make("", "kept");
  Keys("'price' Enter");
  EXPECT_EQ(AttrNameBox(*tui_, 3, 4, t), CmdReturn);
  EXPECT_EQ(t.Name(), "PRICE");
  EXPECT_EQ(t.Desc(), "kept");
  EXPECT_EQ(Cut(4, 3, 24), "\xDA\xC4\xC4" " Attribute Name " "\xC4\xC4\xBF");
  EXPECT_EQ(Roles(5, 4, 23, {{Role::InputEditing, 'e'}}), std::string(20, 'e'));
  EXPECT_FALSE(tui_->upper.on);
  ExpectClosed();
}

TEST_F(InputBoxesTest, AttrNameBoxEmptyNameHasLength1) {
  TextRec t = TextRec::Make("OLD");
  Keys("Enter");
  EXPECT_EQ(AttrNameBox(*tui_, 3, 4, t), CmdReturn);
  EXPECT_EQ(t.name_len, 1);
  EXPECT_EQ(t.Name(), " ");

  Keys("'x' Esc");
  t = TextRec::Make("OLD");
  EXPECT_EQ(AttrNameBox(*tui_, 3, 4, t), CmdCancel);
  EXPECT_EQ(t.Name(), "OLD");
  ExpectClosed();
}

}  // namespace
}  // namespace kav::tui
