// Message boxes: the framed box with a title and a prompt on which every error report,
// warning and question is shown, and the display through which the error reporting shows
// its messages once the screen is open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "platform/screen.h"
#include "tui/box_chars.h"
#include "tui/commands.h"
#include "tui/screen_output.h"
#include "tui/windows.h"

namespace kav::tui {

// Opens a box of width + 4 columns from column (76 - width) div 2 and height + 4 rows from
// row 10, the title in its top border and the prompt centred on its row height + 3 ('#'
// switching between the text and the highlight role); then the body area (from the box's
// left column + 2, rows 11 to height + 11) is the window, in the text role. Closed with
// OldWnd, unless an internal or fatal error is being reported (the stack is not used then).
// Gives the prompt's highlighted words ("Y", "N", "ESC"), the box's choices, in screen
// cells.
struct BoxChoice {
  std::string key;  // the word: the name of the key it stands for
  int x1, x2, y;
};
std::vector<BoxChoice> MsgBox(WindowStack& windows, ScreenOutput& out, std::string_view title,
                              std::string_view prompt, int width, int height, Frame frame,
                              BoxRoles roles);
// Makes each choice a place that gives the command its key ("Y", "N", "ESC") gives now.
void AddChoiceZones(CommandQueue& cmds, const std::vector<BoxChoice>& choices);

// The body lines of a message box from its first row, each cut to the body's width.
void WrBoxLines(ScreenOutput& out, const std::vector<std::string>& lines);

// The roles of the box a message of the error reporting is shown in.
BoxRoles BoxRolesOf(app::BoxKind kind);

// Before the window stack exists: a message is drawn straight on the screen, the cells under
// it are kept here, and Esc is read from the console.
class DirectMessageDisplay : public app::MessageDisplay {
 public:
  explicit DirectMessageDisplay(ScreenOutput& out) : out_(out) {}

  void Show(const app::Message& msg) override;
  void WaitAck() override;
  void WaitAbort() override;

 private:
  void WaitForEsc();
  void Restore();

  struct Saved {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<platform::Cell> cells;
    std::vector<Role> roles;
  };
  ScreenOutput& out_;
  std::vector<Saved> saved_;
};

// Once windows and commands exist: a message box on the window stack.
class BoxMessageDisplay : public app::MessageDisplay {
 public:
  BoxMessageDisplay(ScreenOutput& out, WindowStack& windows, CommandQueue& cmds,
                    const app::Errors& errors)
      : out_(out), windows_(windows), cmds_(cmds), errors_(errors) {}

  void Show(const app::Message& msg) override;
  // ESC-Continue and the global commands, then the box closes.
  void WaitAck() override;
  // ESC-Abort and F4 only; then the two bottom rows are cleared.
  void WaitAbort() override;

 private:
  ScreenOutput& out_;
  WindowStack& windows_;
  CommandQueue& cmds_;
  const app::Errors& errors_;
  // Per open message: whether its box is a level of the window stack, and its choices.
  struct Open {
    bool on_stack;
    std::vector<BoxChoice> choices;
  };
  std::vector<Open> open_;
};

// Clears the two bottom rows after the last message of a fatal stop.
void ClearBottomRows(ScreenOutput& out);

}  // namespace kav::tui
