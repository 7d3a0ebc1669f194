// Menus: a horizontal bar on row 1, pull-downs under its entries and cascades beside
// pull-down entries. Entries and headings are created once at start and shared by the
// screens; each screen builds its menus from them when it is entered. Running a menu turns
// the user's choice into command 1 with the chosen menu and entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "tui/commands.h"
#include "tui/screen_output.h"
#include "tui/windows.h"

namespace kav::tui {

class Menus {
 public:
  static constexpr int kMaxEntries = 150;
  static constexpr int kMaxHeadings = 20;
  static constexpr int kMaxMenus = 20;
  static constexpr int kMaxOpen = 5;
  static constexpr int kMenuEntries = 10;
  static constexpr int kMenuHeadings = 3;

  struct Entry {
    char hot = ' ';
    std::string label;     // 20 characters at most
    std::string shortcut;  // 10 characters at most
    bool show_shortcut = false;
    bool marked = false;
    std::uint8_t submenu = 0;
    bool dirty = false;
    std::int16_t col = 0, row = 0;
  };
  struct Heading {
    std::string caption;
    std::int16_t col = 0, row = 0;  // column 0: centred
  };
  struct Menu {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint8_t n_entries = 0, sel = 1;
    std::array<std::uint8_t, kMenuEntries> entries{};
    std::uint8_t n_heads = 0;
    std::array<std::uint8_t, kMenuHeadings> heads{};
  };

  Menus(ScreenOutput& out, WindowStack& windows, CommandQueue& cmds, app::Errors& errors);

  // Building: entries and headings at start, menus on each screen entry.
  void InitMenus();
  int CreEntry(char hot, std::string_view label, std::string_view shortcut = {});
  int CreHeading(std::string_view caption, int column);
  void BeginMenus(int x);
  int CreMenu();
  void PlaceMenu(int menu, int x1, int y1, int x2);
  void AddMainMenu(int bar, int entry, int submenu, int width, int gap);
  void AddMenu(int menu, int entry, int submenu, int width, bool show_shortcut);
  void AddHead(int menu, int heading);
  void MoveMenu(int menu, int dx, int dy);
  void MarkEntry(int entry, bool flag);
  void MarkRadio(int menu, int entry);
  void SetShortcut(int entry, std::string_view text);
  void SetShortcutNum(int entry, long number);

  // Running.
  void ShowBar(int menu);
  void RedrawBar() { ShowBar(1); }
  void NewMenu(int menu);
  void LeaveMenu();
  void CloseMenus();
  void SelEntry(int position);
  // Leaves CurCmd 1 (a choice; the menus stay open), a member of exit (the menus stay open)
  // or 0 (the user left with Esc; all are closed).
  void RunMenu(int menu, CmdSet exit);
  void OpenMenuAt(int entry);
  void PromptLine(std::string_view text);
  // As PromptLine, with the name in place of each '%'.
  void PromptName(std::string_view text, std::string_view name);

  int ChoiceMenu() const { return choice_menu_; }
  int ChoiceEntry() const { return choice_entry_; }
  int OpenDepth() const { return static_cast<int>(open_.size()); }
  int Innermost() const { return open_.empty() ? 0 : open_.back(); }
  bool BarMode() const { return bar_mode_; }

  const Entry& EntryAt(int entry) const { return entries_[entry]; }
  const Heading& HeadingAt(int heading) const { return headings_[heading]; }
  const Menu& MenuAt(int menu) const { return menus_[menu]; }
  int EntryCount() const { return static_cast<int>(entries_.size()) - 1; }
  int HeadingCount() const { return static_cast<int>(headings_.size()) - 1; }
  int MenuCount() const { return static_cast<int>(menus_.size()) - 1; }
  // The two empty headings created first at start: the default top line of a pull-down and
  // a plain separator.
  int TopLine() const { return 1; }
  int Separator() const { return 2; }

 private:
  void DrawEntry(int menu, int position, bool selected);
  void DrawHeading(int menu, int heading);
  void RedrawDirty(int menu);
  void Activate(int menu);
  bool IsBar(int menu) const { return bar_mode_ && open_.size() == 1 && open_[0] == menu; }
  void SetWindowTo(int menu);
  void Prompt(std::string_view text, const std::string_view* name);

  ScreenOutput& out_;
  WindowStack& windows_;
  CommandQueue& cmds_;
  app::Errors& errors_;
  std::vector<Entry> entries_;     // index 0 unused
  std::vector<Heading> headings_;  // index 0 unused
  std::vector<Menu> menus_;        // index 0 unused
  std::vector<int> open_;
  bool bar_mode_ = false;
  bool reopen_ = false;
  int bar_next_ = 3;
  int choice_menu_ = 0, choice_entry_ = 0;
};

}  // namespace kav::tui
