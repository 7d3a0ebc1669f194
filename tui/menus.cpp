// Building, drawing and running menus.
#include "tui/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tui/box_chars.h"
#include "tui/drawing.h"
#include "tui/guards.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
// Keeps entries, headings and menus in tables indexed from 1 and runs the open menus as a stack,
// open_. A screen calls BeginMenus, creates and places its bar, then fills each menu before its
// submenus, because adding an entry places, and so empties, the submenu under it. RunMenu turns
// commands into moves on the stack: NewMenu pushes and draws, LeaveMenu pops, and Activate either
// opens a submenu or records the choice that ends the run. A changed mark or shortcut only sets
// the entry's dirty flag and shows when the entry is next drawn.
constexpr std::uint8_t kRadioMark = 16, kCheckMark = 251;
}  // namespace

// Pads to col - 1 visible columns: a 4-column text with col 10 gets 5 blanks, then the '%'.
// CreEntry cuts labels at 20 characters, markup included, so the '%' must fall within them.
std::string PadLabel(std::string_view text, int col) {
  std::string label(text);
  label.append(static_cast<std::size_t>(std::max(col - 1 - VisibleLen(text), 0)), ' ');
  label += '%';
  return label;
}

Menus::Menus(ScreenOutput& out, WindowStack& windows, CommandQueue& cmds, app::Errors& errors)
    : out_(out), windows_(windows), cmds_(cmds), errors_(errors) {
  InitMenus();
}

// Slot 0 of each table is a placeholder, so that an id is its own index. The tables must be reset
// before the two default headings are made.
void Menus::InitMenus() {
  entries_.assign(1, Entry{});
  headings_.assign(1, Heading{});
  menus_.assign(1, Menu{});
  open_.clear();
  bar_mode_ = reopen_ = false;
  cmds_.SetBarZones(1, {});
  top_line_ = CreHeading("$", 1);
  separator_ = CreHeading("$", 1);
  ++frees_;
}

// Sizes are one above the counts because of slot 0. open_ is cleared without closing any window,
// so pull-downs must be left before this call.
void Menus::FreeEntries(Mark mark) {
  if (mark.entries < EntryCount()) entries_.resize(static_cast<std::size_t>(mark.entries) + 1);
  if (mark.headings < HeadingCount())
    headings_.resize(static_cast<std::size_t>(mark.headings) + 1);
  menus_.assign(1, Menu{});
  open_.clear();
  bar_mode_ = reopen_ = false;
  // The bar's headings go with the menus.
  cmds_.SetBarZones(1, {});
  // The last choice may name an entry or menu that has just gone.
  choice_menu_ = MenuId::None;
  choice_entry_ = EntryId::None;
  ++frees_;
}

EntryId Menus::CreEntry(char hot, std::string_view label, std::string_view shortcut) {
  errors_.IntErr(EntryCount() < kMaxEntries, "CreEntry: Failed");
  Entry e;
  // RunMenu compares with the typed key in upper case.
  e.hot = static_cast<char>(std::toupper(static_cast<unsigned char>(hot)));
  e.label = std::string(label.substr(0, 20));
  e.shortcut = shortcut.empty() ? std::string(10, ' ') : std::string(shortcut.substr(0, 10));
  entries_.push_back(std::move(e));
  return static_cast<EntryId>(EntryCount());
}

HeadingId Menus::CreHeading(std::string_view caption, int column) {
  errors_.IntErr(HeadingCount() < kMaxHeadings, "CreHeading: Failed");
  headings_.push_back({std::string(caption.substr(0, 20)), static_cast<std::int16_t>(column), 0});
  return static_cast<HeadingId>(HeadingCount());
}

// x is the bar column of the first entry that AddMainMenu will place. As in FreeEntries, open
// windows are not closed here.
void Menus::BeginMenus(int x) {
  menus_.assign(1, Menu{});
  open_.clear();
  bar_mode_ = reopen_ = false;
  cmds_.SetBarZones(1, {});
  bar_next_ = x;
}

// Growing the table may move it, so a Menu reference must not be kept across this call.
MenuId Menus::CreMenu() {
  errors_.IntErr(MenuCount() < kMaxMenus, "CreMenu: Failed");
  menus_.push_back(Menu{});
  return static_cast<MenuId>(MenuCount());
}

