// The window stack: exact restoring (also from the swap file), its refusals and the boxes.
#include "tui/windows.h"

#include <gtest/gtest.h>

#include "tui_fixture.h"

namespace kav::tui {
namespace {

using WindowsTest = TuiTest;

// Every cell different, so that a misplaced restore shows.
void Paint(platform::Screen& s) {
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      s.Put(x, y,
            {static_cast<std::uint8_t>(33 + (x * 7 + y * 3) % 90),
             static_cast<std::uint8_t>((x + y * 5) & 0x7F)});
}

TEST_F(WindowsTest, NestedWindowsRestoreCellsWindowCursorAndAttribute) {
  WindowStack& w = tui_->windows;
  Paint(screen_);
  screen_.Window(3, 4, 60, 20);
  screen_.GotoXY(7, 5);
  screen_.SetAttr(0x1E);
  const std::string cells = screen_.DumpText(), attrs = screen_.DumpAttrs();
  const WinState state = out_.GetWin();

  w.NewWnd(10, 5, 40, 12, Role::MenuText);
  EXPECT_EQ(w.Depth(), 2);
  EXPECT_EQ(screen_.WinX1(), 10);
  EXPECT_EQ(screen_.WhereX(), 1);
  EXPECT_EQ(screen_.Attr(), out_.RoleAttr(Role::MenuText));
  EXPECT_EQ(LiveCut(5, 10, 40), std::string(31, ' '));
  screen_.GotoXY(4, 2);
  out_.OutText("inside");
  const WinState inner = out_.GetWin();
  w.NewWnd(1, 1, 80, 25, Role::Text);  // the whole screen
  out_.OutText("top");
  w.OldWnd();
  EXPECT_EQ(out_.GetWin(), inner);
  // The cursor as it was when the whole-screen window opened, after "inside".

  EXPECT_EQ(LiveCut(6, 13, 18), "inside");
  w.OldWnd();
  EXPECT_EQ(w.Depth(), 1);
  EXPECT_EQ(out_.GetWin(), state);
  EXPECT_EQ(screen_.DumpText(), cells);
  EXPECT_EQ(screen_.DumpAttrs(), attrs);
  EXPECT_EQ(store_->ObjectsInUse(), 2);  // every saved area deleted
}

// Room for about two saved full screens: the third window pushes the first area out.
class SwappedWindowsTest : public TuiTest {
 protected:
  SwappedWindowsTest() : TuiTest(9000) {}
};

TEST_F(SwappedWindowsTest, AreaReadBackFromSwapFile) {
  WindowStack& w = tui_->windows;
  Paint(screen_);
  const std::string cells = screen_.DumpText(), attrs = screen_.DumpAttrs();
  w.NewWnd(1, 1, 80, 25, Role::Text);
  out_.OutText("one");
  w.NewWnd(1, 1, 80, 25, Role::Highlight);
  out_.OutText("two");
  w.NewWnd(1, 1, 80, 25, Role::Listing);
  ASSERT_FALSE(store_->InMemory(w.SavedArea(2)));
  EXPECT_GT(store_->SwapWrites(), 0);
  w.CloseAllWnd();
  EXPECT_GT(store_->SwapReads(), 0);
  EXPECT_EQ(w.Depth(), 1);
  EXPECT_EQ(screen_.DumpText(), cells);
  EXPECT_EQ(screen_.DumpAttrs(), attrs);
}

TEST_F(WindowsTest, NewWndRefusalsInOrder) {
  WindowStack& w = tui_->windows;
  struct Case {
    int x1, y1, x2, y2;
    const char* tag;
  };
  const Case cases[] = {
      {5, 5, 6, 5, ""},  // 2 columns, 1 row
      {5, 5, 5, 9, "NewWnd: Window size"},
      {5, 6, 9, 5, "NewWnd: Window size"},
      {70, 5, 81, 9, "NewWnd: X coordinate"},
      {0, 5, 10, 9, "NewWnd: X coordinate"},
      {5, 20, 9, 26, "NewWnd: Y coordinate"},
      {0, 0, 0, 26, "NewWnd: Window size"},  // size is checked before the coordinates
      {0, 20, 81, 26, "NewWnd: X coordinate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(ErrTag([&] { w.NewWnd(c.x1, c.y1, c.x2, c.y2, Role::Text); }), c.tag);
  }
  w.CloseAllWnd();
  for (int i = 0; i < 14; ++i) w.NewWnd(1, 1, 10, 2, Role::Text);
  EXPECT_EQ(w.Depth(), 15);
  // The stack is checked first of all.
  EXPECT_EQ(ErrTag([&] { w.NewWnd(5, 5, 5, 26, Role::Text); }), "NewWnd: Window stack");
  w.CloseAllWnd();
  EXPECT_EQ(ErrTag([&] { w.OldWnd(); }), "OldWnd: Window stack");
}

TEST_F(WindowsTest, OpenBoxCentresTitleAndPlacesCursor) {
  WindowStack& w = tui_->windows;
  w.OpenBox(21, 5, 60, 10, Role::InputFrame, kSingleFrame, Role::InputFrame, " Main Screen $", Role::InputTitle);
  // 40 columns wide: the 13-character title from window column 14.
  EXPECT_EQ(LiveCut(5, 33, 47), "\xC4 Main Screen \xC4");
  EXPECT_EQ(screen_.Get(34, 5).attr, out_.RoleAttr(Role::InputTitle));
  EXPECT_EQ(screen_.Get(21, 5).ch, 218);
  EXPECT_EQ(screen_.Get(60, 10).ch, 217);
  EXPECT_EQ(screen_.WhereX(), 2);
  EXPECT_EQ(screen_.WhereY(), 2);
  EXPECT_EQ(screen_.Attr(), out_.RoleAttr(Role::InputFrame));
  w.OpenBox(1, 1, 20, 5, Role::MenuText, kSingleFrame, Role::MenuText, "$", Role::MenuText);
  EXPECT_EQ(LiveCut(1, 1, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(w.Depth(), 3);
}

TEST_F(WindowsTest, ErrorFlagDrawsBoxesWithoutTheStack) {
  WindowStack& w = tui_->windows;
  for (int i = 0; i < 14; ++i) w.NewWnd(1, 1, 10, 2, Role::Text);
  EXPECT_EQ(ErrTag([&] { w.NewWnd(1, 1, 10, 2, Role::Text); }), "NewWnd: Window stack");
  ASSERT_TRUE(errors_.ErrorFlag());
  // With the stack full, the error box still appears.
  w.OpenBox(20, 10, 59, 14, Role::FatalText, kDoubleFrame, Role::FatalFrame, " Internal Error $", Role::FatalTitle);
  EXPECT_EQ(w.Depth(), 15);
  EXPECT_EQ(LiveCut(10, 32, 47), " Internal Error ");
  EXPECT_EQ(screen_.Get(20, 10).ch, 201);
}

}  // namespace
}  // namespace kav::tui
