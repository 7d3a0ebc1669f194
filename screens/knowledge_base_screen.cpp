// The knowledge base screen.
#include "screens/knowledge_base_screen.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "screens/report_scopes.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/screen_start.h"
#include "tui/confirm_change.h"
#include "tui/input_boxes.h"

namespace kav::screens {

using tui::Cmd;
using tui::CmdSet;
using tui::MenuId;
using tui::PadLabel;

KnowledgeBaseEntries::KnowledgeBaseEntries(tui::Menus& m, const TreeViewEntries& v)
    : h_attribute(m.CreHeading(" Attribute #$", 0)),
      h_subtree(m.CreHeading(" Subtree #$", 0)),
      // Edit (15), Zoom (13), Tree levels (10).
      insert(m.CreEntry('I', PadLabel("I#nsert", 14), "F7$")),
      edit(m.CreEntry('E', PadLabel("E#dit", 14), "F5$")),
      copy(m.CreEntry('C', PadLabel("C#opy", 11), "Alt-C$")),
      move(m.CreEntry('M', PadLabel("M#ove", 11), "Alt-M$")),
      del(m.CreEntry('D', PadLabel("D#elete", 11), "Alt-D$")),
      zoom(v.zoom),
      global(v.global),
      normal(v.normal),
      detailed(v.detailed),
      zoom_out(v.zoom_out),
      zoom_in(v.zoom_in),
      levels(v.levels),
      trim(v.trim),
      extend(v.extend),
      scroll(m.CreEntry('S', "S#croll")) {}

KnowledgeBaseScreen::KnowledgeBaseScreen(Session& session, ReportMenu& reports)
    : s_(session), reports_(reports), ui_(session.ui), viewer_(session.ui, session.kb) {}

bool KnowledgeBaseScreen::HasTrees() const {
  return tui::HasTrees(s_.kb);
}

// Run calls this on entry whether fresh or not, so the menus follow the current group count: with
// 3 groups there is no scroll entry, with 4 there is. The handles are kept in km_ because
// MenuChoice needs the bar and the zoom menu later.
KnowledgeBaseMenus KnowledgeBaseScreen::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const KnowledgeBaseEntries& a = entries_.Make(m, s_.tree_view);
  const BarEntries& t = s_.bar;
  KnowledgeBaseMenus km{};
  m.BeginMenus(3);
  km.bar = m.CreMenu();
  m.PlaceMenu(km.bar, 1, 1, platform::kScreenCols);
  km.edit = m.CreMenu();
  km.view = m.CreMenu();
  km.zoom = m.CreMenu();
  km.levels = m.CreMenu();

  m.AddMainMenu(km.bar, t.edit, km.edit, 15, 3);
  m.AddHead(km.edit, a.h_attribute);
  m.AddMenu(km.edit, a.insert, MenuId::None, 0, true);
  m.AddMenu(km.edit, a.edit, MenuId::None, 0, true);
  m.AddHead(km.edit, a.h_subtree);
  m.AddMenu(km.edit, a.copy, MenuId::None, 0, true);
  m.AddMenu(km.edit, a.move, MenuId::None, 0, true);
  m.AddMenu(km.edit, a.del, MenuId::None, 0, true);

  m.AddMainMenu(km.bar, t.groups, MenuId::None, 0, 3);

  m.AddMainMenu(km.bar, t.view, km.view, 11, 3);
  m.AddMenu(km.view, a.zoom, km.zoom, 13, false);
  m.AddMenu(km.zoom, a.global, MenuId::None, 0, false);
  m.AddMenu(km.zoom, a.normal, MenuId::None, 0, false);
  m.AddMenu(km.zoom, a.detailed, MenuId::None, 0, false);
  m.AddHead(km.zoom, m.Separator());
  m.AddMenu(km.zoom, a.zoom_out, MenuId::None, 0, true);
  m.AddMenu(km.zoom, a.zoom_in, MenuId::None, 0, true);
  m.AddMenu(km.view, a.levels, km.levels, 10, false);
  m.AddMenu(km.levels, a.trim, MenuId::None, 0, true);
  m.AddMenu(km.levels, a.extend, MenuId::None, 0, true);
  // A Detailed box shows three groups; scrolling is offered only when there are more.
  if (s_.kb.grp_count > 3) m.AddMenu(km.view, a.scroll, MenuId::None, 0, false);

