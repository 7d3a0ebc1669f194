// A part of the screen made the current text window for the length of a scope, so that a
// panel or a list is drawn in its own coordinates; the window before it comes back at the end.
#pragma once

#include "tui/screen_output.h"

namespace kav::screens {

class [[nodiscard]] SubWindow {
 public:
  // The absolute corners.
  SubWindow(tui::ScreenOutput& out, int x1, int y1, int x2, int y2)
      : out_(out), saved_(out.GetWin()) {
    out_.Window(x1, y1, x2, y2);
  }
  ~SubWindow() { out_.SetWin(saved_); }
  SubWindow(const SubWindow&) = delete;
  SubWindow& operator=(const SubWindow&) = delete;

  // Clears the window in the role.
  void Clear(tui::Role role) {
    out_.SetCol(role);
    out_.ClrScr();
  }

 private:
  tui::ScreenOutput& out_;
  tui::WinState saved_;
};

}  // namespace kav::screens