// Starts the menu empty and one row high; AddHead and AddMenu lower y2 as they add rows. A menu
// that stays one row high is treated as a bar.
void Menus::PlaceMenu(MenuId menu, int x1, int y1, int x2) {
  Menu& m = MenuOf(menu);
  m.x1 = static_cast<std::int16_t>(x1);
  m.y1 = m.y2 = static_cast<std::int16_t>(y1);
  m.x2 = static_cast<std::int16_t>(x2);
  m.n_entries = m.n_heads = 0;
  m.sel = 1;
}

void Menus::AddMainMenu(MenuId bar, EntryId entry, MenuId submenu, int width, int gap) {
  Menu& b = MenuOf(bar);
  errors_.IntErr(b.n_entries < kMenuEntries, "AddMainMenu: Failed");
  Entry& e = EntryOf(entry);
  b.entries[b.n_entries++] = entry;
  e.col = static_cast<std::int16_t>(bar_next_);
  e.row = 1;
  e.show_shortcut = false;
  e.submenu = submenu;
  const int len = VisibleLen(e.label);
  if (submenu != MenuId::None) {
    // The pull-down is centred under the entry and kept on the screen.
    const int frame = width + 2;
    // For an entry at column 10 with a 6-column label, a width of 14 and a bar at column 1: the
    // frame is 16, the centre 13 and left 5, so the box covers columns 5 to 20.
    const int centre = e.col + len / 2;
    int left = centre - frame / 2 + b.x1 - 1;
    if (left < 3) left = 2;
    if (left + frame > platform::kScreenCols) left = platform::kScreenCols - frame;
    PlaceMenu(submenu, left, b.y1 + 1, left + width + 1);
  }
  bar_next_ += len + gap;
}

void Menus::AddMenu(MenuId menu, EntryId entry, MenuId submenu, int width, bool show_shortcut) {
  Menu& m = MenuOf(menu);
  errors_.IntErr(m.n_entries < kMenuEntries, "AddMenu: Failed");
  // The top line takes row 1, so a first entry lands on row 2 and y2 ends two below y1, leaving
  // the last row for the bottom of the frame.
  if (m.n_entries == 0 && m.n_heads == 0) AddHead(menu, TopLine());
  Entry& e = EntryOf(entry);
  m.entries[m.n_entries++] = entry;
  e.col = 2;
  e.row = static_cast<std::int16_t>(m.n_heads + m.n_entries);
  e.show_shortcut = show_shortcut;
  e.submenu = submenu;
  ++m.y2;
  if (submenu != MenuId::None) {
    // The cascade starts one column in from this menu's left edge and one row below the entry, so
    // the entry stays visible.
    int left = m.x1 + 1;
    if (left + width + 2 > platform::kScreenCols) left = platform::kScreenCols - (width + 2);
    PlaceMenu(submenu, left, m.y1 + e.row, left + width + 1);
  }
}

void Menus::AddHead(MenuId menu, HeadingId heading) {
  Menu& m = MenuOf(menu);
  errors_.IntErr(m.n_heads < kMenuHeadings, "AddHead: Failed");
  const auto row = static_cast<std::int16_t>(m.n_heads + 1 + m.n_entries);
  m.head_rows[m.n_heads] = row;
  m.heads[m.n_heads++] = heading;
  // A shared heading keeps here only the row of the last menu it joined; NewMenu draws from
  // head_rows.
  headings_[Ix(heading)].row = row;
  ++m.y2;
}

// Entry positions are relative to the menu and follow it, but submenus already placed stay where
// they were.
void Menus::MoveMenu(MenuId menu, int dx, int dy) {
  Menu& m = MenuOf(menu);
  m.x1 = static_cast<std::int16_t>(m.x1 + dx);
  m.x2 = static_cast<std::int16_t>(m.x2 + dx);
  m.y1 = static_cast<std::int16_t>(m.y1 + dy);
  m.y2 = static_cast<std::int16_t>(m.y2 + dy);
}

// Nothing is drawn here. The flag is only ever set, so marking and unmarking before a redraw still
// leaves the entry dirty.
void Menus::MarkEntry(EntryId entry, bool flag) {
  Entry& e = EntryOf(entry);
  if (e.marked != flag) e.dirty = true;
  e.marked = flag;
}

