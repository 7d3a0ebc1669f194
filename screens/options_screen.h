// The options screen: the list of options with their names and descriptions, typed straight
// into the list (a name typed on the NEW line creates an option), inserting, copying,
// joining, moving and deleting options, and the way on to the option values and the
// evaluation results.
#pragma once

#include <optional>
#include <string_view>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/field_grid.h"
#include "tui/guards.h"
#include "tui/roles.h"

namespace kav::screens {

class OptionsScreen : public Screen {
 public:
  static constexpr int kLines = 18;  // option lines in sight
  static constexpr int kFirstRow = 6;

  OptionsScreen(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  // The cursor: the current option (count + 1 is the NEW line) and its column.
  int Current() const { return cur_; }
  bool OnDescription() const { return on_desc_; }
  int FirstShown() const { return first_; }

 private:
  // Values and Evaluation need an attribute besides the root.
  bool HasAttributes() const;
  int Count() const { return s_.kb.opt_count; }
  // The last line the cursor may stand on: the NEW line while there is room for an option.
  int LastLine() const;

  void BuildMenus();
  void DrawHeads();
  void DrawList();
  // Line q of the list; chosen draws it in role 5, as the line being chosen in a selection.
  void DrawLine(int q, bool chosen);
  void DrawLineAt(int y, int number, const store::TextRec& text, bool chosen);
  // The option shown on line q: while an option travels through the list, the others close
  // up behind it.
  int OptAt(int q) const;
  // Scrolls so that line q is in sight; true when the view moved.
  bool Reveal(int q);

  // The current field in edit; returns the command that ended it.
  tui::Cmd EditField();
  void StoreField();
  tui::FieldGrid Grid() const;
  void MoveCursor(tui::Cmd cmd);
  // The line and field under the mouse.
  void Point();

  // The current option, clamped to the count, for the screens that follow.
  void KeepCurrent();
  void Values();
  void Evaluate();
  // A new, empty option at o (1..count); the cursor stays on it.
  void InsertAt(int o);
  void DeleteAt(int o);
  // Up, Down, Home, End, PgUp and PgDn move a highlighted line over the options from start;
  // Enter chooses it (the option's number), Esc gives 0. The line mark_ stays highlighted.
  int SelectOpt(std::string_view prompt, int start);
  // The selection's loop: a highlighted line or, with travel, the line of move_src_ moving.
  int Choose(int start, bool travel);
  void MenuInsert();
  void CopyOrJoin(bool join);
  void MoveOption();
  void MenuDelete();
  void MenuChoice();
  // Back to the main screen; with requeue the command that leads there is handed on to it.
  void Leave(bool requeue);

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::MenuId bar_ = tui::MenuId::None;
  tui::CmdSet screen_cmds_;
  tui::Cmd alt_v_ = 0, alt_o_ = 0, alt_e_ = 0, alt_i_ = 0, alt_c_ = 0, alt_j_ = 0, alt_m_ = 0,
           alt_d_ = 0;

  int cur_ = 1;
  bool on_desc_ = false;
  int first_ = 1;
  store::TextRec buf_;  // the current option's text; empty on the NEW line
  int mark_ = 0;        // the source of a copy or join while its destination is chosen
  int move_src_ = 0, move_pos_ = 0;  // the option travelling through the list, and where
};

}  // namespace kav::screens
