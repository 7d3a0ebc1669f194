// The groups screen: the groups of the knowledge base (at most five) with their names,
// descriptions and the number of utility functions each has. A new group is typed on the NEW
// line; groups are inserted, copied, joined, moved and deleted through the group operations
// of the model. It returns to the knowledge base screen.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "model/knowledge_base.h"
#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/field_grid.h"
#include "tui/guards.h"

namespace kav::screens {

class GroupsScreen : public Screen {
 public:
  static constexpr int kListRows = 18;

  GroupsScreen(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  // The current line (count + 1 is the NEW line) and whether the cursor is on the name.
  int Line() const { return line_; }
  bool OnName() const { return on_name_; }

 private:
  // Which group each line 1..count shows, and which lines stand out (0: none).
  using Order = std::array<int, model::kMaxGroups + 1>;
  struct Marked {
    int a, b;
  };

  void BuildMenus();
  Order Identity() const;
  void DrawList(const Order& order, Marked marked = {0, 0});
  void DrawList() { DrawList(Identity()); }
  void DrawLine(int line, int g, bool marked);
  int Row(int line) const { return 6 + line - first_; }
  int LastLine() const;
  void KeepVisible(int line);

  // The field on the current line; the command that ended it.
  tui::Cmd EditField();
  void Carry(tui::Cmd cmd);
  tui::FieldGrid Grid() const;
  void MoveCursor(tui::Cmd cmd);
  // The line and field under the mouse.
  void Point();
  void MenuChoice();

  // A line among the groups chosen with the list keys, the prompt on row 1; show draws the
  // list with the chosen line. True on Enter.
  bool ChooseLine(std::string_view prompt, int& line, const std::function<void(int)>& show);
  // A group chosen with the prompt, source (when not 0) standing out too; 0 on Esc.
  int SelectGrp(std::string_view prompt, int source = 0);

  void InsertAt(int p);
  void DeleteAt(int g);
  // A source and a destination group chosen, the check through the verify step, then the
  // change; the cursor goes to the destination.
  void TwoGroups(std::string_view source_prompt, std::string_view dest_prompt,
                 model::ErrCode (*check)(model::KnowledgeBase&, int, int),
                 void (*perform)(model::KnowledgeBase&, int, int));
  void Copy();
  void Join();
  void MoveGroup();
  // The function counts of every group, after a change.
  void Recount();

  // The group of the single-section reports that cover one.
  class GroupScope : public ReportScope {
   public:
    explicit GroupScope(GroupsScreen& screen) : screen_(screen) {}
    bool Select(reports::Report& r, reports::Section section) override;

   private:
    GroupsScreen& screen_;
  };

  Session& s_;
  ReportMenu& reports_;
  GroupScope scope_{*this};
  tui::Tui& ui_;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::MenuId bar_ = tui::MenuId::None;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_insert_ = 0, cmd_copy_ = 0, cmd_join_ = 0, cmd_move_ = 0, cmd_delete_ = 0;
  int line_ = 1, first_ = 1;
  bool on_name_ = true;
  std::array<int, model::kMaxGroups + 1> counts_{};
};

}  // namespace kav::screens