  reports_.AddTo(km.bar, 14);
  m.AddMainMenu(km.bar, t.quit, MenuId::None, 0, 3);
  km_ = km;
  return km;
}

void KnowledgeBaseScreen::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  tui::Menus& menus = ui_.menus;
  const BarEntries& t = s_.bar;
  const tui::CmdState state(cmds);
  // A fresh start opens the frame and resets the view. A return keeps the view but limits its
  // first group row to grp_count - 3, and to 0 at the least: row 2 of 5 groups becomes row 1 when
  // one group was removed, and row 0 when two groups remain.
  if (fresh) {
    KbScreenFrame(s_, window_, " KNOWLEDGE BASE $", "  P", ScreenId::KnowledgeBase);
    tui::InitView(s_.kb, view_, 0);
  } else {
    // A child may have renamed attributes, changed domains or functions, or removed groups.
    view_.first_row =
        static_cast<std::int16_t>(std::min<int>(view_.first_row, std::max(s_.kb.grp_count - 3, 0)));
    view_.redraw = true;
  }

  BuildMenus();
  cmds.ResetLocCmds();
  alt_.emplace(cmds,
               std::initializer_list<AltEntries::Binding>{
                   {'E', t.edit}, {'G', t.groups}, {'V', t.view}, {'R', t.report}, {'Q', t.quit}});
  // BindKey names no command, so the order counts: both Alt-I and Alt-A follow this creation and
  // stand for insert. A key bound after the next CreLocCmd would belong to copy.
  cmd_insert_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('I'));
  cmds.BindKey(platform::AltKey('A'));
  cmd_copy_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('C'));
  cmd_move_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('M'));
  cmd_delete_ = cmds.CreLocCmd();
  cmds.BindKey(platform::AltKey('D'));
  // Assembled after the four local commands exist, since it holds their numbers, and kept as a
  // member because MenuChoice passes the same set to the menu dialogue.
  screen_cmds_ = alt_->Cmds() | kScreenCmds |
                 CmdSet{tui::CmdInsert, tui::CmdEdit, tui::CmdBackslash, cmd_insert_, cmd_copy_,
                        cmd_move_, cmd_delete_, tui::CmdDel};
  cmds.SetCmds(tui::GlobalCmds | screen_cmds_);
  cmds.SetShown(CmdSet{tui::CmdSave, tui::CmdMenu, tui::CmdEdit, tui::CmdInsert, tui::CmdReturn});
  alt_->Describe(ui_.menus, cmds);
  DescribeKeys(cmds, "Back to the main screen",
               {{tui::CmdSelect, "Edit the attribute"},
                {tui::CmdEdit, "Edit the attribute"},
                {tui::CmdInsert, "Insert an attribute"},
                {cmd_insert_, "Insert an attribute"},
                {cmd_copy_, "Copy a subtree"},
                {cmd_move_, "Move a subtree"},
                {tui::CmdDel, "Delete a subtree"},
                {cmd_delete_, "Delete a subtree"}});
  DescribeMouse(cmds, "Put the cursor on the attribute clicked", "Edit the attribute clicked",
                kTreeWheel);
  DescribeTreeKeys(cmds);
  menus.ShowBar(km_.bar);

  // The command MenuChoice handed back; it is carried out before another one is read.
  Cmd pending = tui::CmdNone;
  while (s_.next == ScreenId::None) {
    Cmd cmd = pending;
    if (cmd == tui::CmdNone) {
      if (HasTrees()) {
        // The tree cursor runs on view_ itself here, so its movements stay; the operations below
        // use a copy instead.
        viewer_.SelectSrc(view_, flag_, false);
        cmd = cmds.CurCmd();
      } else if (cmds.Queued() > 0) {
        // A command handed back by the menus, which run at once on an empty knowledge base.
        cmds.WaitCmd();
        cmd = cmds.CurCmd();
      } else {
        cmd = tui::CmdMenu;
      }
    }
    // Worked out before Carry, which overwrites pending and may insert the first attribute, so
    // that HasTrees could answer differently afterwards.
    const bool opened_at_once = cmd == tui::CmdMenu && pending == tui::CmdNone && !HasTrees();
    pending = Carry(cmd);
    // On an empty knowledge base the bar is all there is: Esc closing it leaves, as Esc on
    // the tree cursor does.
    if (opened_at_once && pending == tui::CmdNone && s_.next == ScreenId::None && !HasTrees() &&
        cmds.Queued() == 0)
      Leave(tui::CmdNone, false);
  }
}

