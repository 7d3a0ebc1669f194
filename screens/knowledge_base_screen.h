// The knowledge base screen: the trees of attributes in the tree view with each attribute's
// domain and the state of its functions, and the editing of the trees' structure: insert a
// new attribute, copy, move or delete a subtree. It leads to the attribute editor for the
// attribute under the cursor and to the groups screen, and returns to the main screen.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/guards.h"
#include "tui/tree_view.h"

namespace kav::screens {

// The screen's own entries and headings, made when it builds its menus.
struct KnowledgeBaseEntries {
  KnowledgeBaseEntries(tui::Menus& menus, const TreeViewEntries& view);

  tui::HeadingId h_attribute, h_subtree;
  tui::EntryId insert, edit, copy, move, del;
  tui::EntryId zoom, global, normal, detailed, zoom_out, zoom_in, levels, trim, extend, scroll;
};

// The screen's menus as BuildMenus makes them (the bar is menu 1).
struct KnowledgeBaseMenus {
  tui::MenuId bar, edit, view, zoom, levels;
};

class KnowledgeBaseScreen : public Screen {
 public:
  KnowledgeBaseScreen(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  KnowledgeBaseMenus BuildMenus();
  const KnowledgeBaseEntries& Entries() const { return *entries_; }
  const tui::TreeView& View() const { return view_; }

 private:
  // Each returns the command the screen loop carries out next (0 for none).
  tui::Cmd Carry(tui::Cmd cmd);
  tui::Cmd MenuChoice();
  // false when cancelled or refused.
  bool Insert();
  void Copy();
  void Move();
  void Delete();

  // A selection dialogue with only the choice and Esc beside the global commands; true on
  // Enter.
  bool Choose(const std::function<void()>& dialogue);
  // The attribute cursor over a working copy of the view for one operation, the prompt on
  // row 1; true on Enter, the working view then holding the choice.
  bool PickSource(tui::TreeView& work, std::string_view prompt, int& flag, bool subtree_mode);
  // The position cursor likewise; the prompt shows name at its '%'.
  bool PickPosition(tui::TreeView& work, std::string_view prompt, std::string_view name,
                    bool att_positions);
  // The view after a change: the cursor on a, top level 1, its tree's top on top; drawn anew.
  void Reanchor(int a);
  void Reanchor(const tui::TreeView& work, int a);
  bool HasTrees() const;

  // The subtree of the single-section reports that cover one.
  class SubtreeScope : public ReportScope {
   public:
    explicit SubtreeScope(KnowledgeBaseScreen& screen) : screen_(screen) {}
    bool Select(reports::Report& r, reports::Section section) override;

   private:
    KnowledgeBaseScreen& screen_;
  };

  Session& s_;
  ReportMenu& reports_;
  SubtreeScope scope_{*this};
  tui::Tui& ui_;
  OwnEntries<KnowledgeBaseEntries> entries_;
  KnowledgeBaseMenus km_{};
  tui::TreeViewer viewer_;
  tui::TreeView view_;
  int flag_ = 1;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_insert_ = 0, cmd_copy_ = 0, cmd_move_ = 0, cmd_delete_ = 0;
};

}  // namespace kav::screens
