// The domain editor: the values of the current attribute's discrete domain with their names,
// descriptions and classes, and the domain's declared order; for a contiguous domain its unit
// (name and description) and its number of decimals. Every change goes through the
// domain operations, so it reaches the chained attributes, the functions and the option
// values at once. It is opened from the attribute editor and returns there.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "store/typed_access.h"
#include "tui/field_grid.h"
#include "tui/guards.h"
#include "tui/roles.h"

namespace kav::screens {

// The domain editor's own entries: the radio entries of the Order cascade.
struct DomEditorEntries {
  explicit DomEditorEntries(tui::Menus& menus);

  tui::EntryId order_none, order_increasing, order_decreasing;
};

struct DomEditorMenus {
  tui::MenuId bar, order;
};

class DomainEditor : public Screen {
 public:
  enum Column { kName = 1, kDescr = 2, kClass = 3 };
  static constexpr int kListLines = 15;

  DomainEditor(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  const DomEditorEntries& Entries() const { return *entries_; }
  int Line() const { return line_; }
  Column Col() const { return col_; }

 private:
  int Att() const { return s_.cur_att; }
  store::DomView& Dom() { return **dom_; }
  int Count() { return Dom().Count(); }
  // The last line: the NEW line while there is room for a value, else the last value.
  int LastLine() { return std::min(Count() + 1, model::kMaxValues); }

  void BuildMenus(bool discrete);
  void BuildCmds(bool discrete);
  // The contiguous domain's form: unit, its description and the decimals.
  void RunContiguous(bool fresh);
  void DrawContiguous();
  void ShowOrderMark();
  void DrawFrame();
  void DrawOrder();
  void DrawList();
  // Line `line` of the list as it stands, highlighted or not.
  void DrawLine(int line, bool highlight);
  // One list row: the number (or NEW), the text and the class.
  void DrawRow(int row, int number, const store::TextRec& text, int cls, bool highlight);
  void DrawClass(int row, int cls, tui::Role role);
  // Scrolls so that line is in sight; true when the list moved.
  bool Reveal(int line);

  // The field of the current line and column: waits for a command, edits when it is not the
  // screen's, stores a change; returns the command for the screen.
  tui::Cmd EditField();
  tui::Cmd ChooseClass();
  void Handle(tui::Cmd cmd);
  tui::FieldGrid Grid();
  void MoveCursor(tui::Cmd cmd);
  // The line and column under the mouse; the value line under it in a selection (0: none).
  void Point();
  int PointedValue();

  // A value chosen under a prompt on row 1; 0 when cancelled or when there is none.
  int SelectVal(std::string_view prompt);
  void InsertAt(int v);
  void InsertCmd();
  void InsertMenu();
  void CopyValue();
  void MoveValue();
  void DeleteAt(int v);
  void DeleteMenu();
  void SetOrder(int order);

  void MenuChoice();
  // Back to the attribute editor; with again, the command is queued for it.
  void Leave(bool again);

  Session& s_;
  ReportMenu& reports_;
  tui::Tui& ui_;
  OwnEntries<DomEditorEntries> entries_;
  DomEditorMenus mm_{};
  std::optional<tui::OpenWindow> window_;
  std::optional<store::Locked<store::DomView>> dom_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_insert_ = 0, cmd_copy_ = 0, cmd_move_ = 0, cmd_delete_ = 0;
  tui::Cmd cmd_good_ = 0, cmd_bad_ = 0, cmd_none_ = 0;
  int line_ = 1, first_ = 1;
  Column col_ = kName;
  // The NEW line's text until it becomes a value.
  store::TextRec buf_;
  // The source of a Copy while its destination is chosen.
  int copy_src_ = 0;
  // The field of the contiguous form: 0 unit, 1 description, 2 decimals.
  int field_ = 0;
};

}  // namespace kav::screens
