// The evaluation results screen: the trees of attributes in the tree view with the options'
// evaluated values in the Detailed boxes, so that options can be compared at every level;
// zooming, the tree levels and the scrolling over options and groups. It shows what the last
// evaluation stored and changes nothing.
#pragma once

#include <optional>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/guards.h"
#include "tui/tree_layout.h"
#include "tui/tree_view.h"

namespace kav::screens {

// The View menu's own entries, made when it builds its menus.
struct EvaluationEntries {
  EvaluationEntries(tui::Menus& menus, const TreeViewEntries& view);

  tui::EntryId zoom, global, normal, detailed, out, in, tree_levels, trim, extend, scroll,
      sensitivity, target, sensitivity_report;
};

class EvaluationScreen : public Screen {
 public:
  EvaluationScreen(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  const tui::TreeView& View() const { return view_; }
  const EvaluationEntries& Entries() const { return *entries_; }

 private:
  // More options than a Detailed box shows, or more than one group.
  bool CanScroll() const;
  void BuildMenus();
  void MarkZoom();
  void SetZoom(int mode);
  void Scroll();
  void MenuChoice();
  // What a report covers, chosen in the tree: a subtree, an attribute, or attributes one by
  // one for the evaluation list; false when the user gave it up.
  bool SelectScope(reports::Report& r, reports::Section section);
  // The attribute under the tree's cursor when Enter chose it, 0 after Esc. The tree's
  // cursor stays where it was moved.
  int PickAtt(std::string_view prompt);
  // Back to the options screen; with requeue the command is handed on to it.
  void Leave(bool requeue);

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  OwnEntries<EvaluationEntries> entries_;
  tui::TreeViewer viewer_;
  tui::TreeView view_;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::MenuId bar_ = tui::MenuId::None, view_menu_ = tui::MenuId::None,
              zoom_menu_ = tui::MenuId::None, levels_menu_ = tui::MenuId::None;
  tui::CmdSet screen_cmds_;
};

}  // namespace kav::screens