// Clears the mark of every other entry in the menu, check marks included; an entry that is not in
// the menu clears them all.
void Menus::MarkRadio(MenuId menu, EntryId entry) {
  const Menu& m = MenuOf(menu);
  for (int i = 0; i < m.n_entries; ++i) MarkEntry(m.entries[i], m.entries[i] == entry);
}

void Menus::SetShortcut(EntryId entry, std::string_view text) {
  Entry& e = EntryOf(entry);
  // Cut before comparing, so that setting the same long text again causes no redraw.
  const std::string t(text.substr(0, 10));
  if (e.shortcut != t) e.dirty = true;
  e.shortcut = t;
}

void Menus::SetShortcutNum(EntryId entry, long number) {
  char buf[32];
  // Right-aligned in the ten shortcut columns: 42 becomes eight blanks and "42".
  std::snprintf(buf, sizeof buf, "%10ld", number);
  SetShortcut(entry, buf);
}

void Menus::SetWindowTo(MenuId menu) {
  const Menu& m = MenuOf(menu);
  out_.Window(m.x1, m.y1, m.x2, m.y2);
}

// The label is read as markup: '#' switches between hot and plain colour, '>' and '<' are mark
// cells, '%' is the shortcut and '$' ends it. Colour starts hot, so "R#eport" shows a hot R and a
// plain rest.
void Menus::DrawEntry(MenuId menu, int position, bool selected) {
  const Menu& m = MenuOf(menu);
  Entry& e = EntryOf(m.entries[position - 1]);
  const WinState saved = out_.GetWin();
  SetWindowTo(menu);
  out_.GotoXY(e.col, e.row);
  // Nothing is written on or past the menu's right corner (the frame of a pull-down).
  const int limit = m.x2 - m.x1 + 1;
  int col = e.col;
  bool hot = true;
  auto colour = [&] {
    out_.SetCol(selected ? Role::MenuSelected : hot ? Role::MenuHot : Role::MenuText);
  };
  auto put = [&](std::uint8_t ch) {
    if (col >= limit) return false;
    out_.Out(ch);
    ++col;
    return true;
  };
  colour();
  for (std::size_t i = 0; i < e.label.size() && i < 20 && col < limit; ++i) {
    const char c = e.label[i];
    if (c == '$') break;
    switch (c) {
      case '#':
        hot = !hot;
        colour();
        break;
      case '>':
        put(e.marked ? kRadioMark : ' ');
        break;
      case '<':
        // The check mark shows in the hot colour even inside plain text, except on the selection
        // bar; colour() then goes back to the label's own.
        if (!selected) out_.SetCol(Role::MenuHot);
        put(e.marked ? kCheckMark : ' ');
        colour();
        break;
      case '%':
        if (e.show_shortcut) {
          const bool was = hot;
          hot = true;
          colour();
          for (std::size_t k = 0; k < e.shortcut.size() && k < 10; ++k) {
            const char sc = e.shortcut[k];
            if (sc == '$') break;
            if (sc == '#') {
              hot = !hot;
              colour();
            } else if (!put(static_cast<std::uint8_t>(sc))) {
              break;
            }
          }
          // A '#' in the shortcut must not change the colour of the label text after it.
          hot = was;
          colour();
        }
        break;
      default:
        put(static_cast<std::uint8_t>(c));
        break;
    }
  }
  // A selected pull-down entry shows as a bar across the menu.
  if (m.y1 < m.y2)
    while (put(' ')) {
    }
  e.dirty = false;
  out_.SetWin(saved);
}

