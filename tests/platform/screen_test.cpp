// The text window: cursor movement, wrapping, scrolling, clearing and the dumps.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace kav::platform {
namespace {

// The visible characters of one window row as a plain ASCII string.
std::string Text(const Screen& s, int y, int x1, int x2) {
  std::string out;
  for (int x = x1; x <= x2; ++x) out += static_cast<char>(s.Get(x, y).ch);
  return out;
}

TEST(ScreenTest, WindowAndGotoXYIgnoreInvalidPositions) {
  Screen s;
  s.Window(10, 5, 19, 7);
  EXPECT_EQ(s.WinX1(), 10);
  EXPECT_EQ(s.WinY2(), 7);
  s.GotoXY(4, 2);
  EXPECT_EQ(s.CursorAbsX(), 13);
  EXPECT_EQ(s.CursorAbsY(), 6);

  struct Rect {
    int x1, y1, x2, y2;
  };
  for (Rect r : {Rect{0, 1, 80, 25}, Rect{1, 1, 81, 25}, Rect{1, 0, 80, 25}, Rect{1, 1, 80, 26},
                 Rect{20, 5, 19, 7}, Rect{10, 8, 19, 7}}) {
    s.Window(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(s.WinX1(), 10) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
    EXPECT_EQ(s.WinY1(), 5);
    EXPECT_EQ(s.WinX2(), 19);
    EXPECT_EQ(s.WinY2(), 7);
    EXPECT_EQ(s.WhereX(), 4);  // an ignored window leaves the cursor alone
  }
  for (auto [x, y] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 4}}) {
    s.GotoXY(x, y);
    EXPECT_EQ(s.WhereX(), 4) << x << "," << y;
    EXPECT_EQ(s.WhereY(), 2) << x << "," << y;
  }
  s.GotoXY(10, 3);  // the bottom-right corner is inside
  EXPECT_EQ(s.CursorAbsX(), 19);
  EXPECT_EQ(s.CursorAbsY(), 7);

  s.Window(1, 1, 1, 1);  // a valid window homes the cursor
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
}

TEST(ScreenTest, WritingWrapsAndScrollsOnlyTheWindow) {
  Screen s;
  s.Put(4, 3, Cell{'L', 7});  // left of the window
  s.Put(8, 3, Cell{'R', 7});  // right of the window
  s.Put(5, 2, Cell{'A', 7});  // above the window
  s.Window(5, 3, 7, 4);
  s.SetAttr(0x1e);
  s.WriteText("abcdef");  // fills both rows; the last character wraps past the bottom
  EXPECT_EQ(Text(s, 3, 4, 8), "LdefR");
  EXPECT_EQ(Text(s, 4, 5, 7), "   ");
  EXPECT_EQ(s.Get(5, 4).attr, 0x1e);  // the new line takes the current attribute
  EXPECT_EQ(s.Get(5, 2).ch, 'A');
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);

  s.WriteText("gh");
  EXPECT_EQ(Text(s, 4, 5, 7), "gh ");
  EXPECT_EQ(s.WhereX(), 3);
}

TEST(ScreenTest, ControlCharacters) {
  Screen s;
  s.Window(1, 1, 10, 2);
  s.WriteText("abc\bX");
  EXPECT_EQ(Text(s, 1, 1, 3), "abX");
  s.WriteText("\r\b\bY");  // BS stops at column 1
  EXPECT_EQ(Text(s, 1, 1, 3), "YbX");
  s.WriteText("\nZ");  // LF keeps the column
  EXPECT_EQ(s.Get(2, 2).ch, 'Z');
  s.WriteText("\n");  // at the bottom: scrolls
  EXPECT_EQ(Text(s, 1, 1, 3), " Z ");
  EXPECT_EQ(s.WhereY(), 2);
  EXPECT_EQ(s.WhereX(), 3);

  s.WriteText("\a\a");
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.TakeBeeps(), 2);
  EXPECT_EQ(s.TakeBeeps(), 0);

  s.ClrScr();
  s.WriteChar(0);  // any other byte is a glyph
  s.WriteChar(27);
  EXPECT_EQ(s.Get(1, 1).ch, 0);
  EXPECT_EQ(s.Get(2, 1).ch, 27);

  s.WriteLn();
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(ScreenTest, WriteIntAndSpaces) {
  struct Case {
    long value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {7, 4, "   7"}, {-12, 5, "  -12"}, {12345, 3, "12345"}, {0, 0, "0"}, {42, -3, "42"}};
  for (const Case& c : cases) {
    Screen s;
    s.WriteInt(c.value, c.width);
    std::string expect = c.text;
    EXPECT_EQ(Text(s, 1, 1, static_cast<int>(expect.size()) + 1), expect + " ")
        << c.value << " in " << c.width;
    EXPECT_EQ(s.WhereX(), static_cast<int>(expect.size()) + 1);
  }
  Screen s;
  s.WriteSpaces(0);
  s.WriteSpaces(-5);
  EXPECT_EQ(s.WhereX(), 1);
  s.SetAttr(0x70);
  s.WriteSpaces(3);
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.Get(3, 1).attr, 0x70);
  EXPECT_EQ(s.Get(4, 1).attr, 7);
}