// Returns a command only when the menus chose one; the other branches finish their work here and
// return CmdNone. The editing operations are therefore reached the same way from a key and from a
// menu entry.
Cmd KnowledgeBaseScreen::Carry(Cmd cmd) {
  tui::CommandQueue& cmds = ui_.cmds;
  const bool trees = HasTrees();
  Cmd next = tui::CmdNone;
  if (cmd == tui::CmdSelect || cmd == tui::CmdEdit) {
    if (!trees) {
      ui_.out.Beep();
      return tui::CmdNone;
    }
    // The attribute editor is told its attribute through the session, so cur_att is set together
    // with the change of screen.
    s_.cur_att = view_.cursor.att;
    s_.next = ScreenId::AttributeEditor;
  } else if (cmd == tui::CmdInsert || cmd == cmd_insert_) {
    Insert();
  } else if (cmd == cmd_copy_ || cmd == cmd_move_ || cmd == cmd_delete_ || cmd == tui::CmdDel) {
    // Nothing to select on an empty knowledge base.
    if (!trees)
      ui_.out.Beep();
    else if (cmd == cmd_copy_)
      Copy();
    else if (cmd == cmd_move_)
      Move();
    else
      Delete();
  } else {
    // Esc leaves from the tree cursor, where nothing is under way; on an empty knowledge base
    // it only closes the bar (Run leaves then).
    ScreenCmd(cmd, ui_.menus, *alt_, [&] { next = MenuChoice(); },
              [&](bool requeue) { Leave(cmd, requeue); }, trees);
  }
  // The command has been dealt with; clearing it keeps a later reader of CurCmd from acting on it
  // again.
  cmds.SetCurCmd(tui::CmdNone);
  return next;
}

void KnowledgeBaseScreen::Leave(Cmd cmd, bool requeue) {
  // Queued by its name: cmd may be one MenuChoice handed back, not the current command.
  if (requeue) ui_.cmds.SimCmd(cmd, ui_.cmds.CurKey());
  LeaveFor(s_, window_, ScreenId::Main, false);
}

