// Fixed-width fields, counts, reals, frames and rectangles on the headless screen.
#include "tui/text_out.h"

#include <gtest/gtest.h>

#include "tui/box_chars.h"
#include "tui/drawing.h"
#include "tui_fixture.h"

namespace kav::tui {
namespace {

using TextOutTest = TuiTest;

// FixLen counts up to the '$' with the '#' marks included, while VisibleLen leaves the marks out:
// "F#ile$" gives 5 and 4. Without a '$' FixLen returns the width, 20 for the 7 characters of
// "#e#X#it", but only the 4 letters there are visible.
TEST(FixStrTest, EndMarkAndToggleRules) {
  struct Case {
    std::string_view field;
    int width, len, visible;
  };
  const Case cases[] = {
      {"F#ile$", 20, 5, 4},     {"#e#X#it", 20, 20, 4},  // no '$': the full field counts
      {"$anything", 20, 0, 0},  {"aggregate ", 10, 10, 10},
      {"function$$", 10, 8, 8}, {" Utility functions #", 20, 20, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    EXPECT_EQ(FixLen(c.field, c.width), c.len);
    EXPECT_EQ(VisibleLen(c.field, c.width), c.visible);
  }
}

// Unlike WrHot, WrFix gives '#' no meaning and writes it as a character. The blank in column 4
// shows that neither the '$' nor the text after it was written.
TEST_F(TextOutTest, WrFixWritesHashAndStopsAtDollar) {
  screen_.GotoXY(1, 1);
  WrFix(out_, "a#b$cd", 40);
  EXPECT_EQ(LiveCut(1, 1, 4), "a#b ");
}

TEST_F(TextOutTest, WrHotCentresAndToggles) {
  // 10 visible characters between columns 1 and 20 start at column 6; 18 between 4 and 77
  // at column 32.
  // As in a menu: writing starts in the hot-key role.
  WrHot(out_, 1, 20, 1, "#a#N#swer6789$", Role::MenuHot, Role::MenuText);
  EXPECT_EQ(LiveCut(1, 6, 15), "aNswer6789");
  // Each '#' switches between the two roles: the first leaves the hot role before "a", the second
  // returns to it for "N", and the third leaves it for the rest. The dots at columns 5 and 16 are
  // cells in neither role.
  EXPECT_EQ(LiveRoles(1, 5, 16, {{Role::MenuText, 'n'}, {Role::MenuHot, 'h'}}), ".nhnnnnnnnn.");
  WrHot(out_, 4, 77, 2, "abcdefghijklmnopqr$", Role::MenuText, Role::MenuHot);
  EXPECT_EQ(LiveCut(2, 31, 33), " ab");
  EXPECT_EQ(LiveCut(2, 49, 50), "r ");
}

// The number is right-aligned in four columns. Only 1 takes the singular, so 0 gives "functions",
// and kBasic reads the same for 2 as it would without a plural.
TEST_F(TextOutTest, WrCountNounsAndPlurals) {
  struct Case {
    long n;
    std::string_view noun;
    std::string text;
  };
  const Case cases[] = {
      {1, noun::kAttribute, "   1 attribute "}, {3, noun::kAttribute, "   3 attributes"},
      {2, noun::kBasic, "   2 basic      "},    {0, noun::kFunction, "   0 functions"},
      {1, noun::kTree, "   1 tree "},           {12, noun::kGroup, "  12 groups"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    out_.SetCol(Role::Text);
    // The cases share one row, so a longer text from the case before would otherwise remain behind
    // a shorter one.
    screen_.ClrScr();
    WrCount(out_, 1, 1, c.n, c.noun);
    EXPECT_EQ(LiveCut(1, 1, static_cast<int>(c.text.size()) + 1), c.text + " ");
  }
}

// A positive width is exact: 6 cuts "Car choice" to "Car ch", and 4 pads "ab" with two blanks in
// the second role. Width 0 writes the whole name, its inner blank included.
TEST_F(TextOutTest, WrNamePadsInSecondColour) {
  screen_.GotoXY(1, 1);
  WrName(out_, "Car choice", 6, Role::Entered, Role::Highlight);
  WrName(out_, "ab", 4, Role::Entered, Role::Highlight);
  WrName(out_, "whole name", 0, Role::Entered, Role::Highlight);
  EXPECT_EQ(LiveCut(1, 1, 21), "Car chab  whole name ");
  EXPECT_EQ(LiveRoles(1, 1, 10, {{Role::Entered, 'a'}, {Role::Highlight, 'b'}}), "aaaaaaaabb");
}

// The second name starts right at column 17, so the trailing blanks of the first were not written.
// The optional length then cuts "/x/CAR.KAV" to five characters.
TEST_F(TextOutTest, FileNamesEndAtTheirFirstBlank) {
  screen_.GotoXY(1, 1);
  WrFileName(out_, "/home/kb/CAR.KAV      ");
  WrFileName(out_, "/x/CAR.KAV ", 5);
  EXPECT_EQ(LiveCut(1, 1, 23), "/home/kb/CAR.KAV/x/CA  ");
}

// The arguments are value, width and decimals. Width 0 means no padding, and -1 decimals asks for
// the scientific form. ParseReal skips leading blanks and needs a blank or the end after the
// number, so "-3e2 rest" gives -300 but "12a" fails.
TEST(RealTest, FormatsAndParses) {
  EXPECT_EQ(FmtReal(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FmtReal(-2.5, 0, 1), "-2.5");
  // Too wide for its width: scientific form in that width.
  EXPECT_EQ(FmtReal(123456789.0, 8, 2), " 1.2E+08");
  EXPECT_EQ(FmtReal(1.5, 12, -1), " 1.50000E+00");
  EXPECT_EQ(FmtReal(-1.5, 0, -1), "-1.5000000000E+00");
  char buf[128];
  // The buffer form returns the length of the text, and blanks follow it in the buffer where a C
  // string would end with a null.
  EXPECT_EQ(FmtReal(2.0, 5, 1, buf), 5);
  EXPECT_EQ(std::string(buf, 7), "  2.0  ");

  struct Case {
    std::string_view text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"   12.5", true, 12.5}, {"-3e2 rest", true, -300}, {"+.5", true, 0.5},
                        {"1.", true, 1.0},       {"12a", false, 0},         {"", false, 0},
                        {"   ", false, 0},       {"1e", false, 0},          {"-", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    double v = -99;
    EXPECT_EQ(ParseReal(c.text, &v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

// The arguments are the arms up, left, down and right, each 0 for none, 1 for single or 2 for
// double. So (0, 0, 1, 2) is a top-left corner with a single line down and a double line to the
// right, code 213.
TEST(BoxChrTest, JunctionsOfCodePage437) {
  EXPECT_EQ(BoxChr(1, 1, 1, 1), 197);
  EXPECT_EQ(BoxChr(0, 0, 1, 1), 218);
  EXPECT_EQ(BoxChr(2, 2, 2, 2), 206);
  EXPECT_EQ(BoxChr(0, 1, 0, 1), 196);
  EXPECT_EQ(BoxChr(1, 0, 1, 0), 179);
  EXPECT_EQ(BoxChr(0, 0, 1, 2), 213);
  EXPECT_EQ(BoxChr(2, 1, 0, 0), 189);
  // Stubs and mixed kinds code page 437 lacks.
  EXPECT_EQ(BoxChr(1, 0, 0, 0), ' ');
  EXPECT_EQ(BoxChr(1, 0, 2, 0), ' ');
  EXPECT_EQ(BoxChr(0, 1, 0, 2), ' ');
  int filled = 0;
  // The four base-3 digits of i run through all 81 combinations of arms; i = 5 gives (0, 0, 1, 2).
  // The 40 hits match the number of line-drawing codes in the page, 179 to 218.
  for (int i = 0; i < 81; ++i) filled += BoxChr(i / 27, i / 9 % 3, i / 3 % 3, i % 3) != ' ';
  EXPECT_EQ(filled, 40);
}

// The window starts at column 11, row 6, so the relative frame 1,1 to 10,4 lands on columns 11 to
// 20 and rows 6 to 9. The unusual cursor and attribute set beforehand would reveal any state that
// DrawFrame fails to restore.
TEST_F(TextOutTest, DrawFrameCornersAndWindowKept) {
  screen_.Window(11, 6, 40, 15);
  screen_.GotoXY(3, 4);
  screen_.SetAttr(0x21);
  const WinState before = out_.GetWin();
  DrawFrame(out_, 1, 1, 10, 4, kDoubleTopFrame, Role::Text);  // window-relative
  EXPECT_EQ(out_.GetWin(), before);
  EXPECT_EQ(screen_.Get(11, 6).ch, 213);  // double top, single left
  EXPECT_EQ(screen_.Get(20, 6).ch, 184);
  EXPECT_EQ(screen_.Get(11, 9).ch, 192);
  EXPECT_EQ(screen_.Get(20, 9).ch, 217);
  EXPECT_EQ(screen_.Get(15, 6).ch, 205);
  EXPECT_EQ(screen_.Get(15, 9).ch, 196);
  EXPECT_EQ(screen_.Get(11, 7).ch, 179);
  EXPECT_EQ(screen_.Get(12, 7).ch, ' ');
  EXPECT_EQ(screen_.Get(11, 6).attr, out_.RoleAttr(Role::Text));
  // A frame on the screen's bottom-right corner does not scroll the screen.
  screen_.Window(1, 1, 80, 25);
  screen_.GotoXY(1, 1);
  out_.Out('Q');
  DrawFrame(out_, 1, 1, 80, 25, kDoubleFrame, Role::Text);
  EXPECT_EQ(screen_.Get(80, 25).ch, 188);
  // A scroll would have pushed the top row off the screen and put a side line here instead of the
  // corner.
  EXPECT_EQ(screen_.Get(1, 1).ch, 201);
}

// The 5 by 5 block holds 'a' to 'y', with rows starting at a, f, k, p and u. Moving it both ways
// over itself needs opposite copy orders; the wrong one would overwrite source rows before they
// are read.
TEST_F(TextOutTest, MovRectOverlapsAndScrollRectClears) {
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x)
      screen_.Put(x, y, {static_cast<std::uint8_t>('a' + (y - 1) * 5 + x - 1), 7});
  MovRect(out_, 1, 1, 5, 4, 2, 2);  // down and right, overlapping
  EXPECT_EQ(LiveCut(2, 2, 6), "abcde");
  EXPECT_EQ(LiveCut(5, 2, 6), "pqrst");
  MovRect(out_, 2, 2, 6, 5, 1, 1);  // back up and left
  EXPECT_EQ(LiveCut(1, 1, 5), "abcde");
  EXPECT_EQ(LiveCut(4, 1, 5), "pqrst");

  ScrollRect(out_, 1, 1, 5, 4, 1, kUp, Role::Highlight);
  EXPECT_EQ(LiveCut(1, 1, 5), "fghij");
  EXPECT_EQ(LiveCut(4, 1, 5), "     ");
  EXPECT_EQ(screen_.Get(3, 4).attr, out_.RoleAttr(Role::Highlight));
  // Row 1 is "fghij" by now, so moving two columns right drops "ij" and leaves two blanks at the
  // left.
  ScrollRect(out_, 1, 1, 5, 3, 2, kRightward, Role::Text);
  EXPECT_EQ(LiveCut(1, 1, 5), "  fgh");
  // n as high as the rectangle clears it.
  ScrollRect(out_, 1, 1, 5, 3, 3, kDown, Role::Text);
  EXPECT_EQ(LiveCut(1, 1, 5) + LiveCut(2, 1, 5) + LiveCut(3, 1, 5), std::string(15, ' '));
}

// Row 25 lies outside the small window set here, so the status text must be placed by screen
// position, with window and cursor put back afterwards. The 20 characters shown are padded to fill
// the whole row in the status role, and the banner then replaces them.
TEST_F(TextOutTest, StatusLineAndBanner) {
  screen_.Window(5, 5, 20, 10);
  screen_.GotoXY(2, 3);
  const WinState before = out_.GetWin();
  WrStatus(out_, "Saving KAV file ...$");
  EXPECT_EQ(out_.GetWin(), before);
  EXPECT_EQ(LiveRow(25), " Saving KAV file ..." + std::string(60, ' '));
  EXPECT_EQ(LiveRoles(25, 1, 80, {{Role::Status, 's'}}), std::string(80, 's'));
  WrBanner(out_);
  EXPECT_EQ(LiveRow(25).substr(0, 12), " KAV V1.05  ");
  EXPECT_EQ(BannerLine(), "Expert System Shell for Multi-Attribute Decision Making");
}

class MonochromeTest : public TuiTest {
 protected:
  // The arena size is spelled out only because it comes before the flag; the false is what selects
  // the monochrome scheme.
  MonochromeTest() : TuiTest(platform::kDefaultArenaSize, false) {}
};

TEST_F(MonochromeTest, SchemeZeroRolesAndCursorShapes) {
  EXPECT_EQ(out_.Scheme(), 0);
  EXPECT_EQ(out_.RoleAttr(Role::Highlight), 112);
  EXPECT_EQ(out_.RoleAttr(Role::Good), 1);
  EXPECT_EQ(out_.InsertCursor(), 0x0A0C);
  EXPECT_EQ(out_.OverwriteCursor(), 0x020A);
}

}  // namespace
}  // namespace kav::tui