void Menus::DrawHeading(HeadingId heading, int row) {
  const Heading& h = headings_[Ix(heading)];
  const int width = out_.WinWidth();
  // Row 1 is the top of the frame, whose ends are corners; on lower rows the line joins the sides,
  // which also run upward.
  const int up = row == 1 ? 0 : 1;
  out_.SetCol(Role::MenuText);
  out_.GotoXY(1, row);
  out_.Out(BoxChr(up, 0, 1, 1));
  // DrawLine takes screen cells while GotoXY counts within the window, so this menu's box must be
  // the current window. With the box at column 5 and width 16, the line runs from 6 to 19.
  DrawLine(out_, out_.WinX1() + 1, out_.WinY1() + row - 1, out_.WinX1() + width - 2, kRightward,
           1);
  out_.GotoXY(width, row);
  out_.Out(BoxChr(up, 1, 1, 0));
  if (h.col == 0) {
    // A caption wider than the pull-down ("Specific reports" over a 14-column Report menu)
    // loses its ends, so that it stays between the corners.
    std::string caption(FixText(h.caption, 20));
    if (VisibleLen(caption, 20) > width - 2) {
      // Its blanks go first, then its end.
      while (!caption.empty() && caption.front() == ' ') caption.erase(0, 1);
      // A '#' left at the end would switch colour for nothing.
      while (!caption.empty() && (caption.back() == ' ' || caption.back() == '#'))
        caption.pop_back();
      while (!caption.empty() && VisibleLen(caption, 20) > width - 2) caption.pop_back();
    }
    WrHot(out_, 1, width, row, caption + "$", Role::MenuText, Role::MenuHot);
  } else {
    out_.GotoXY(h.col, row);
    WrFix(out_, h.caption, 20);
  }
}

// Draws straight onto the screen, so it is called for the innermost menu, which no other menu
// covers.
void Menus::RedrawDirty(MenuId menu) {
  const Menu& m = MenuOf(menu);
  for (int i = 1; i <= m.n_entries; ++i)
    if (EntryOf(m.entries[i - 1]).dirty) DrawEntry(menu, i, i == m.sel);
}

void Menus::ShowBar(MenuId menu) {
  const WinState saved = out_.GetWin();
  SetWindowTo(menu);
  out_.SetCol(Role::MenuText);
  out_.ClrScr();
  const Menu& m = MenuOf(menu);
  std::vector<CommandQueue::BarZone> headings;
  for (int i = 1; i <= m.n_entries; ++i) {
    DrawEntry(menu, i, false);
    // A press on a heading is F10, then the press again for the open menus to place.
    const Entry& e = EntryOf(m.entries[i - 1]);
    // From window to screen column: with the bar at column 1, a 6-column label at column 10 gives
    // the zone 10 to 15.
    const int x1 = m.x1 + e.col - 1;
    headings.push_back({x1, x1 + VisibleLen(e.label) - 1, CmdMenu, platform::KeyF10, CmdPoint});
  }
  cmds_.SetBarZones(m.y1, std::move(headings));
  out_.SetWin(saved);
}

void Menus::NewMenu(MenuId menu) {
  errors_.IntErr(OpenDepth() < kMaxOpen, "NewMenu: Failed");
  open_.push_back(menu);
  reopen_ = false;
  const Menu& m = MenuOf(menu);
  // A bar opens no window, as ShowBar has already drawn it; only its selection is lit. sel is kept
  // from the last time, so a menu reopens at the same entry.
  if (open_.size() == 1 && m.y1 == m.y2) {
    SetWindowTo(menu);
    if (m.n_entries > 0) DrawEntry(menu, m.sel, true);
    bar_mode_ = true;
    return;
  }
  if (open_.size() == 1) bar_mode_ = false;
  windows_.OpenBox(m.x1, m.y1, m.x2, m.y2, Role::MenuText, kSingleFrame, Role::MenuText, "$",
                   Role::MenuText);
  for (int i = 0; i < m.n_heads; ++i) DrawHeading(m.heads[i], m.head_rows[i]);
  for (int i = 1; i <= m.n_entries; ++i) DrawEntry(menu, i, i == m.sel);
}

void Menus::LeaveMenu() {
  errors_.IntErr(!open_.empty(), "LeaveMenu: Stack");
  const MenuId menu = open_.back();
  // IsBar looks at open_, so this test has to come before the pop.
  if (IsBar(menu)) {
    RedrawDirty(menu);
    const Menu& m = MenuOf(menu);
    if (m.n_entries > 0) DrawEntry(menu, m.sel, false);
  } else {
    windows_.OldWnd();
  }
  open_.pop_back();
  if (!open_.empty()) {
    SetWindowTo(open_.back());
    // Marks changed while the submenu covered this menu show now. The bar waits for its own
    // LeaveMenu.
    if (!IsBar(open_.back())) RedrawDirty(open_.back());
  }
}

