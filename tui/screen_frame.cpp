// The frame of a screen.
#include "tui/screen_frame.h"

#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
// Opens a full-screen window in the caller's optional and draws over it the border, the title and
// level on row 2, and the context on row 3.
constexpr int kRight = 78;  // the last column of the title and context texts
}  // namespace

void ScreenFrame(Tui& ui, std::optional<OpenWindow>& window, std::string_view title,
                 std::string_view context, int column, std::string_view level,
                 const FrameNames& names) {
  ScreenOutput& out = ui.out;
  // An emplace on a filled optional destroys the old window before the new one opens.
  window.emplace(ui.windows, 1, 1, platform::kScreenCols, platform::kScreenRows, Role::Text);
  DrawFrame(out, 1, 2, platform::kScreenCols, platform::kScreenRows - 1, kDoubleTopFrame,
            Role::Text);
  WrHot(out, 1, platform::kScreenCols, 2, title, Role::Title, Role::Title);
  // Right-aligned: a level of length 13 starts in column 66 and ends in 78.
  out.GotoXY(kRight - FixLen(level) + 1, 2);
  out.SetCol(Role::Text);
  WrFix(out, level, 20);

  out.GotoXY(column + 3, 3);
  for (std::size_t i = 0; i < 2 && i < context.size(); ++i) {
    std::string_view label, name;
    switch (context[i]) {
      case 'A':
        label = "Attribute: ", name = names.att;
        break;
      case 'G':
        label = "Group: ", name = names.grp;
        break;
      case 'O':
        label = "Option: ", name = names.opt;
        break;
      default:
        // Skips the gap too, so a blank first letter does not shift the second name.
        continue;
    }
    out.OutText(label);
    out.OutText(name);
    out.OutSpaces(3);
  }
  const int len = static_cast<int>(names.kb.size());
  // The name is dropped rather than cut when space is short: with the cursor at column 60, 16
  // characters are shown and 17 are not.
  if (context.size() >= 3 && context[2] != ' ' && out.WhereX() + len <= 76) {
    out.GotoXY(kRight - len + 1, 3);
    out.OutText(names.kb);
  }
}

}  // namespace kav::tui
