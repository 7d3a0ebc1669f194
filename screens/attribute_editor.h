// The attribute editor: one attribute in three panels (identification, domain, utility
// functions). From here the user edits the name and description, turns a leaf into a basic or
// a chain attribute, opens the domain editor or the utility function editor, and copies or
// deletes the identification, the domain and the functions. It returns to the knowledge base
// screen.
#pragma once

#include <optional>
#include <string_view>

#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/session.h"
#include "tui/guards.h"
#include "tui/tree_layout.h"
#include "tui/tree_view.h"

namespace kav::screens {

// The attribute editor's own entries and heading, made when it builds its menus.
struct AttEditorEntries {
  explicit AttEditorEntries(tui::Menus& menus);

  tui::HeadingId h_what_to_copy;
  tui::EntryId attribute_type, type_basic, type_chain, edit_ident, edit_domain, edit_functions;
  tui::EntryId copy_ident, copy_domain, copy_function, copy_all;
  tui::EntryId del_ident, del_domain, del_function, del_all;
};

// The menus as BuildMenus makes them for the attribute's kind; None where a menu is not there.
struct AttEditorMenus {
  tui::MenuId bar, edit, type, copy_from, del;
};

class AttributeEditor : public Screen {
 public:
  enum Panel { kIdent = 0, kDomain = 1, kFunctions = 2 };

  AttributeEditor(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;

  const AttEditorEntries& Entries() const { return *entries_; }
  Panel Focus() const { return focus_; }

 private:
  int Att() const { return s_.cur_att; }
  model::AttRec& Rec() { return s_.kb.A(s_.cur_att); }
  // The kind flags, the menus and the local commands for the attribute as it is now.
  void Rebuild();
  void BuildMenus();
  void BuildCmds();

  bool HasDomain() { return Rec().dom != 0; }
  bool FunctionsUsable() { return aggregate_ && s_.kb.grp_count > 0; }
  // Whether the panel can have the focus: the domain of a chain and the functions without
  // groups cannot.
  bool Usable(Panel panel) {
    return panel == kIdent || (panel == kDomain ? !chain_ : FunctionsUsable());
  }

  void DrawFrame();
  void DrawTitles();
  void DrawIdent();
  void DrawDomain();
  void DrawFunctions();
  // The panels whose redraw flags are set.
  void Redraw();
  void RedrawAll() { redraw_ident_ = redraw_domain_ = redraw_functions_ = true; }

  void SetFocus(Panel panel);
  void Move(tui::Cmd cmd);
  // The panel under the mouse, or the name or description.
  void Point();
  void Enter();
  void EditIdent();
  void EnterDomain();
  void EnterFunctions();

  // Lines of a group list: the group's name and the state of this attribute's function.
  void WrGroupLine(int att, int g);
  // A group chosen in a list box over the area (the box's corners); 0 when cancelled. With
  // one group it is that group, without asking.
  int ChooseGroup(int att, int x1, int y1, int x2, int y2, std::string_view title);
  // The kind of a new domain, chosen in a box over the domain panel: discrete (first, as
  // Enter takes it) or contiguous; 0 after Esc.
  int ChooseDomainType();
  // An attribute chosen in the tree under a prompt on row 1; 0 when cancelled.
  int SelectAtt(std::string_view prompt);

  void MakeBasic();
  void MakeChain();
  void CopyIdent();
  void CopyDomain();
  void CopyFunction();
  void CopyAllFunctions();
  void DeleteIdent();
  void DeleteDomain();
  void DeleteFunction();
  void DeleteAllFunctions();

  void MenuChoice();
  // Leaves to the knowledge base screen; with again, the command is queued for it.
  void Leave(bool again);

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  OwnEntries<AttEditorEntries> entries_;
  AttEditorMenus mm_{};
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_ident_ = 0, cmd_domain_ = 0, cmd_functions_ = 0;
  tui::TreeViewer viewer_;
  tui::TreeView view_;
  bool aggregate_ = false, chain_ = false, basic_ = false;
  Panel focus_ = kIdent;
  bool redraw_ident_ = true, redraw_domain_ = true, redraw_functions_ = true;
};

}  // namespace kav::screens
