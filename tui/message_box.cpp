// Message boxes and the screen display of the error reporting.
#include "tui/message_box.h"

#include <algorithm>

#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
constexpr std::string_view kPressEsc = "Press #ESC$";

// The fixed-width title of a message: a '$' ends titles shorter than the field.
std::string TitleField(const std::string& title) {
  return title.size() < 20 ? title + "$" : title.substr(0, 20);
}
}  // namespace

void MsgBox(WindowStack& windows, ScreenOutput& out, std::string_view title,
            std::string_view prompt, int width, int height, Frame frame, int frame_role,
            int title_role, int text_role, int highlight_role) {
  const int x1 = (76 - width) / 2, y1 = 10;
  const int x2 = x1 + width + 3, y2 = y1 + height + 3;
  windows.OpenBox(x1, y1, x2, y2, text_role, frame, frame_role, title, title_role);
  WrHot(out, 1, width + 4, height + 3, prompt, text_role, highlight_role);
  out.Scr().Window(x1 + 2, 11, x2, height + 11);
  out.SetCol(text_role);
}

void ScreenMessageDisplay::Show(const app::Message& msg) {
  if (windows_ == nullptr) {
    ShowDirect(msg);
    return;
  }
  const int first = app::BoxFirstRole(msg.kind);
  const int width = std::clamp(msg.width, 1, 74);
  on_stack_.push_back(!errors_->ErrorFlag());
  MsgBox(*windows_, out_, TitleField(msg.title), kPressEsc, width, msg.height, kDoubleFrame, first,
         first + 1, first + 2, first + 3);
  platform::Screen& s = out_.Scr();
  // The body runs to the box's right column: the warning's second line needs width + 2.
  const int rows = s.WinY2() - s.WinY1() + 1, cols = s.WinX2() - s.WinX1() + 1;
  for (std::size_t i = 0; i < msg.lines.size() && static_cast<int>(i) < rows; ++i) {
    s.GotoXY(1, static_cast<int>(i) + 1);
    out_.OutText(std::string_view(msg.lines[i]).substr(0, static_cast<std::size_t>(cols)));
  }
  out_.Flush();
}

void ScreenMessageDisplay::WaitAck() {
  if (windows_ == nullptr) {
    WaitForEsc();
    RestoreDirect();
    return;
  }
  const CmdSet accepted = GlobalCmds | CmdSet{CmdContinue};
  cmds_->NewCmd();
  cmds_->SetCmds(accepted);
  cmds_->SetShown(accepted);
  do {
    cmds_->WaitCmd();
  } while (cmds_->CurCmd() != CmdContinue);
  cmds_->OldCmd();
  const bool on_stack = !on_stack_.empty() && on_stack_.back();
  if (!on_stack_.empty()) on_stack_.pop_back();
  if (on_stack) windows_->OldWnd();
  out_.Flush();
}

void ScreenMessageDisplay::WaitAbort() {
  if (windows_ == nullptr) {
    WaitForEsc();
    RestoreDirect();
  } else {
    // The program is stopping: the command stack may be full, so the state is not pushed.
    const CmdSet accepted{CmdStatus, CmdAbort};
    cmds_->SetCmds(accepted);
    cmds_->SetShown(accepted);
    do {
      cmds_->WaitCmd();
    } while (cmds_->CurCmd() != CmdAbort);
  }
  platform::Screen& s = out_.Scr();
  for (int y = platform::kScreenRows - 1; y <= platform::kScreenRows; ++y)
    for (int x = 1; x <= platform::kScreenCols; ++x) s.Put(x, y, {' ', 7});
  out_.Flush();
}

// Before the window stack exists: the box is drawn straight on the screen and the cells
// under it are kept here.
void ScreenMessageDisplay::ShowDirect(const app::Message& msg) {
  platform::Screen& s = out_.Scr();
  const int width = std::clamp(msg.width, 1, 74);
  const int x1 = (76 - width) / 2, y1 = 10;
  const int x2 = x1 + width + 3, y2 = std::min(y1 + msg.height + 3, platform::kScreenRows);
  Saved saved{x1, y1, x2, y2, {}};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) saved.cells.push_back(s.Get(x, y));
  saved_.push_back(std::move(saved));
  const WinState ws = out_.GetWin();
  const int first = app::BoxFirstRole(msg.kind);
  s.Window(x1, y1, x2, y2);
  out_.SetCol(first + 2);
  s.ClrScr();
  DrawFrame(out_, 1, 1, x2 - x1 + 1, y2 - y1 + 1, kDoubleFrame, first);
  const std::string title = TitleField(msg.title);
  const int len = FixLen(title);
  s.GotoXY((x2 - x1 + 1 - len) / 2 + 1, 1);
  out_.SetCol(first + 1);
  WrFix(out_, title, 20);
  WrHot(out_, 1, width + 4, msg.height + 3, kPressEsc, first + 2, first + 3);
  out_.SetCol(first + 2);
  for (std::size_t i = 0; i < msg.lines.size() && static_cast<int>(i) <= msg.height; ++i) {
    s.GotoXY(3, static_cast<int>(i) + 2);
    out_.OutText(std::string_view(msg.lines[i]).substr(0, static_cast<std::size_t>(width) + 2));
  }
  out_.SetWin(ws);
  out_.Flush();
}

void ScreenMessageDisplay::WaitForEsc() {
  out_.Flush();
  while (out_.Con().ReadKey() != platform::KeyEsc) {
  }
}

void ScreenMessageDisplay::RestoreDirect() {
  if (saved_.empty()) return;
  const Saved& sv = saved_.back();
  std::size_t i = 0;
  for (int y = sv.y1; y <= sv.y2; ++y)
    for (int x = sv.x1; x <= sv.x2; ++x) out_.Scr().Put(x, y, sv.cells[i++]);
  saved_.pop_back();
  out_.Flush();
}

}  // namespace kav::tui
