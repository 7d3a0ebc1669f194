// Menus: a horizontal bar on row 1, pull-downs under its entries and cascades beside
// pull-down entries. The entries and headings several screens share are created once at
// start; each screen creates its own when it builds its menus on entry and gives them back
// when it leaves (FreeEntries), so the table holds the shared block and one screen's entries
// at a time. Running a menu turns the user's choice into command 1 with the chosen menu and
// entry.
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

// Entries, headings and menus are numbered from 1; 0 is none. Distinct types, so that one is
// never passed for another.
enum class EntryId : std::uint8_t { None = 0 };
enum class HeadingId : std::uint8_t { None = 0 };
enum class MenuId : std::uint8_t { None = 0 };

// An entry label whose shortcut text ('%') starts at inner column col of its pull-down.
std::string PadLabel(std::string_view text, int col);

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
    MenuId submenu = MenuId::None;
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
    std::array<EntryId, kMenuEntries> entries{};
    std::uint8_t n_heads = 0;
    std::array<HeadingId, kMenuHeadings> heads{};
    // Each heading's row in this menu: one heading (a plain separator) may serve several
    // menus of a screen, each at its own row.
    std::array<std::int16_t, kMenuHeadings> head_rows{};
  };

  Menus(ScreenOutput& out, WindowStack& windows, CommandQueue& cmds, app::Errors& errors);

  // How many entries and headings there are: what FreeEntries gives back down to.
  struct Mark {
    int entries = 0, headings = 0;
  };

  // Building: entries and headings, menus on each screen entry. InitMenus forgets
  // everything and makes the two default headings.
  void InitMenus();
  EntryId CreEntry(char hot, std::string_view label, std::string_view shortcut = {});
  HeadingId CreHeading(std::string_view caption, int column);
  Mark EntryMark() const { return {EntryCount(), HeadingCount()}; }
  // Gives back the entries and headings made after mark; the menus, which may hold them, are
  // forgotten too. Ids made after mark are stale from now on.
  void FreeEntries(Mark mark);
  // Counts InitMenus and FreeEntries: entries made at an earlier count may be stale.
  int Frees() const { return frees_; }
  void BeginMenus(int x);
  MenuId CreMenu();
  void PlaceMenu(MenuId menu, int x1, int y1, int x2);
  void AddMainMenu(MenuId bar, EntryId entry, MenuId submenu, int width, int gap);
  void AddMenu(MenuId menu, EntryId entry, MenuId submenu, int width, bool show_shortcut);
  void AddHead(MenuId menu, HeadingId heading);
  void MoveMenu(MenuId menu, int dx, int dy);
  void MarkEntry(EntryId entry, bool flag);
  void MarkRadio(MenuId menu, EntryId entry);
  void SetShortcut(EntryId entry, std::string_view text);
  void SetShortcutNum(EntryId entry, long number);

  // Running.
  void ShowBar(MenuId menu);
  void RedrawBar() { ShowBar(MenuId{1}); }
  void NewMenu(MenuId menu);
  void LeaveMenu();
  void CloseMenus();
  void SelEntry(int position);
  // Leaves CurCmd 1 (a choice; the menus stay open), a member of exit (the menus stay open)
  // or 0 (the user left with Esc; all are closed). The mouse works as the keys do: a press on
  // an entry of an open menu chooses it as moving to it and Enter would (the menus opened from
  // it closing first), one on another heading of the bar opens that pull-down, and one on no
  // open menu closes them all. While the bar is shown, a press on a heading gives F10's
  // command, the screen opens its menus, and they open at that heading.
  void RunMenu(MenuId menu, CmdSet exit);
  // The position of the entry of an open menu at screen cell (x, y), 0 when the cell shows
  // none (a frame, a heading, a gap of the bar).
  int EntryAtCell(MenuId menu, int x, int y) const;
  void OpenMenuAt(EntryId entry);
  void PromptLine(std::string_view text);
  // As PromptLine, with the name in place of each '%'.
  void PromptName(std::string_view text, std::string_view name);

  const app::Errors& Err() const { return errors_; }
  MenuId ChoiceMenu() const { return choice_menu_; }
  EntryId ChoiceEntry() const { return choice_entry_; }
  int OpenDepth() const { return static_cast<int>(open_.size()); }
  MenuId Innermost() const { return open_.empty() ? MenuId::None : open_.back(); }
  bool BarMode() const { return bar_mode_; }

  const Entry& EntryAt(EntryId entry) const { return entries_[Ix(entry)]; }
  const Heading& HeadingAt(HeadingId heading) const { return headings_[Ix(heading)]; }
  const Menu& MenuAt(MenuId menu) const { return menus_[Ix(menu)]; }
  int EntryCount() const { return static_cast<int>(entries_.size()) - 1; }
  int HeadingCount() const { return static_cast<int>(headings_.size()) - 1; }
  int MenuCount() const { return static_cast<int>(menus_.size()) - 1; }
  // The two empty headings made by InitMenus: the default top line of a pull-down and a
  // plain separator.
  HeadingId TopLine() const { return top_line_; }
  HeadingId Separator() const { return separator_; }

 private:
  template <typename Id>
  static int Ix(Id id) {
    return static_cast<int>(id);
  }
  Entry& EntryOf(EntryId e) { return entries_[Ix(e)]; }
  Menu& MenuOf(MenuId m) { return menus_[Ix(m)]; }
  void DrawEntry(MenuId menu, int position, bool selected);
  void DrawHeading(HeadingId heading, int row);
  void RedrawDirty(MenuId menu);
  void Activate(MenuId menu);
  bool IsBar(MenuId menu) const { return bar_mode_ && open_.size() == 1 && open_[0] == menu; }
  void SetWindowTo(MenuId menu);
  void PointAt(int x, int y);
  void Prompt(std::string_view text, const std::string_view* name);

  ScreenOutput& out_;
  WindowStack& windows_;
  CommandQueue& cmds_;
  app::Errors& errors_;
  std::vector<Entry> entries_;     // index 0 unused
  std::vector<Heading> headings_;  // index 0 unused
  std::vector<Menu> menus_;        // index 0 unused
  std::vector<MenuId> open_;
  bool bar_mode_ = false;
  bool reopen_ = false;
  int frees_ = 0;
  int bar_next_ = 3;
  MenuId choice_menu_ = MenuId::None;
  EntryId choice_entry_ = EntryId::None;
  HeadingId top_line_ = HeadingId::None, separator_ = HeadingId::None;
};

}  // namespace kav::tui