TEST(ScreenTest, ClearingUsesTheCurrentAttributeInsideTheWindow) {
  Screen s;
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenCols; ++x) s.Put(x, y, Cell{'#', 7});
  s.Window(11, 6, 20, 8);
  s.SetAttr(0x4f);
  s.GotoXY(4, 2);
  s.ClrEol();
  EXPECT_EQ(Text(s, 7, 10, 21), "####       #");
  EXPECT_EQ(s.Get(14, 7).attr, 0x4f);
  EXPECT_EQ(s.Get(13, 7).attr, 7);
  EXPECT_EQ(s.WhereX(), 4);
  EXPECT_EQ(s.WhereY(), 2);

  s.SetAttr(0x1f);
  s.ClrScr();
  for (int y = 5; y <= 9; ++y) {
    bool inside = y >= 6 && y <= 8;
    EXPECT_EQ(Text(s, y, 10, 21), inside ? "#          #" : "############") << y;
    EXPECT_EQ(s.Get(11, y).attr, inside ? 0x1f : 7) << y;
  }
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
}

TEST(ScreenTest, CellAccessOutOfRange) {
  Screen s;
  s.Put(80, 25, Cell{'x', 0x12});
  EXPECT_EQ(s.Get(80, 25), (Cell{'x', 0x12}));
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    s.Put(x, y, Cell{'y', 0x34});  // must not land anywhere
    EXPECT_EQ(s.Get(x, y), Cell{}) << x << "," << y;
  }
  EXPECT_EQ(s.DumpText().find('y'), std::string::npos);
}

TEST(ScreenTest, DumpsTextAsUtf8AndAttributesAsHex) {
  Screen s;
  s.Put(1, 1, Cell{0xC9, 0x1f});  // double top-left corner
  s.Put(2, 1, Cell{'K', 0x07});
  s.Put(80, 25, Cell{'z', 0xa0});
  std::string text = s.DumpText();
  std::string first = "\u2554K" + std::string(78, ' ');
  EXPECT_EQ(s.Row(1), first);
  EXPECT_EQ(text.substr(0, first.size() + 1), first + "\n");
  EXPECT_EQ(text.size(), first.size() + 24 * 81);  // trailing blanks kept, no final newline
  EXPECT_EQ(text.back(), 'z');
  EXPECT_EQ(s.Row(0), "");

  std::string attrs = s.DumpAttrs();
  EXPECT_EQ(attrs.size(), 25u * 160 + 24);
  EXPECT_EQ(attrs.substr(0, 6), "1f0707");
  EXPECT_EQ(attrs.substr(160, 1), "\n");
  EXPECT_EQ(attrs.substr(attrs.size() - 4), "07a0");
}

TEST(HeadlessConsoleTest, ScriptAndPresents) {
  HeadlessConsole con;
  con.PushText("a\xe9");
  con.PushKey(KeyF1);
  // Keys arrive one at a time: none is ever waiting ahead of the read.
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_TRUE(con.KeysLeft());
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_EQ(con.ReadKey(), 0xe9);  // a byte above 127 is one key, not a negative one
  EXPECT_EQ(con.ReadKey(), KeyF1);
  EXPECT_FALSE(con.KeysLeft());
  EXPECT_THROW(con.ReadKey(), KeyScriptExhausted);

  // A mouse event is read in its turn, as KeyMouse, and the console tells which one it was.
  MouseEvent wheel;
  wheel.kind = MouseEvent::Kind::Wheel;
  wheel.wheel = -1;
  MouseEvent click;
  click.x = 80;
  click.y = 25;
  con.PushMouse(wheel);
  con.PushKey('b');
  con.PushMouse(click);
  EXPECT_EQ(con.ReadKey(), KeyMouse);
  EXPECT_EQ(con.Mouse(), wheel);
  EXPECT_EQ(con.ReadKey(), 'b');
  EXPECT_EQ(con.Mouse(), wheel);
  EXPECT_EQ(con.ReadKey(), KeyMouse);
  EXPECT_EQ(con.Mouse(), click);

  Screen s;
  s.WriteText("hi");
  con.Present(s);
  s.WriteText("!");
  EXPECT_EQ(con.Presents(), 1);
  EXPECT_EQ(con.Shown().Row(1).substr(0, 3), "hi ");  // a copy, not a view
}

}  // namespace
}  // namespace kav::platform
