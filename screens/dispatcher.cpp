// The dispatcher and the screen table.
#include "screens/dispatcher.h"

namespace kav::screens {

namespace {
struct TableRow {
  ScreenId parent;
  std::string_view level;
};
// By screen number; the main screen's parent is the start (PrevScreen is 1 then), the report
// viewer's the screen it was called from.
constexpr std::array<TableRow, kScreenCount + 1> kTable = {{
    {ScreenId::None, ""},
    {ScreenId::None, ""},
    {ScreenId::Leave, " Main Screen $"},
    {ScreenId::None, " Report $"},
    {ScreenId::Main, "1$"},
    {ScreenId::KnowledgeBase, "2$"},
    {ScreenId::AttributeEditor, "3$"},
    {ScreenId::AttributeEditor, "3$"},
    {ScreenId::Main, "1$"},
    {ScreenId::KnowledgeBase, "2$"},
    {ScreenId::Options, "2$"},
    {ScreenId::Options, "2$"},
}};

struct GiveBack {
  GiveBack(tui::Menus& menus, tui::Menus::Mark mark) : menus(menus), mark(mark) {}
  GiveBack(const GiveBack&) = delete;
  GiveBack& operator=(const GiveBack&) = delete;
  ~GiveBack() { menus.FreeEntries(mark); }
  tui::Menus& menus;
  tui::Menus::Mark mark;
};
}  // namespace

ScreenId Dispatcher::Parent(ScreenId id) { return kTable[Index(id)].parent; }

std::string_view Dispatcher::LevelText(ScreenId id) { return kTable[Index(id)].level; }

bool Dispatcher::EnterScreen(ScreenId id) {
  session_.level = LevelText(id);
  return id == ScreenId::Report || session_.prev == Parent(id);
}

void Dispatcher::RunScreens() {
  // Every entry made so far is shared; each screen's own are given back when it leaves.
  tui::Menus& menus = session_.ui.menus;
  const tui::Menus::Mark shared = menus.EntryMark();
  session_.prev = ScreenId::Leave;
  session_.next = ScreenId::Main;
  while (session_.next != ScreenId::Leave && session_.next != ScreenId::None) {
    const ScreenId id = session_.next;
    Screen* screen = screens_[Index(id)];
    if (screen == nullptr) {
      // A screen not built yet: straight back to the screen that asked for it, as from a
      // child that changed nothing.
      session_.next = session_.prev;
      session_.prev = id;
      continue;
    }
    const bool fresh = EnterScreen(id);
    session_.next = ScreenId::None;
    session_.current = id;
    {
      // Given back however the screen ends, a key script running out in a test included.
      const GiveBack give_back{menus, shared};
      screen->Run(fresh);
    }
    session_.prev = id;
  }
}

}  // namespace kav::screens
