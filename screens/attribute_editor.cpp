// The attribute editor.
#include "screens/attribute_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/update_function.h"
#include "model/utility_function.h"
#include "screens/list_pick.h"
#include "screens/panel_point.h"
#include "screens/report_scopes.h"
#include "screens/screen_exit.h"
#include "screens/screen_help.h"
#include "screens/screen_start.h"
#include "screens/sub_window.h"
#include "tui/confirm_change.h"
#include "tui/drawing.h"
#include "tui/field_editors.h"
#include "tui/text_out.h"
#include "tui/value_display.h"

namespace kav::screens {

using tui::Cmd;
using tui::CmdSet;
using tui::MenuId;
using tui::PadLabel;
using tui::Role;

// The key names "^I", "^D" and "^F" in these texts are the keys BuildCmds binds to the panels'
// commands, so a change to one needs the other. Letters such as D and F come back in the copy and
// delete entries, which BuildMenus puts into separate menus.
AttEditorEntries::AttEditorEntries(tui::Menus& m)
    : h_what_to_copy(m.CreHeading(" What to copy #$", 0)),
      attribute_type(m.CreEntry('A', "A#ttribute type")),
      type_basic(m.CreEntry('B', "> B#asic")),
      type_chain(m.CreEntry('C', "> C#hain from ...")),
      edit_ident(m.CreEntry('I', PadLabel("I#dentification", 16), "^I$")),
      edit_domain(m.CreEntry('D', PadLabel("D#omain", 16), "^D$")),
      edit_functions(m.CreEntry('F', PadLabel("F#unctions", 16), "^F$")),
      copy_ident(m.CreEntry('N', "N#ame & description")),
      copy_domain(m.CreEntry('D', "D#omain")),
      copy_function(m.CreEntry('F', "F#unction")),
      copy_all(m.CreEntry('A', "A#ll functions")),
      del_ident(m.CreEntry('I', "I#dentification")),
      del_domain(m.CreEntry('D', "D#omain")),
      del_function(m.CreEntry('F', "F#unction")),
      del_all(m.CreEntry('A', "A#ll functions")) {}

// The viewer works on the session's own screen and knowledge base; SelectAtt uses it to show the
// tree.
AttributeEditor::AttributeEditor(Session& session, ReportMenu& reports)
    : s_(session),
      ui_(session.ui),
      reports_(reports),
      viewer_(session.ui, session.kb) {}

namespace {

// The corners are screen positions and include the frame, so the inside of a panel starts one
// position further in on each side.
struct PanelPlace {
  int x1, y1, x2, y2;
  std::string_view title;  // written starting in the normal role: the hot letter is bracketed
};
// The title of the group list over the functions panel.
constexpr std::string_view kGroupsTitle = " UTILITY FUNCTIONS $";
// Indexed by Panel, so the rows must stay in the order identification, domain, functions.
constexpr PanelPlace kPanels[] = {
    {4, 5, 77, 9, " #I#DENTIFICATION "},
    {4, 12, 33, 22, " #D#OMAIN "},
    {36, 12, 77, 22, " UTILITY #F#UNCTIONS "},
};
// Where the name and, below it, the description start.
constexpr int kIdentX = 19;

// The line style of the identification frame tells the attribute's kind.
tui::Frame KindFrame(int kind) {
  switch (kind) {
    case model::kAggregate:
      return tui::kDoubleFrame;
    case model::kChain:
      return tui::kDoubleSideFrame;
    default:
      return tui::kSingleFrame;
  }
}

}  // namespace

// Brings all that depends on the attribute's kind up to date: the three flags first, since the
// panels' usability, the menus and the commands are worked out from them. It has to run after each
// change of kind, as in MakeBasic and MakeChain.
void AttributeEditor::Rebuild() {
  const int kind = Rec().kind;
  aggregate_ = kind == model::kAggregate;
  chain_ = kind == model::kChain;
  basic_ = kind == model::kBasic;
  // A change of kind can make the focused panel unusable, and the focus then goes back to the
  // identification.
  if (!Usable(focus_)) focus_ = kIdent;
  BuildMenus();
  BuildCmds();
  ui_.menus.ShowBar(mm_.bar);
}

// Builds the bar and its menus anew with only the entries that make sense for the current
// attribute: the type for one that is not an aggregate, the domain for one that is not a chain,
// functions only when they can be edited. MenuChoice therefore needs few checks of its own.
void AttributeEditor::BuildMenus() {
  tui::Menus& m = ui_.menus;
  const AttEditorEntries& a = entries_.Make(m);
  const BarEntries& t = s_.bar;
  const bool leaf = !aggregate_;
  const bool fncs = FunctionsUsable();
  const bool groups = s_.kb.grp_count > 1;
  AttEditorMenus mm{};
  m.BeginMenus(3);
  mm.bar = m.CreMenu();
  m.PlaceMenu(mm.bar, 1, 1, platform::kScreenCols);
  mm.edit = m.CreMenu();
  // An aggregate has no type menu, and its place in the record stays None.
  mm.type = leaf ? m.CreMenu() : MenuId::None;
  mm.copy_from = m.CreMenu();
  mm.del = m.CreMenu();
  m.AddMainMenu(mm.bar, t.edit, mm.edit, 17, 3);
  if (leaf) {
    m.AddMenu(mm.edit, a.attribute_type, mm.type, 17, false);
    m.MoveMenu(mm.type, 18, 0);
    m.AddMenu(mm.type, a.type_basic, MenuId::None, 0, false);
    m.AddMenu(mm.type, a.type_chain, MenuId::None, 0, false);
    // The radio mark shows the present type. As the menus are rebuilt after a change of type, it
    // needs no update elsewhere.
    m.MarkRadio(mm.type, chain_ ? a.type_chain : a.type_basic);
  }
  m.AddMenu(mm.edit, a.edit_ident, MenuId::None, 0, true);
  if (!chain_) m.AddMenu(mm.edit, a.edit_domain, MenuId::None, 0, true);
  if (fncs) m.AddMenu(mm.edit, a.edit_functions, MenuId::None, 0, true);

  m.AddMainMenu(mm.bar, t.copy_from, mm.copy_from, 18, 3);
  m.AddHead(mm.copy_from, a.h_what_to_copy);
  m.AddMenu(mm.copy_from, a.copy_ident, MenuId::None, 0, false);
  if (!chain_) m.AddMenu(mm.copy_from, a.copy_domain, MenuId::None, 0, false);
  if (fncs) {
    m.AddMenu(mm.copy_from, a.copy_function, MenuId::None, 0, false);
    // "All functions" differs from "Function" only when there are several groups.
    if (groups) m.AddMenu(mm.copy_from, a.copy_all, MenuId::None, 0, false);
  }

  m.AddMainMenu(mm.bar, t.del, mm.del, 14, 3);
  m.AddMenu(mm.del, a.del_ident, MenuId::None, 0, false);
  if (!chain_) m.AddMenu(mm.del, a.del_domain, MenuId::None, 0, false);
  if (fncs) {
    m.AddMenu(mm.del, a.del_function, MenuId::None, 0, false);
    if (groups) m.AddMenu(mm.del, a.del_all, MenuId::None, 0, false);
  }

  reports_.AddTo(mm.bar, 14);
  m.AddMainMenu(mm.bar, t.quit, MenuId::None, 0, 3);
  // The member is replaced only when the whole set of menus is ready.
  mm_ = mm;
}

// Defines the screen's own commands and keys, and decides which are enabled. Like the menus they
// depend on the kind, so Rebuild calls this each time.
void AttributeEditor::BuildCmds() {
  tui::CommandQueue& cmds = ui_.cmds;
  const BarEntries& t = s_.bar;
  // The local commands are dropped first, and for that reason alt_ and the three panel commands
  // are created again below instead of being kept.
  cmds.ResetLocCmds();
  alt_.emplace(
      cmds, std::initializer_list<AltEntries::Binding>{
                {'E', t.edit}, {'C', t.copy_from}, {'D', t.del}, {'R', t.report}, {'Q', t.quit}});
  auto keys = [&](std::initializer_list<platform::KeyCode> bound) {
    // BindKey names no command, so the keys must be bound directly after their command is created
    // and before the next one is.
    const Cmd cmd = cmds.CreLocCmd();
    for (platform::KeyCode k : bound) cmds.BindKey(k);
    return cmd;
  };
  // Tab is the same key code as Ctrl-I, which is why the menu can show "^I" for it.
  cmd_ident_ = keys({'I', 'i', platform::KeyTab});
  cmd_domain_ = keys({'D', 'd', platform::CtrlKey('D')});
  cmd_functions_ = keys({'F', 'f', platform::CtrlKey('F')});
  alt_->Describe(ui_.menus, cmds);
  DescribeKeys(cmds, "Back to the trees",
               {{cmd_ident_, "Identification"},
                {cmd_domain_, "Domain"},
                {cmd_functions_, "Utility functions"},
                {tui::CmdReturn, "Edit the panel"}});
  DescribeMouse(cmds, "Select the panel clicked; the name or description: edit it",
                "Open the panel clicked, as Enter");
  // This set is also passed on to the name editor and to the menu choice, so the screen's commands
  // stay available while those have control.
  screen_cmds_ = alt_->Cmds() | kScreenCmds | CmdSet{tui::CmdBackslash};
  CmdSet enabled = tui::GlobalCmds | screen_cmds_ |
                   CmdSet{cmd_ident_,    tui::CmdUp,   tui::CmdLeft,   tui::CmdDown,
                          tui::CmdRight, tui::CmdHome, tui::CmdReturn, tui::CmdCancel,
                          tui::CmdPoint};
  // A command left out of the set is not delivered, so Run can act on the domain and functions
  // commands without testing the kind again.
  if (!chain_) enabled.Add(cmd_domain_);
  if (FunctionsUsable()) enabled.Add(cmd_functions_);
  cmds.SetCmds(enabled);
  cmds.SetShown(tui::GlobalCmds | CmdSet{tui::CmdMenu, tui::CmdAltX, tui::CmdLoad, tui::CmdReturn});
}

void AttributeEditor::DrawFrame() {
  KbScreenFrame(s_, window_, " ATTRIBUTE $", "  K", ScreenId::AttributeEditor);
  // Only the domain's frame is drawn here. Its style does not depend on the kind, and DrawDomain
  // repaints just the inside. The other two panels draw their frames themselves.
  tui::DrawFrame(ui_.out, kPanels[kDomain].x1, kPanels[kDomain].y1, kPanels[kDomain].x2,
                 kPanels[kDomain].y2, tui::kDoubleTopFrame, Role::Text);
}

void AttributeEditor::DrawTitles() {
  tui::ScreenOutput& out = ui_.out;
  for (Panel p : {kIdent, kDomain, kFunctions}) {
    // For an attribute that is not an aggregate DrawFunctions leaves the area blank, so there is
    // no frame to carry a title.
    if (p == kFunctions && !aggregate_) continue;
    const PanelPlace& pl = kPanels[p];
    // The titles show the state of the panels: plain for one that cannot be entered, highlighted
    // for the focus, and otherwise the title colours with a hot letter.
    const bool unusable = !Usable(p);
    Role normal = Role::PanelTitle, hot = Role::PanelHot;
    if (unusable)
      normal = hot = Role::Text;
    else if (p == focus_)
      normal = hot = Role::Highlight;
    // Centred as WrHot does, but over titles longer than its 20 columns.
    constexpr int kWidth = 40;
    // A title of 16 visible characters in the panel from 4 to 77 starts at (81 - 16 + 1) / 2 = 33.
    out.GotoXY((pl.x1 + pl.x2 - tui::VisibleLen(pl.title, kWidth) + 1) / 2, pl.y1);
    tui::WrToggled(out, pl.title, kWidth, normal, hot);
  }
}

void AttributeEditor::DrawIdent() {
  tui::ScreenOutput& out = ui_.out;
  model::KnowledgeBase& kb = s_.kb;
  const PanelPlace& p = kPanels[kIdent];
  // The frame is drawn again with the contents because its style follows the kind, which MakeBasic
  // and MakeChain change.
  tui::DrawFrame(out, p.x1, p.y1, p.x2, p.y2, KindFrame(Rec().kind), Role::Text);
  SubWindow inside(out, p.x1 + 1, p.y1 + 1, p.x2 - 1, p.y2 - 1);
  inside.Clear(Role::Text);
  const model::AttRec& r = Rec();
  // Column 15 inside the frame is screen column 19, that is kIdentX, where EditIdent opens its
  // fields. The two must agree, or the editor would not lie over the text.
  tui::WrNameDescr(out, 15, 1, r.text);
  out.GotoXY(2, 3);
  out.SetCol(Role::Text);
  if (r.kind == model::kChain) {
    out.OutText("Chains from: ");
    tui::WrName(out, kb.A(r.links[1]).text.Name(), 20, Role::Entered, Role::Text);
  } else {
    out.OutText("       Type: ");
    out.OutText(r.kind == model::kAggregate ? "Aggregate" : "Basic");
  }
  // An attribute can itself be the source of a chain whatever its kind, so this text may stand
  // beside either of the two above.
  if (r.chain_next != 0) {
    out.GotoXY(40, 3);
    out.SetCol(Role::Text);
    out.OutText("Chains to ");
    tui::WrName(out, kb.A(r.chain_next).text.Name(), 20, Role::Entered, Role::Text);
  }
}

// Shows one of three pictures: no domain or an unknown type in one line, a contiguous domain with
// unit and decimals, or a discrete one with its order and values.
void AttributeEditor::DrawDomain() {
  tui::ScreenOutput& out = ui_.out;
  model::KnowledgeBase& kb = s_.kb;
  const PanelPlace& p = kPanels[kDomain];
  SubWindow inside(out, p.x1 + 1, p.y1 + 1, p.x2 - 1, p.y2 - 1);
  inside.Clear(Role::Text);
  const model::AttRec& r = Rec();
  out.GotoXY(1, 1);
  out.OutText("    Type: ");
  if (r.dom == 0) {
    out.OutText("<undefined");
    out.OutText(">");
    return;
  }
  if (r.dom_type != model::kDomDiscrete && r.dom_type != model::kDomContiguous) {
    out.OutText("<unknown>");
    return;
  }
  // The lock is taken only after the tests above, when there is a domain of a known type to read.
  auto dom = kb.LockDom(r.dom);
  if (r.dom_type == model::kDomContiguous) {
    out.OutText("Contiguous");
    out.GotoXY(1, 2);
    out.OutText("    Unit: ");
    tui::WrName(out, dom->Unit().Name(), 18, Role::Entered, Role::Text);
    out.GotoXY(1, 3);
    out.SetCol(Role::Text);
    out.OutText("Decimals: ");
    out.OutInt(dom->Decimals(), 0);
    return;
  }
  out.OutText("Discrete");
  out.GotoXY(1, 2);
  out.OutText("   Order: ");
  tui::WrOrder(out, dom->Order());
  out.GotoXY(1, 3);
  out.OutText("  Values: ");
  const int n = dom->Count();
  out.OutInt(n, 0);
  // Six rows for values: all of them when they fit, else five and "...".
  const int shown = n > 6 ? 5 : n;
  for (int v = 1; v <= shown; ++v) {
    out.GotoXY(3, 3 + v);
    out.SetCol(Role::Text);
    out.OutInt(v, 0);
    out.OutText(". ");
    tui::WrName(out, dom->Value(v).Name(), 20, tui::ValColor(dom->Class(v)), Role::Text);
  }
  if (n > 6) {
    // Row 9 is the last one inside the panel. A domain of 7 values shows five of them in rows 4 to
    // 8 and the dots here.
    out.GotoXY(3, 9);
    out.SetCol(Role::Text);
    out.OutText("...");
  }
}

// Writes one group's line at the cursor, for the functions panel as well as for the list in
// ChooseGroup.
void AttributeEditor::WrGroupLine(int att, int g) {
  tui::ScreenOutput& out = ui_.out;
  model::KnowledgeBase& kb = s_.kb;
  // The caller's colour is taken over for the name, so the line ChooseGroup highlights stays
  // highlighted throughout.
  const Role role = out.CurRole();
  tui::WrName(out, kb.grp[g].Name(), 20, role, role);
  // The entered rules that contradict the domain orders, ending a blank before the share.
  std::string conflicts;
  if (const int n = model::ConflictRules(kb, att, g); n > 0)
    conflicts = tui::CountText(n, tui::noun::kConflict);
  // The conflicts are right-aligned in 13 positions, also when there are none, so that the share
  // stands in the same column on each line.
  out.OutSpaces(13 - static_cast<int>(conflicts.size()));
  out.OutText(conflicts);
  out.Out(' ');
  const store::ObjHandle h = kb.A(att).fnc[g];
  if (h == 0) {
    out.OutText(" No ");
    return;
  }
  auto f = kb.LockFnc(h);
  // A function without rules would otherwise lead to a division by zero.
  const int rules = std::max(f->RuleCount(), 1);
  char buf[8];
  // The share of rules entered, rounded: 3 of 8 is 37.5 and shows as " 38%". It takes four
  // positions, like " No " above.
  std::snprintf(buf, sizeof buf, "%3ld%%", std::lround(100.0 * f->Entered() / rules));
  out.OutText(buf);
}

void AttributeEditor::DrawFunctions() {
  tui::ScreenOutput& out = ui_.out;
  const PanelPlace& p = kPanels[kFunctions];
  if (!aggregate_) {
    // The whole rectangle is cleared, frame included, since this attribute has no functions to
    // show.
    SubWindow(out, p.x1, p.y1, p.x2, p.y2).Clear(Role::Text);
    return;
  }
  tui::DrawFrame(out, p.x1, p.y1, p.x2, p.y2, tui::kDoubleTopFrame, Role::Text);
  SubWindow inside(out, p.x1 + 1, p.y1 + 1, p.x2 - 1, p.y2 - 1);
  inside.Clear(Role::Text);
  // Functions belong to groups, so without any group there is no line to list.
  if (s_.kb.grp_count == 0) {
    out.GotoXY(12, 5);
    out.OutText("NO GROUPS DEFINED");
    return;
  }
  out.GotoXY(2, 1);
  out.OutText("Function of group:");
  out.GotoXY(32, 1);
  out.OutText("Defined:");
  for (int g = 1; g <= s_.kb.grp_count; ++g) {
    out.GotoXY(2, 2 + g);
    out.SetCol(Role::Text);
    WrGroupLine(Att(), g);
  }
}

// Repaints only the panels whose flags are set, so a method that changes data sets a flag and
// leaves the drawing to the next turn of the loop in Run.
void AttributeEditor::Redraw() {
  if (redraw_ident_) DrawIdent();
  if (redraw_domain_) DrawDomain();
  if (redraw_functions_) DrawFunctions();
  // The titles lie on the top lines of the frames, so they have to be written after the panels,
  // which may have drawn over them.
  if (redraw_ident_ || redraw_domain_ || redraw_functions_) DrawTitles();
  redraw_ident_ = redraw_domain_ = redraw_functions_ = false;
}

// Moving the focus changes nothing but the colours of the titles, so no panel is marked for
// redrawing.
void AttributeEditor::SetFocus(Panel panel) {
  if (panel == focus_) return;
  focus_ = panel;
  DrawTitles();
}

void AttributeEditor::Move(Cmd cmd) {
  // A chain has neither a domain nor functions of its own to move to.
  if (chain_) return;
  const bool to_functions = FunctionsUsable();
  Panel next = focus_;
  switch (focus_) {
    case kIdent:
      if (cmd == tui::CmdLeft)
        next = kDomain;
      else if (cmd == tui::CmdRight)
        next = aggregate_ ? kFunctions : kDomain;
      else
        next = to_functions && HasDomain() ? kFunctions : kDomain;
      break;
    case kDomain:
      // Any arrow but Up leads on to the functions if they can be edited. If not, there is only
      // the identification to go to.
      next = cmd == tui::CmdUp ? kIdent : (to_functions ? kFunctions : kIdent);
      break;
    case kFunctions:
      next = (cmd == tui::CmdUp || cmd == tui::CmdDown) ? kIdent : kDomain;
      break;
  }
  SetFocus(next);
}

// Finds the panel under the mouse. One that cannot be used is passed over, so a click on it counts
// as a click beside the panels.
void AttributeEditor::Point() {
  tui::CommandQueue& cmds = ui_.cmds;
  for (Panel panel : {kIdent, kDomain, kFunctions}) {
    const PanelPlace& p = kPanels[panel];
    if (!Under(cmds.Mouse(), p.x1, p.y1, p.x2, p.y2)) continue;
    if (Usable(panel)) {
      // The focus has to move first, because an Enter that follows from a double click acts on the
      // focused panel.
      SetFocus(panel);
      // A double click on a panel opens it, as Enter.
      if (panel == kIdent) PointNameDescr(cmds, kIdentX, p.y1 + 1);
      return;
    }
  }
  // Off the panels a double click opens nothing.
  tui::TakeDoubleClickEnter(cmds);
}

void AttributeEditor::Enter() {
  switch (focus_) {
    case kIdent:
      EditIdent();
      break;
    case kDomain:
      EnterDomain();
      break;
    case kFunctions:
      EnterFunctions();
      break;
  }
}

// The editor hands the new text to the callback, which stores it in the knowledge base. The panel
// is redrawn afterwards in any case, since the fields were drawn over it.
void AttributeEditor::EditIdent() {
  tui::EditNameDescr(
      ui_, kIdentX, kPanels[kIdent].y1 + 1, Rec().text,
      [this](const store::TextRec& t) { model::SetAttText(s_.kb, Att(), t); },
      screen_cmds_ | CmdSet{tui::CmdPoint}, {});
  redraw_ident_ = true;
}

// Opens the domain editor, after creating a domain if the attribute has none. Giving up the choice
// of type or refusing the change leaves both the attribute and the screen as they were.
void AttributeEditor::EnterDomain() {
  model::KnowledgeBase& kb = s_.kb;
  if (!HasDomain()) {
    // A new domain is discrete unless the user asks for a contiguous one: without this choice
    // a contiguous domain could only come from a file.
    const int type = ChooseDomainType();
    if (type == 0) return;
    // The code of CreDom goes to ConfirmChange, and MakeDom runs only after that agrees, so the
    // order of the three calls matters.
    const app::ErrCode rc = model::CreDom(kb, Att(), type);
    if (!tui::ConfirmChange(ui_, kb, rc, Rec().text.Name())) return;
    model::MakeDom(kb, Att(), type);
    redraw_domain_ = true;
  }
  // Setting the next screen is what ends the loop in Run.
  s_.next = ScreenId::DomainEditor;
}

int AttributeEditor::ChooseDomainType() {
  const PanelPlace& p = kPanels[kDomain];
  tui::ScreenOutput& out = ui_.out;
  // Wide enough to cover the "<undefined>" of the panel's first line.
  const int x1 = p.x1 + 2, y1 = p.y1 + 1, x2 = x1 + 20, y2 = y1 + 3;
  // The box belongs to this scope: it must stay open while PickLine runs and closes on return.
  const tui::OpenWindow box(ui_.windows, x1, y1, x2, y2, Role::Text, tui::kSingleFrame, Role::Text,
                            " Domain Type $", Role::Title);
  out.Window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  static constexpr std::string_view kTypes[] = {" Discrete", " Contiguous"};
  // Parallel to kTypes: the line picked selects the code, so both lists need the same order.
  static constexpr int kCodes[] = {model::kDomDiscrete, model::kDomContiguous};
  const int line = PickLine(ui_.cmds, 1, 2, 2, [&](int cur) {
    for (int i = 1; i <= 2; ++i) {
      out.GotoXY(1, i);
      out.SetCol(i == cur ? Role::Highlight : Role::Text);
      out.ClrEol();
      out.OutText(kTypes[i - 1]);
    }
  }, {}, [&] {
    return PointedLine(ui_.cmds, 2, 1, 2, {.top = y1 + 1, .left = x1 + 1, .right = x2 - 1});
  });
  // PickLine gives 0 when nothing was picked, which the caller takes as giving up.
  return line == 0 ? 0 : kCodes[line - 1];
}

// Opens the function editor for one group, creating that group's function first if it is missing.
void AttributeEditor::EnterFunctions() {
  model::KnowledgeBase& kb = s_.kb;
  const PanelPlace& p = kPanels[kFunctions];
  const int g = ChooseGroup(Att(), p.x1, p.y1, p.x2, p.y2, kGroupsTitle);
  if (g == 0) return;
  if (Rec().fnc[g] == 0) {
    int size = 0;
    // The size found here is handed on to CreFnc, so this call must come first even though its
    // code is only used for the confirmation.
    const app::ErrCode rc = model::CreDisFnc(kb, Att(), g, 0, size);
    if (!tui::ConfirmChange(ui_, kb, rc, Rec().text.Name())) return;
    model::CreFnc(kb, Att(), g, 0, size);
    redraw_functions_ = true;
  }
  // The group is left in the session along with the next screen. It is also where ChooseGroup puts
  // the cursor the next time.
  s_.cur_grp = g;
  s_.next = ScreenId::FunctionEditor;
}

// Lets the user pick a group from a list in the given rectangle, each with the state of its
// function for att. Returns the group's number or 0.
int AttributeEditor::ChooseGroup(int att, int x1, int y1, int x2, int y2, std::string_view title) {
  model::KnowledgeBase& kb = s_.kb;
  const int n = kb.grp_count;
  // With one group the answer is 1 without a question, and with none it is 0, which callers treat
  // like a choice given up.
  if (n <= 1) return n;
  tui::ScreenOutput& out = ui_.out;
  const tui::OpenWindow box(ui_.windows, x1, y1, x2, y2, Role::Text, tui::kSingleFrame, Role::Text,
                            title, Role::Title);
  out.Window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  // The two frame lines are taken off: the functions panel, 12 to 22, has 9 lines, and the source
  // list of CopyFunction, 4 to 11, has 6.
  const int rows = y2 - y1 - 1;
  int first = 1;
  // The session's group may lie outside 1..n, so it is brought into range before it serves as the
  // starting line.
  return PickLine(ui_.cmds, std::clamp(s_.cur_grp, 1, n), n, rows, [&](int cur) {
    // Scrolls no further than needed to keep the cursor in view. With 6 lines and the list at
    // group 1, moving to group 8 makes group 3 the first. The value lives outside the drawing
    // function because it must last from one drawing to the next.
    first = std::clamp(first, std::max(1, cur - rows + 1), cur);
    for (int i = 0; i < rows; ++i) {
      const int g = first + i;
      out.GotoXY(1, 1 + i);
      out.SetCol(g == cur ? Role::Highlight : Role::Text);
      out.ClrEol();
      // Lines below the last group have been cleared and stay empty.
      if (g > n) continue;
      out.GotoXY(2, 1 + i);
      WrGroupLine(att, g);
    }
  }, {}, [&] {
    // Uses the first shown as last drawn, so a click is matched to the group now on that line.
    return PointedLine(ui_.cmds, n, first, rows, {.top = y1 + 1, .left = x1 + 1, .right = x2 - 1});
  });
}

// Shows the tree with the cursor on the current attribute and returns the attribute picked, or 0.
// The prompt covers the menu bar, so the bar is drawn again before returning.
int AttributeEditor::SelectAtt(std::string_view prompt) {
  model::KnowledgeBase& kb = s_.kb;
  ui_.menus.PromptLine(prompt);
  int chosen = 0;
  {
    // The tree is shown over the panels, which come back when it closes.
    const tui::OpenWindow area(ui_.windows, 2, 4, platform::kScreenCols - 1, 23, Role::Text);
    // The levels must be set before the view is prepared, as the cursor takes the attribute's
    // level from its record.
    model::SetLevels(kb);
    tui::InitView(kb, view_, 0);
    view_.cursor = {static_cast<std::int16_t>(Att()), 0, kb.A(Att()).level};
    // The view starts at the ancestor of the current attribute on the view's top level, so that
    // the cursor lies within the part shown.
    view_.top = static_cast<std::int16_t>(tui::AncestorAt(kb, Att(), view_.top_level));
    view_.redraw = true;
    chosen = PickInTree(ui_.cmds, viewer_, view_);
  }
  ui_.menus.RedrawBar();
  return chosen;
}

// Turns a chain back into a basic attribute. Menus, commands and all panels depend on the kind, so
// everything is rebuilt and redrawn.
void AttributeEditor::MakeBasic() {
  model::KnowledgeBase& kb = s_.kb;
  if (!tui::ConfirmChange(ui_, kb, model::CanClrChain(kb, Att()), Rec().text.Name())) return;
  model::ClrChain(kb, Att());
  Rebuild();
  RedrawAll();
}

void AttributeEditor::MakeChain() {
  model::KnowledgeBase& kb = s_.kb;
  // Whether this attribute can become a chain at all is tested before the tree opens, so the user
  // does not pick a source in vain. The pair is tested again once the source is known.
  const app::ErrCode src_rc = model::CanChainSrc(kb, Att());
  if (src_rc != 0) {
    // Called only to report the error: the method returns whatever the answer is.
    tui::ConfirmChange(ui_, kb, src_rc, Rec().text.Name());
    return;
  }
  const int s = SelectAtt("Select chain source");
  if (s == 0) return;
  if (s == Att()) {
    // An attribute cannot chain from itself.
    ui_.out.Beep();
    return;
  }
  if (!tui::ConfirmChange(ui_, kb, model::CanChain(kb, Att(), s), Rec().text.Name())) return;
  model::SetChain(kb, Att(), s);
  Rebuild();
  RedrawAll();
}

void AttributeEditor::CopyIdent() {
  const int src = SelectAtt("Copying attribute identification: Select source");
  if (src == 0) return;
  // Picking the attribute itself is not excluded here, as that writes back the text it already
  // has.
  model::SetAttText(s_.kb, Att(), s_.kb.A(src).text);
  redraw_ident_ = true;
}

void AttributeEditor::CopyDomain() {
  model::KnowledgeBase& kb = s_.kb;
  const int src = SelectAtt("Copying attribute domain: Select source");
  // Copying a domain onto itself would change nothing, so it ends without a question.
  if (src == 0 || src == Att()) return;
  if (!tui::ConfirmChange(ui_, kb, model::CanCopDom(kb, Att(), src), Rec().text.Name())) return;
  model::CopDom(kb, src, Att());
  // The functions are marked too, because their shares and conflicts depend on the domain.
  redraw_domain_ = redraw_functions_ = true;
}

// Asks in three steps for the source attribute, its group and the group to copy to. Giving up any
// step ends the copy before anything is changed.
void AttributeEditor::CopyFunction() {
  model::KnowledgeBase& kb = s_.kb;
  const int src = SelectAtt("Copying function: Select source attribute");
  if (src == 0) return;
  const int kind = kb.A(src).kind;
  // The codes tell ConfirmChange why the source will not do: 8 for a basic attribute, 9 for a
  // chain, 15 for an aggregate whose function environment differs from this attribute's. 0 lets
  // the copy go on.
  const app::ErrCode rc = kind == model::kBasic              ? 8
                          : kind == model::kChain            ? 9
                          : !model::FncEnvEq(kb, Att(), src) ? 15
                                                             : 0;
  if (rc != 0) {
    tui::ConfirmChange(ui_, kb, rc, Rec().text.Name());
    return;
  }
  const bool groups = kb.grp_count > 1;
  if (groups)
    ui_.menus.PromptName("Copying function: Select source function of %", kb.A(src).text.Name());
  // The source list opens above the functions panel, in which the destination is chosen
  // afterwards. With a single group neither list appears and both answers are 1.
  const int sg = ChooseGroup(src, 36, 4, 77, 11, " Select Function $");
  ui_.menus.RedrawBar();
  // A group without a function has nothing to copy.
  if (sg == 0 || kb.A(src).fnc[sg] == 0) return;
  if (groups) ui_.menus.PromptLine("Copying function: Select destination");
  const PanelPlace& p = kPanels[kFunctions];
  const int dg = ChooseGroup(Att(), p.x1, p.y1, p.x2, p.y2, kGroupsTitle);
  ui_.menus.RedrawBar();
  // The same attribute is allowed as source, which copies between its groups. Only the same group
  // of the same attribute is ruled out.
  if (dg == 0 || (src == Att() && sg == dg)) return;
  if (!tui::ConfirmChange(ui_, kb, model::CanCopFnc(kb, src, Att(), dg), Rec().text.Name())) return;
  model::CopFnc(kb, src, sg, Att(), dg);
  redraw_functions_ = true;
}

void AttributeEditor::CopyAllFunctions() {
  model::KnowledgeBase& kb = s_.kb;
  const int src = SelectAtt("Copying all functions: Select source");
  // Unlike in CopyFunction the attribute itself is no use as a source, since each group's function
  // would be copied onto itself.
  if (src == 0 || src == Att()) return;
  if (!tui::ConfirmChange(ui_, kb, model::CanCopAllFnc(kb, src, Att()), Rec().text.Name())) return;
  model::CopAllFnc(kb, src, Att());
  redraw_functions_ = true;
}

void AttributeEditor::DeleteIdent() {
  model::KnowledgeBase& kb = s_.kb;
  // There is no check to make beforehand, so the change is noted here and ConfirmChange is called
  // with code 0.
  kb.NoteChg(store::kChgAtt, store::kChgChange, 1);
  if (!tui::ConfirmChange(ui_, kb, 0)) return;
  // An empty record clears the name and the description together.
  model::SetAttText(kb, Att(), store::TextRec{});
  redraw_ident_ = true;
}

void AttributeEditor::DeleteDomain() {
  model::KnowledgeBase& kb = s_.kb;
  if (!tui::ConfirmChange(ui_, kb, model::CanDelDom(kb, Att()), Rec().text.Name())) return;
  model::DelDom(kb, Att());
  // As after copying a domain, the lines in the functions panel may have changed as well.
  redraw_domain_ = redraw_functions_ = true;
}

void AttributeEditor::DeleteFunction() {
  model::KnowledgeBase& kb = s_.kb;
  if (kb.grp_count > 1) ui_.menus.PromptLine("Select function to delete");
  const PanelPlace& p = kPanels[kFunctions];
  const int g = ChooseGroup(Att(), p.x1, p.y1, p.x2, p.y2, kGroupsTitle);
  ui_.menus.RedrawBar();
  // A group without a function has nothing to delete, so the user is not asked.
  if (g == 0 || Rec().fnc[g] == 0) return;
  kb.NoteChg(store::kChgFnc, store::kChgDelete, 1);
  if (!tui::ConfirmChange(ui_, kb, 0)) return;
  model::DelFnc(kb, Att(), g);
  redraw_functions_ = true;
}

void AttributeEditor::DeleteAllFunctions() {
  model::KnowledgeBase& kb = s_.kb;
  // Notes as many deletions as there are functions, so the question covers all of them and is
  // asked once.
  kb.NoteChg(store::kChgFnc, store::kChgDelete, model::CountFnc(kb, Att()));
  if (!tui::ConfirmChange(ui_, kb, 0)) return;
  model::DelAllFnc(kb, Att());
  redraw_functions_ = true;
}

// Runs the menu and carries out the entry chosen. Editing entries are not carried out here but
// sent on as commands, so the menu and the keys take the same path through Run.
void AttributeEditor::MenuChoice() {
  // The reports cover this attribute: its subtree, its domain with those of its lower-level
  // attributes, its functions.
  ScopeFn scope([this](reports::Report& r, reports::Section section) {
    CoverAttribute(r, section, Att(), reports::kDomDescendants);
    return true;
  });
  const tui::EntryId chosen = reports_.Choose(mm_.bar, screen_cmds_, &scope);
  const AttEditorEntries& a = *entries_;
  tui::CommandQueue& cmds = ui_.cmds;
  if (chosen == s_.bar.quit) {
    Leave(false);
  } else if (chosen == a.type_basic) {
    // The entry is also offered when the attribute is basic already, and then does nothing.
    if (chain_) MakeBasic();
  } else if (chosen == a.type_chain) {
    MakeChain();
  } else if (chosen == a.edit_ident) {
    cmds.SimCmd(cmd_ident_, platform::KeyTab);
  } else if (chosen == a.edit_domain) {
    cmds.SimCmd(cmd_domain_, platform::CtrlKey('D'));
  } else if (chosen == a.edit_functions) {
    cmds.SimCmd(cmd_functions_, platform::CtrlKey('F'));
  } else if (chosen == a.copy_ident) {
    CopyIdent();
  } else if (chosen == a.copy_domain) {
    CopyDomain();
  } else if (chosen == a.copy_function) {
    CopyFunction();
  } else if (chosen == a.copy_all) {
    CopyAllFunctions();
  } else if (chosen == a.del_ident) {
    DeleteIdent();
  } else if (chosen == a.del_domain) {
    DeleteDomain();
  } else if (chosen == a.del_function) {
    DeleteFunction();
  } else if (chosen == a.del_all) {
    DeleteAllFunctions();
  }
}

void AttributeEditor::Leave(bool again) {
  LeaveFor(s_, window_, ScreenId::KnowledgeBase, again);
}

// Runs the screen until another one is asked for. When it is not fresh, the focus and the frame
// are kept, but menus, commands and panels are built again, since the attribute may have been
// changed in the screens opened from here.
void AttributeEditor::Run(bool fresh) {
  tui::CommandQueue& cmds = ui_.cmds;
  const tui::CmdState state(cmds);
  if (fresh) {
    focus_ = kIdent;
    DrawFrame();
  }
  // Comes after the frame, as it shows the menu bar on top of it.
  Rebuild();
  // The frame cleared the function-key bar, whose keys may be the parent's.
  if (fresh) cmds.DrawKeyBar();
  RedrawAll();
  // EnterDomain, EnterFunctions and the methods that leave set the next screen, which ends the
  // loop after the current command.
  while (s_.next == ScreenId::None) {
    // Pending changes are drawn before waiting, so each command finds the screen up to date.
    Redraw();
    cmds.WaitCmd();
    const Cmd cmd = cmds.CurCmd();
    if (cmd == tui::CmdHome) {
      SetFocus(kIdent);
    } else if (cmd >= tui::CmdUp && cmd <= tui::CmdRight) {
      // The test takes the four arrow commands as one unbroken range, from CmdUp to CmdRight.
      Move(cmd);
    } else if (cmd == tui::CmdReturn) {
      Enter();
    } else if (cmd == tui::CmdPoint) {
      Point();
    } else if (cmd == cmd_ident_) {
      // A panel's own key moves the focus and opens the panel in one step, as Enter works on the
      // focused panel.
      SetFocus(kIdent);
      Enter();
    } else if (cmd == cmd_domain_) {
      SetFocus(kDomain);
      Enter();
    } else if (cmd == cmd_functions_) {
      SetFocus(kFunctions);
      Enter();
    } else {
      // What is left are the commands common to the screens, such as the menu and leaving, with
      // this screen's own actions passed in.
      ScreenCmd(cmd, ui_.menus, *alt_, [&] { MenuChoice(); },
                [&](bool requeue) { Leave(requeue); });
    }
  }
}

}  // namespace kav::screens