// The callback returns true to keep the menus open, after a zoom mode, a cancelled insert or a
// refusal, and false to end the dialogue. Work that needs the tree area is mostly handed on
// through next or the command queue instead of being done inside the dialogue.
Cmd KnowledgeBaseScreen::MenuChoice() {
  tui::Menus& menus = ui_.menus;
  tui::CommandQueue& cmds = ui_.cmds;
  const KnowledgeBaseEntries& a = *entries_;
  // Indexed by zoom mode, here and in the loop below, so the order must match the mode values from
  // kGlobal to kDetailed.
  const tui::EntryId zoom_entries[] = {a.global, a.normal, a.detailed};
  menus.MarkRadio(km_.zoom, zoom_entries[view_.zoom]);
  Cmd next = tui::CmdNone;
  reports_.Dialogue(km_.bar, screen_cmds_, [&](tui::EntryId entry) {
    if (entry == s_.bar.groups) {
      s_.next = ScreenId::Groups;
      return false;
    }
    if (entry == s_.bar.quit) {
      // Quit becomes the backslash command, which Carry passes to ScreenCmd in the next round like
      // the key itself.
      next = tui::CmdBackslash;
      return false;
    }
    for (int mode = tui::kGlobal; mode <= tui::kDetailed; ++mode) {
      if (entry != zoom_entries[mode]) continue;
      tui::SetZoom(s_.kb, view_, mode);
      menus.MarkRadio(km_.zoom, entry);
      return true;
    }
    // Tested before the check for trees, because inserting is how an empty knowledge base gets its
    // first attribute. A cancelled or refused insert gives true, so the menus stay.
    if (entry == a.insert) return !Insert();
    if (!HasTrees()) {
      ui_.out.Beep();
      return true;
    }
    if (entry == a.edit) {
      menus.PromptLine("Select attribute to edit");
      // The selection runs at once, and the command that ended it becomes next: CmdSelect makes
      // Carry open the attribute editor for the attribute under the cursor.
      viewer_.SelectSrc(view_, flag_, false);
      menus.RedrawBar();
      next = cmds.CurCmd();
    } else if (entry == a.copy) {
      next = cmd_copy_;
    } else if (entry == a.move) {
      next = cmd_move_;
    } else if (entry == a.del) {
      next = cmd_delete_;
    } else if (entry == a.zoom_out || entry == a.zoom_in || entry == a.trim || entry == a.extend) {
      // The tree cursor carries these out.
      const Cmd c = entry == a.zoom_out  ? tui::CmdZoomOut
                    : entry == a.zoom_in ? tui::CmdZoomIn
                    : entry == a.trim    ? tui::CmdMinus
                                         : tui::CmdPlus;
      // next stays CmdNone, so Run goes back to SelectSrc, which finds this command in the queue.
      cmds.SimCmd(c, 0);
    } else if (entry == a.scroll) {
      viewer_.ScrollView(view_, 0, s_.kb.grp_count);
    }
    return false;
  }, &scope_);
  return next;
}

// False means the user cancelled the selection. True without a selection leaves the report as it
// is, which also happens when there are no trees to choose from.
bool KnowledgeBaseScreen::SubtreeScope::Select(reports::Report& r, reports::Section section) {
  // The reports that cover attributes cover the subtree the user selects; the other
  // sections the whole base.
  if (reports::Info(section).cover == reports::Cover::kBase || !screen_.HasTrees()) return true;
  KnowledgeBaseScreen& k = screen_;
  k.ui_.menus.CloseMenus();
  int flag = 1;
  // The choice is made on a copy that is then dropped, so the screen's cursor, zoom and levels are
  // the same after the report.
  tui::TreeView work = k.view_;
  if (!k.PickSource(work, "Select subtree for the report", flag, false)) return false;
  CoverSubtree(r, work.cursor.att);
  return true;
}

// The inner block ends the selection's command state before the bar is redrawn. The result is read
// from CurCmd before that is cleared; otherwise Run could take the Enter of the selection for a
// command to edit the attribute.
bool KnowledgeBaseScreen::Choose(const std::function<void()>& dialogue) {
  tui::CommandQueue& cmds = ui_.cmds;
  {
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | CmdSet{tui::CmdSelect, tui::CmdCancel});
    cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdSelect, tui::CmdCancel});
    dialogue();
  }
  ui_.menus.RedrawBar();
  const bool chosen = cmds.CurCmd() == tui::CmdSelect;
  cmds.SetCurCmd(tui::CmdNone);
  return chosen;
}

// With subtree_mode the user may also choose the lower levels alone: flag is then 0 on return, and
// 1 for the whole subtree. Move and Delete branch on it.
bool KnowledgeBaseScreen::PickSource(tui::TreeView& work, std::string_view prompt, int& flag,
                                     bool subtree_mode) {
  return Choose([&] {
    ui_.menus.PromptLine(prompt);
    viewer_.SelectSrc(work, flag, subtree_mode);
  });
}

