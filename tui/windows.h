// The window stack: windows opened over the screen and closed in reverse order, each leaving
// the screen, window, cursor and attribute exactly as they were. The cells under a window are
// kept as an object of the object store, so they can be swapped out like any other object.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "store/object_store.h"
#include "tui/box_chars.h"
#include "tui/screen_output.h"

namespace kav::tui {

class WindowStack {
 public:
  static constexpr int kMaxDepth = 15;

  WindowStack(ScreenOutput& out, store::ObjectStore& store, app::Errors& errors)
      : out_(out), store_(store), errors_(errors) {}

  // Opens a window at the absolute corners, cleared in the role, the cursor at its top-left.
  void NewWnd(int x1, int y1, int x2, int y2, Role role);
  // Closes the innermost window and puts back what it covered.
  void OldWnd();
  // A window with a frame and a title centred in its top border; the cursor at window
  // column 2, row 2 in the window role. While an internal or fatal error is being reported
  // the box is drawn without touching the stack.
  void OpenBox(int x1, int y1, int x2, int y2, Role role, Frame frame, Role frame_role,
               std::string_view title, Role title_role);
  void CloseAllWnd();

  const app::Errors& Err() const { return errors_; }
  // 1 when no window is open.
  int Depth() const { return depth_; }
  // The handle holding the cells under the window of a level (2..Depth()); for tests.
  store::ObjHandle SavedArea(int level) const { return levels_[level].saved; }

 private:
  struct Level {
    WinState outer;  // the window current when the next level opened
    WinState inner;  // this level's window just after it was opened
    store::ObjHandle saved = 0;
    std::vector<Role> roles;  // the roles of the cells kept in saved
  };

  ScreenOutput& out_;
  store::ObjectStore& store_;
  app::Errors& errors_;
  int depth_ = 1;
  std::array<Level, kMaxDepth + 1> levels_{};  // index 0 unused
};

}  // namespace kav::tui
