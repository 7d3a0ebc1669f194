// Building, drawing and running menus.
#include "tui/menus.h"

#include <cctype>
#include <cstdio>

#include "tui/box_chars.h"
#include "tui/drawing.h"
#include "tui/text_out.h"

namespace kav::tui {

namespace {
constexpr int kMenuText = 10, kMenuHot = 11, kMenuSelected = 12, kPrompt = 16;
constexpr std::uint8_t kRadioMark = 16, kCheckMark = 251;
}  // namespace

Menus::Menus(ScreenOutput& out, WindowStack& windows, CommandQueue& cmds, app::Errors& errors)
    : out_(out), windows_(windows), cmds_(cmds), errors_(errors) {
  InitMenus();
}

void Menus::InitMenus() {
  entries_.assign(1, Entry{});
  headings_.assign(1, Heading{});
  menus_.assign(1, Menu{});
  open_.clear();
  bar_mode_ = reopen_ = false;
}

int Menus::CreEntry(char hot, std::string_view label, std::string_view shortcut) {
  errors_.IntErr(EntryCount() < kMaxEntries, "CreEntry: Failed");
  Entry e;
  e.hot = static_cast<char>(std::toupper(static_cast<unsigned char>(hot)));
  e.label = std::string(label.substr(0, 20));
  e.shortcut = shortcut.empty() ? std::string(10, ' ') : std::string(shortcut.substr(0, 10));
  entries_.push_back(std::move(e));
  return EntryCount();
}

int Menus::CreHeading(std::string_view caption, int column) {
  errors_.IntErr(HeadingCount() < kMaxHeadings, "CreHeading: Failed");
  headings_.push_back({std::string(caption.substr(0, 20)), static_cast<std::int16_t>(column), 0});
  return HeadingCount();
}

void Menus::BeginMenus(int x) {
  menus_.assign(1, Menu{});
  open_.clear();
  bar_mode_ = reopen_ = false;
  bar_next_ = x;
}

int Menus::CreMenu() {
  errors_.IntErr(MenuCount() < kMaxMenus, "CreMenu: Failed");
  menus_.push_back(Menu{});
  return MenuCount();
}

void Menus::PlaceMenu(int menu, int x1, int y1, int x2) {
  Menu& m = menus_[menu];
  m.x1 = static_cast<std::int16_t>(x1);
  m.y1 = m.y2 = static_cast<std::int16_t>(y1);
  m.x2 = static_cast<std::int16_t>(x2);
  m.n_entries = m.n_heads = 0;
  m.sel = 1;
}

void Menus::AddMainMenu(int bar, int entry, int submenu, int width, int gap) {
  Menu& b = menus_[bar];
  errors_.IntErr(b.n_entries < kMenuEntries, "AddMainMenu: Failed");
  Entry& e = entries_[entry];
  b.entries[b.n_entries++] = static_cast<std::uint8_t>(entry);
  e.col = static_cast<std::int16_t>(bar_next_);
  e.row = 1;
  e.show_shortcut = false;
  e.submenu = static_cast<std::uint8_t>(submenu);
  const int len = VisibleLen(e.label);
  if (submenu > 0) {
    // The pull-down is centred under the entry and kept on the screen.
    const int frame = width + 2;
    const int centre = e.col + len / 2;
    int left = centre - frame / 2 + b.x1 - 1;
    if (left < 3) left = 2;
    if (left + frame > platform::kScreenCols) left = platform::kScreenCols - frame;
    PlaceMenu(submenu, left, b.y1 + 1, left + width + 1);
  }
  bar_next_ += len + gap;
}

void Menus::AddMenu(int menu, int entry, int submenu, int width, bool show_shortcut) {
  Menu& m = menus_[menu];
  errors_.IntErr(m.n_entries < kMenuEntries, "AddMenu: Failed");
  if (m.n_entries == 0 && m.n_heads == 0) AddHead(menu, TopLine());
  Entry& e = entries_[entry];
  m.entries[m.n_entries++] = static_cast<std::uint8_t>(entry);
  e.col = 2;
  e.row = static_cast<std::int16_t>(m.n_heads + m.n_entries);
  e.show_shortcut = show_shortcut;
  e.submenu = static_cast<std::uint8_t>(submenu);
  ++m.y2;
  if (submenu > 0) {
    int left = m.x1 + 1;
    if (left + width + 2 > platform::kScreenCols) left = platform::kScreenCols - (width + 2);
    PlaceMenu(submenu, left, m.y1 + e.row, left + width + 1);
  }
}

void Menus::AddHead(int menu, int heading) {
  Menu& m = menus_[menu];
  errors_.IntErr(m.n_heads < kMenuHeadings, "AddHead: Failed");
  m.heads[m.n_heads++] = static_cast<std::uint8_t>(heading);
  headings_[heading].row = static_cast<std::int16_t>(m.n_heads + m.n_entries);
  ++m.y2;
}

void Menus::MoveMenu(int menu, int dx, int dy) {
  Menu& m = menus_[menu];
  m.x1 = static_cast<std::int16_t>(m.x1 + dx);
  m.x2 = static_cast<std::int16_t>(m.x2 + dx);
  m.y1 = static_cast<std::int16_t>(m.y1 + dy);
  m.y2 = static_cast<std::int16_t>(m.y2 + dy);
}

void Menus::MarkEntry(int entry, bool flag) {
  Entry& e = entries_[entry];
  if (e.marked != flag) e.dirty = true;
  e.marked = flag;
}

void Menus::MarkRadio(int menu, int entry) {
  const Menu& m = menus_[menu];
  for (int i = 0; i < m.n_entries; ++i) MarkEntry(m.entries[i], m.entries[i] == entry);
}

void Menus::SetShortcut(int entry, std::string_view text) {
  Entry& e = entries_[entry];
  const std::string t(text.substr(0, 10));
  if (e.shortcut != t) e.dirty = true;
  e.shortcut = t;
}

void Menus::SetShortcutNum(int entry, long number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10ld", number);
  SetShortcut(entry, buf);
}

void Menus::SetWindowTo(int menu) {
  const Menu& m = menus_[menu];
  out_.Scr().Window(m.x1, m.y1, m.x2, m.y2);
}

void Menus::DrawEntry(int menu, int position, bool selected) {
  const Menu& m = menus_[menu];
  Entry& e = entries_[m.entries[position - 1]];
  const WinState saved = out_.GetWin();
  SetWindowTo(menu);
  platform::Screen& s = out_.Scr();
  s.GotoXY(e.col, e.row);
  // Nothing is written on or past the menu's right corner (the frame of a pull-down).
  const int limit = m.x2 - m.x1 + 1;
  int col = e.col;
  bool hot = true;
  auto colour = [&] { out_.SetCol(selected ? kMenuSelected : hot ? kMenuHot : kMenuText); };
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
        if (!selected) out_.SetCol(kMenuHot);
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

void Menus::DrawHeading(int menu, int heading) {
  const Heading& h = headings_[heading];
  const int width = out_.Scr().WinX2() - out_.Scr().WinX1() + 1;
  const int up = h.row == 1 ? 0 : 1;
  platform::Screen& s = out_.Scr();
  out_.SetCol(kMenuText);
  s.GotoXY(1, h.row);
  out_.Out(BoxChr(up, 0, 1, 1));
  DrawLine(out_, s.WinX1() + 1, s.WinY1() + h.row - 1, s.WinX1() + width - 2, kRightward, 1);
  s.GotoXY(width, h.row);
  out_.Out(BoxChr(up, 1, 1, 0));
  if (h.col == 0) {
    WrHot(out_, 1, width, h.row, h.caption, kMenuText, kMenuHot);
  } else {
    s.GotoXY(h.col, h.row);
    WrFix(out_, h.caption, 20);
  }
  (void)menu;
}

void Menus::RedrawDirty(int menu) {
  const Menu& m = menus_[menu];
  for (int i = 1; i <= m.n_entries; ++i)
    if (entries_[m.entries[i - 1]].dirty) DrawEntry(menu, i, i == m.sel);
}

void Menus::ShowBar(int menu) {
  const WinState saved = out_.GetWin();
  SetWindowTo(menu);
  out_.SetCol(kMenuText);
  out_.Scr().ClrScr();
  const Menu& m = menus_[menu];
  for (int i = 1; i <= m.n_entries; ++i) DrawEntry(menu, i, false);
  out_.SetWin(saved);
}

void Menus::NewMenu(int menu) {
  errors_.IntErr(OpenDepth() < kMaxOpen, "NewMenu: Failed");
  open_.push_back(menu);
  reopen_ = false;
  const Menu& m = menus_[menu];
  if (open_.size() == 1 && m.y1 == m.y2) {
    SetWindowTo(menu);
    if (m.n_entries > 0) DrawEntry(menu, m.sel, true);
    bar_mode_ = true;
    return;
  }
  if (open_.size() == 1) bar_mode_ = false;
  windows_.OpenBox(m.x1, m.y1, m.x2, m.y2, kMenuText, kSingleFrame, kMenuText, "$", kMenuText);
  for (int i = 0; i < m.n_heads; ++i) DrawHeading(menu, m.heads[i]);
  for (int i = 1; i <= m.n_entries; ++i) DrawEntry(menu, i, i == m.sel);
}

void Menus::LeaveMenu() {
  errors_.IntErr(!open_.empty(), "LeaveMenu: Stack");
  const int menu = open_.back();
  if (IsBar(menu)) {
    RedrawDirty(menu);
    const Menu& m = menus_[menu];
    if (m.n_entries > 0) DrawEntry(menu, m.sel, false);
  } else {
    windows_.OldWnd();
  }
  open_.pop_back();
  if (!open_.empty()) {
    SetWindowTo(open_.back());
    if (!IsBar(open_.back())) RedrawDirty(open_.back());
  }
}

void Menus::CloseMenus() {
  const WinState saved = out_.GetWin();
  while (!open_.empty()) LeaveMenu();
  out_.SetWin(saved);
}

void Menus::SelEntry(int position) {
  const int menu = Innermost();
  Menu& m = menus_[menu];
  if (m.n_entries == 0) return;
  DrawEntry(menu, m.sel, false);
  m.sel = static_cast<std::uint8_t>(position);
  DrawEntry(menu, m.sel, true);
}

void Menus::Activate(int menu) {
  const Menu& m = menus_[menu];
  if (m.n_entries == 0) return;
  const int entry = m.entries[m.sel - 1];
  if (entries_[entry].submenu > 0) {
    NewMenu(entries_[entry].submenu);
  } else {
    cmds_.SetCurCmd(CmdChoice);
    choice_menu_ = menu;
    choice_entry_ = entry;
  }
}

void Menus::RunMenu(int menu, CmdSet exit) {
  reopen_ = false;
  const WinState saved = out_.GetWin();
  cmds_.NewCmd();
  cmds_.ShowCmds({CmdReturn, CmdCancel});
  cmds_.SetCmds(GlobalCmds | exit |
                CmdSet{CmdChar, CmdReturn, CmdCancel, CmdMenu, CmdLeft, CmdRight, CmdUp, CmdDown,
                       CmdHome, CmdEnd, CmdPgUp, CmdPgDn});
  if (!open_.empty()) {
    RedrawDirty(Innermost());
  } else {
    NewMenu(menu);
  }
  for (;;) {
    cmds_.WaitCmd();
    const Cmd cmd = cmds_.CurCmd();
    const int m = Innermost();
    Menu& mm = menus_[m];
    const int n = mm.n_entries;
    switch (cmd) {
      case CmdChar: {
        const char c = static_cast<char>(std::toupper(cmds_.CurKey() & 0xFF));
        for (int i = 1; i <= n; ++i) {
          if (entries_[mm.entries[i - 1]].hot == c) {
            SelEntry(i);
            Activate(m);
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
          if (n > 0 && entries_[mm.entries[mm.sel - 1]].submenu > 0)
            NewMenu(entries_[mm.entries[mm.sel - 1]].submenu);
        } else if (n > 0) {
          SelEntry(mm.sel % n + 1);
        }
        break;
      case CmdUp:
        if (!IsBar(m) && n > 0) SelEntry(mm.sel == 1 ? n : mm.sel - 1);
        break;
      case CmdLeft:
      case CmdRight:
        if (!bar_mode_) break;
        if (OpenDepth() == 1) {
          if (n == 0) break;
          SelEntry(cmd == CmdLeft ? (mm.sel == 1 ? n : mm.sel - 1) : mm.sel % n + 1);
          const int sub = entries_[mm.entries[mm.sel - 1]].submenu;
          if (reopen_ && sub > 0) NewMenu(sub);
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
    const Cmd now = cmds_.CurCmd();
    if (open_.empty() || now == CmdChoice || exit.Has(now)) break;
  }
  if (open_.empty()) cmds_.SetCurCmd(CmdNone);
  out_.SetWin(saved);
  cmds_.OldCmd();
}

void Menus::OpenMenuAt(int entry) {
  // Last in, first out: the menu command arrives first and its bar then gets the hot key.
  cmds_.SimCmd(CmdChar,
               static_cast<platform::KeyCode>(static_cast<unsigned char>(entries_[entry].hot)));
  cmds_.SimCmd(CmdMenu, 0);
}

void Menus::PromptLine(std::string_view text) {
  Prompt(text, nullptr);
}

void Menus::PromptName(std::string_view text, std::string_view name) {
  Prompt(text, &name);
}

void Menus::Prompt(std::string_view text, const std::string_view* name) {
  CloseMenus();
  const WinState saved = out_.GetWin();
  out_.Scr().Window(1, 1, platform::kScreenCols, 1);
  out_.SetCol(kPrompt);
  out_.Out(' ');
  for (char c : FixText(text, 50)) {
    if (c == '%' && name != nullptr) {
      WrName(out_, *name, 0, kPrompt, kPrompt);
    } else {
      out_.Out(static_cast<std::uint8_t>(c));
    }
  }
  out_.Scr().ClrEol();
  out_.SetWin(saved);
}

}  // namespace kav::tui