// The choice is a gap number under work.cursor.att, or gap 0 for the attribute itself. Callers
// that pass att_positions as false use the gap without testing for 0.
bool KnowledgeBaseScreen::PickPosition(tui::TreeView& work, std::string_view prompt,
                                       std::string_view name, bool att_positions) {
  return Choose([&] {
    ui_.menus.PromptName(prompt, name);
    viewer_.SelectDst(work, att_positions);
  });
}

void KnowledgeBaseScreen::Reanchor(int a) {
  model::KnowledgeBase& kb = s_.kb;
  if (!HasTrees()) {
    // Nothing left: an empty tree area, the next loop runs the menus.
    tui::InitView(kb, view_, view_.content);
    viewer_.DrawTree(view_);
    return;
  }
  // A change of structure can put attributes on other levels, so the levels are computed anew
  // before the cursor reads the level of a.
  model::SetLevels(kb);
  view_.top_level = 1;
  view_.cursor = {static_cast<std::int16_t>(a), 0, kb.A(a).level};
  // With a on level 3, the cursor gets level 3 while the top is its ancestor on level 1, so the
  // view starts at the root of the tree that holds a.
  view_.top = static_cast<std::int16_t>(tui::AncestorAt(kb, a, 1));
  view_.redraw = true;
}

void KnowledgeBaseScreen::Reanchor(const tui::TreeView& work, int a) {
  // What the user chose in the selection (zoom, levels shown) stays.
  view_ = work;
  Reanchor(a);
}

// Nothing is changed until the name, the position and the confirmation are all given; leaving at
// one of these steps discards the name typed.
bool KnowledgeBaseScreen::Insert() {
  model::KnowledgeBase& kb = s_.kb;
  store::TextRec text;
  const bool named = tui::AttrNameBox(ui_, 3, 4, text) == tui::CmdReturn;
  ui_.cmds.SetCurCmd(tui::CmdNone);
  if (!named) return false;
  tui::TreeView work = view_;
  // The position for an empty knowledge base, where there is nothing to point at: gap 1 under the
  // root, on level 1.
  tui::TreePos at{model::kRoot, 1, 1};
  // Set before the selection, so that a cancelled one, which has drawn from the copy, is also
  // followed by a full redraw of view_.
  view_.redraw = true;
  if (HasTrees()) {
    if (!PickPosition(work, "Select position of new attribute %", text.Name(), false)) return false;
    at = work.cursor;
  }
  if (!tui::ConfirmChange(ui_, kb, model::CanInsAtt(kb, at.att, at.gap))) return false;
  const int a = model::InsAtt(kb, at.att, at.gap);
  // Starts from the text InsAtt gave the new attribute and replaces just the name and its length,
  // so the rest of that record is kept.
  store::TextRec t = kb.A(a).text;
  t.name = text.name;
  t.name_len = text.name_len;
  model::SetAttText(kb, a, t);
  Reanchor(work, a);
  return true;
}

// The source is checked before a destination is asked for, so a subtree that cannot be copied is
// refused early. The place is checked separately, once it is known.
void KnowledgeBaseScreen::Copy() {
  model::KnowledgeBase& kb = s_.kb;
  tui::TreeView work = view_;
  view_.redraw = true;
  int flag = 1;
  if (!PickSource(work, "Select subtree to copy", flag, false)) return;
  const int src = work.cursor.att;
  if (!tui::ConfirmChange(ui_, kb, model::CanCopTree(kb, src))) return;
  if (!PickPosition(work, "Copying subtree %: Select destination", kb.A(src).text.Name(), true))
    return;
  const tui::TreePos d = work.cursor;
  int copy = 0;
  // A gap takes the copy as a new descendant of d.att; gap 0 means the user pointed at an
  // attribute to be replaced.
  if (d.gap != 0) {
    if (!tui::ConfirmChange(ui_, kb, model::CanCopAt(kb, src, d.att, d.gap))) return;
    copy = model::CopTree(kb, src, d.att, d.gap);
  } else {
    // The copy takes the basic attribute's place.
    const int p = kb.A(d.att).parent;
    // Parent and index are noted before CopOnto replaces d.att, as the copy can be found only by
    // its place afterwards: for the second descendant of attribute 7, p is 7 and k is 2, and the
    // copy is links[2] of 7.
    const int k = model::DscX(kb, d.att);
    if (!tui::ConfirmChange(ui_, kb, model::CanCopOnto(kb, src, d.att))) return;
    model::CopOnto(kb, src, d.att);
    copy = kb.A(p).links[k];
  }
  Reanchor(work, copy);
}