void Menus::CloseMenus() {
  const WinState saved = out_.GetWin();
  while (!open_.empty()) LeaveMenu();
  // LeaveMenu changes the current window at each step.
  out_.SetWin(saved);
}

// Works on the innermost menu. position must lie in 1 to n_entries; it is not checked.
void Menus::SelEntry(int position) {
  const MenuId menu = Innermost();
  Menu& m = MenuOf(menu);
  if (m.n_entries == 0) return;
  DrawEntry(menu, m.sel, false);
  m.sel = static_cast<std::uint8_t>(position);
  DrawEntry(menu, m.sel, true);
}

void Menus::Activate(MenuId menu) {
  const Menu& m = MenuOf(menu);
  if (m.n_entries == 0) return;
  const EntryId entry = m.entries[m.sel - 1];
  if (EntryOf(entry).submenu != MenuId::None) {
    NewMenu(EntryOf(entry).submenu);
  } else {
    // CmdChoice is what ends RunMenu's loop, with the menus still open.
    cmds_.SetCurCmd(CmdChoice);
    choice_menu_ = menu;
    choice_entry_ = entry;
  }
}

void Menus::RunMenu(MenuId menu, CmdSet exit) {
  reopen_ = false;
  const WinState saved = out_.GetWin();
  const CmdState state(cmds_);
  cmds_.ShowCmds({CmdReturn, CmdCancel});
  cmds_.SetCmds(GlobalCmds | exit |
                CmdSet{CmdChar, CmdReturn, CmdCancel, CmdMenu, CmdLeft, CmdRight, CmdUp, CmdDown,
                       CmdHome, CmdEnd, CmdPgUp, CmdPgDn, CmdPoint});
  cmds_.AddHelpKeys(CmdPoint, "Click", "Choose an entry or a heading");
  cmds_.AddHelpKeys(CmdPoint, "Click beside", "Close the menus");
  // After a choice the menus are still open and the run goes on in them, ignoring menu; changes
  // the caller made meanwhile are drawn first.
  if (!open_.empty()) {
    RedrawDirty(Innermost());
  } else {
    NewMenu(menu);
  }
  for (;;) {
    cmds_.WaitCmd();
    const Cmd cmd = cmds_.CurCmd();
    // Read again each round, since the last command may have opened or closed a menu.
    const MenuId m = Innermost();
    Menu& mm = MenuOf(m);
    const int n = mm.n_entries;
    switch (cmd) {
      case CmdChar: {
        const char c = static_cast<char>(std::toupper(cmds_.CurKey() & 0xFF));
        for (int i = 1; i <= n; ++i) {
          if (EntryOf(mm.entries[i - 1]).hot == c) {
            SelEntry(i);
            Activate(m);
            // Activate may have opened a submenu, and a further SelEntry would then act on that
            // one.
            break;
          }
        }
        break;
      }
      case CmdReturn:
        Activate(m);
        break;
      case CmdCancel:
        LeaveMenu();
        break;
      case CmdMenu:
        while (OpenDepth() > 1) LeaveMenu();
        break;
      case CmdPoint:
        cmds_.PointTaken();
        PointAt(cmds_.Mouse().x, cmds_.Mouse().y);
        break;
      case CmdHome:
      case CmdPgUp:
        if (n > 0) SelEntry(1);
        break;
      case CmdEnd:
      case CmdPgDn:
        if (n > 0) SelEntry(n);
        break;
      case CmdDown:
        if (IsBar(m)) {
          if (n > 0 && EntryOf(mm.entries[mm.sel - 1]).submenu != MenuId::None)
            NewMenu(EntryOf(mm.entries[mm.sel - 1]).submenu);
        } else if (n > 0) {
          // Wraps round: with 4 entries, 4 % 4 + 1 is 1 and 2 % 4 + 1 is 3.
          SelEntry(mm.sel % n + 1);
        }
        break;
      case CmdUp:
        if (!IsBar(m) && n > 0) SelEntry(mm.sel == 1 ? n : mm.sel - 1);
        break;
      case CmdLeft:
      case CmdRight:
        if (!bar_mode_) break;
        // At depth 1 the command moves along the bar; deeper than 2, in a cascade, it does
        // nothing.
        if (OpenDepth() == 1) {
          if (n == 0) break;
          SelEntry(cmd == CmdLeft ? (mm.sel == 1 ? n : mm.sel - 1) : mm.sel % n + 1);
          const MenuId sub = EntryOf(mm.entries[mm.sel - 1]).submenu;
          // NewMenu clears reopen_. If the neighbour has no pull-down the flag stays set, so the
          // next step along the bar opens one again.
          if (reopen_ && sub != MenuId::None) NewMenu(sub);
        } else if (OpenDepth() == 2) {
          // Back to the bar, and the same command moves along it and opens the neighbour.
          LeaveMenu();
          reopen_ = true;
          cmds_.PutCmd();
        }
        break;
      default:
        break;
    }
    // Read afresh because Activate may have replaced the command. A member of exit that has a case
    // above runs it before ending the loop.
    const Cmd now = cmds_.CurCmd();
    if (open_.empty() || now == CmdChoice || exit.Has(now)) break;
  }
  // Esc or a press beside the menus would otherwise leave its own command behind.
  if (open_.empty()) cmds_.SetCurCmd(CmdNone);
  out_.SetWin(saved);
}

