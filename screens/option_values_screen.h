// The option values screen: a grid of the basic attributes (rows) by the options (columns),
// in which the current cell is always in edit: a value key makes that value the only one,
// "*" or Del the undefined value, F5 edits the distribution in a small window, Esc puts the
// cell back. Every change is stored in the option's value vector as soon as the cell is left,
// and makes the option due for evaluation.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "store/typed_access.h"
#include "tui/guards.h"
#include "tui/value_display.h"

namespace kav::screens {

class OptionValuesScreen : public Screen {
 public:
  static constexpr int kRows = 17;  // attribute rows in sight
  static constexpr int kCols = 3;   // option columns in sight
  static constexpr int kFirstRow = 6;

  OptionValuesScreen(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  // The cursor (row of the basic attribute, option) and the first row and option in sight.
  int CursorRow() const { return row_; }
  int CursorOpt() const { return opt_; }
  int FirstRow() const { return first_row_; }
  int FirstOpt() const { return first_opt_; }

 private:
  int Rows() const { return static_cast<int>(basics_.size()); }
  int Att() const { return basics_.empty() ? 0 : basics_[row_ - 1]; }
  // The attribute's domain is discrete with at least 2 values.
  bool Editable(int a) const;
  // The attribute's domain is contiguous: its cells hold a number.
  bool Numeric(int a) const;
  store::ValElem ReadElem(int a, int o) const;
  // Stores the element at a's slot in option o and marks it for evaluation.
  void WriteElem(int a, int o, const store::ValElem& e);

  // The cursor's option keeps its vector locked while the cursor is in its column.
  void Hold(int o);

  void BuildMenus();
  void DrawHeads();
  void DrawGrid();
  void DrawCell(int r, int o, const store::ValElem& e, bool highlight);
  void DrawCell(int r, int o, bool highlight);
  // The key legend of the current attribute on row 23 (blank when shown is false or the
  // attribute's domain cannot be edited).
  void DrawLegend(bool shown);
  // Keeps the cursor on the grid and in sight; redraws what moved into sight.
  void Place();
  // A move of the table; false when cmd is none.
  bool MoveCursor(tui::Cmd cmd);
  // The cursor to the cell under the mouse (the row of an attribute's name, the option of
  // its name above the grid); choosing: in a selection of a cell.
  void Point(bool choosing);

  // The current cell in edit until a command ends it; returns that command.
  tui::Cmd EditCell();
  // The same for a cell of a contiguous attribute: a number field in the domain's decimals,
  // the unit beside it.
  tui::Cmd EditNumberCell(int a, int o);
  // The element as the key makes it; false when the key is no value key of the domain.
  bool ValueKey(int a, platform::KeyCode key, store::ValElem& e) const;
  void EditDistribution(int a, store::ValElem& e);
  // The value under the mouse in the distribution window (v when none of the n is).
  int PointedValue(int v, int n);

  // Moves a highlighted cell; true when Enter chose it, false after Esc.
  bool SelectCell(std::string_view prompt);
  void MenuEdit();
  void MenuCopy();
  void MenuDelete();
  void MenuChoice();
  // Back to the options screen; with requeue the command is handed on to it.
  void Leave(bool requeue);

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::MenuId bar_ = tui::MenuId::None;
  tui::CmdSet screen_cmds_;
  tui::Cmd alt_e_ = 0, alt_d_ = 0;

  std::vector<int> basics_;  // the basic attributes in the order of their list
  int row_ = 1, opt_ = 1, first_row_ = 1, first_opt_ = 1;
  tui::ValKeys keys_;
  int held_opt_ = 0;
  std::optional<store::Locked<store::ValView>> held_;
};

}  // namespace kav::screens