// In the three kinds of move the cursor ends on a, which still exists afterwards, either in its
// new place or on top of the levels it took along.
void KnowledgeBaseScreen::Move() {
  model::KnowledgeBase& kb = s_.kb;
  tui::TreeView work = view_;
  view_.redraw = true;
  int flag = 1;
  if (!PickSource(work, "Select subtree to move", flag, true)) return;
  const int a = work.cursor.att;
  constexpr std::string_view kPrompt = "Moving subtree %: Select destination";
  const std::string name = kb.A(a).text.Name();
  if (flag == 1) {
    if (!tui::ConfirmChange(ui_, kb, model::CanMovSrc(kb, a))) return;
    // A whole subtree can go only into a gap, so attributes are not offered as positions. Moving
    // the lower levels below does offer them and has to tell the two cases apart.
    if (!PickPosition(work, kPrompt, name, false)) return;
    const tui::TreePos d = work.cursor;
    if (!tui::ConfirmChange(ui_, kb, model::CanMovTree(kb, a, d.att, d.gap))) return;
    model::MovTree(kb, a, d.att, d.gap);
  } else {
    // Only the lower levels: a basic attribute like a stays in a's place.
    if (!tui::ConfirmChange(ui_, kb, model::CanMovLow(kb, a))) return;
    if (!PickPosition(work, kPrompt, name, true)) return;
    const tui::TreePos d = work.cursor;
    if (d.gap != 0) {
      if (!tui::ConfirmChange(ui_, kb, model::CanMovAtt(kb, a, d.att, d.gap))) return;
      model::MovAtt(kb, a, d.att, d.gap);
    } else {
      if (!tui::ConfirmChange(ui_, kb, model::CanMovOnto(kb, a, d.att))) return;
      model::MovOnto(kb, a, d.att);
    }
  }
  Reanchor(work, a);
}

void KnowledgeBaseScreen::Delete() {
  model::KnowledgeBase& kb = s_.kb;
  tui::TreeView work = view_;
  view_.redraw = true;
  int flag = 1;
  if (!PickSource(work, "Select subtree to delete", flag, true)) return;
  const int a = work.cursor.att;
  // Only what lies below a goes. The attribute itself remains, so the cursor can return to it.
  if (flag == 0) {
    if (!tui::ConfirmChange(ui_, kb, model::CanDelLow(kb, a))) return;
    model::DelLow(kb, a);
    Reanchor(work, a);
    return;
  }
  if (!tui::ConfirmChange(ui_, kb, model::CanDelTree(kb, a))) return;
  // Read before DelTree, while a still has a place. For the third tree k is 3 and the cursor goes
  // to links[2]; for the first, k - 1 is 0 and is raised to 1, which is then the tree that
  // followed.
  const int p = kb.A(a).parent;
  const int k = model::DscX(kb, a);
  model::DelTree(kb, a);
  // One level up; a top-level attribute leaves the cursor on the tree before it (the first
  // tree when it was first).
  const int to = p != model::kRoot ? p : kb.A(model::kRoot).links[std::max(k - 1, 1)];
  // When the last tree was deleted, Reanchor finds no trees and resets the view without using this
  // number.
  Reanchor(work, to);
}

}  // namespace kav::screens