int Menus::EntryAtCell(MenuId menu, int x, int y) const {
  const Menu& m = menus_[Ix(menu)];
  for (int i = 1; i <= m.n_entries; ++i) {
    const Entry& e = entries_[Ix(m.entries[i - 1])];
    // On a bar only the label's cells count; in a pull-down the whole row inside the frame does.
    if (m.y1 == m.y2) {
      const int x1 = m.x1 + e.col - 1;
      if (y == m.y1 && x >= x1 && x < x1 + VisibleLen(e.label)) return i;
    } else if (y == m.y1 + e.row - 1 && x > m.x1 && x < m.x2) {
      return i;
    }
  }
  return 0;
}

// The innermost open menu under the press takes it.
void Menus::PointAt(int x, int y) {
  // Goes from the innermost outward, as a later menu may lie over an earlier one.
  for (int i = OpenDepth() - 1; i >= 0; --i) {
    const MenuId menu = open_[static_cast<std::size_t>(i)];
    const Menu& m = MenuOf(menu);
    if (x < m.x1 || x > m.x2 || y < m.y1 || y > m.y2) continue;
    const int position = EntryAtCell(menu, x, y);
    // A press on a frame, heading or gap changes nothing and leaves the menus open.
    if (position == 0) return;
    while (OpenDepth() > i + 1) LeaveMenu();
    // The menus above had to close first, because SelEntry works on the innermost.
    SelEntry(position);
    Activate(menu);
    return;
  }
  while (!open_.empty()) LeaveMenu();
}

// Only queues the commands; the menu opens once RunMenu reads them. The first bar entry with this
// hot key is taken, so no earlier one may share it.
void Menus::OpenMenuAt(EntryId entry) {
  // Last in, first out: the menu command arrives first and its bar then gets the hot key.
  cmds_.SimCmd(CmdChar,
               static_cast<platform::KeyCode>(static_cast<unsigned char>(EntryOf(entry).hot)));
  cmds_.SimCmd(CmdMenu, 0);
}

void Menus::PromptLine(std::string_view text) {
  Prompt(text, nullptr);
}

void Menus::PromptName(std::string_view text, std::string_view name) {
  Prompt(text, &name);
}

void Menus::Prompt(std::string_view text, const std::string_view* name) {
  // Must come before the drawing: leaving the bar redraws its selected entry, which would land on
  // the prompt.
  CloseMenus();
  // The prompt takes the bar's row until the bar is shown again.
  cmds_.SetBarZones(1, {});
  const WinState saved = out_.GetWin();
  out_.Window(1, 1, platform::kScreenCols, 1);
  out_.SetCol(Role::Prompt);
  out_.Out(' ');
  for (char c : FixText(text, 50)) {
    // Without a name, as from PromptLine, a '%' is written as it stands.
    if (c == '%' && name != nullptr) {
      WrName(out_, *name, 0, Role::Prompt, Role::Prompt);
    } else {
      out_.Out(static_cast<std::uint8_t>(c));
    }
  }
  out_.ClrEol();
  out_.SetWin(saved);
}

}  // namespace kav::tui
