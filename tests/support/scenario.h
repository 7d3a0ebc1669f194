// One way for screen tests to drive the program's text user interface as a person would: a
// knowledge base from a short .KIF text, keys by name, and the screen read only as it was
// last presented (what a typist sees before the next key), with the colour role of every
// cell compared by use rather than by attribute byte.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "app/limits.h"
#include "model/knowledge_base.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "store/object_store.h"
#include "tui/message_box.h"
#include "tui/roles.h"
#include "tui/screen_output.h"
#include "tui/tui.h"

namespace kav::test_support {

// The global commands, counted. A test may also act on them: look at the screen as it was
// presented in the middle of a dialog, or stand in for what the program does.
class CountingActions : public tui::GlobalActions {
 public:
  void SaveKB() override {
    ++saves;
    if (on_save) on_save();
  }
  void StatusReport() override {
    ++reports;
    if (on_report) on_report();
  }
  void Help() override {
    ++helps;
    if (on_help) on_help();
  }
  int saves = 0, reports = 0, helps = 0;
  std::function<void()> on_save, on_report, on_help;
};

// Keys by name, separated by blanks: "F10 Down Enter Esc Alt-X Ctrl-P Ctrl-Left PgDn Ins
// Del Home End Up Left Right Tab Shift-Tab Backspace Space", a single character as itself,
// and 'text' for each character of text. An unknown name is the test's own error.
std::vector<platform::KeyCode> KeysByName(std::string_view names);

// A mouse event by name, as the mouse gives it (a click is a press and a release):
// "Click(x,y)", "DoubleClick(x,y)", "RightClick(x,y)", "Press(x,y)", "Release(x,y)",
// "Drag(x,y)", "Wheel(x,y,n)" or "Wheel(n)" (n -1 up, +1 down; mid-screen). Screen cells,
// 1-based.
std::vector<platform::MouseEvent> MouseByName(std::string_view name);

// The keys that key names with mouse events among them give (a mouse event is a key too).
std::size_t KeyCount(std::string_view names);

// The tag of the internal error that f raises, or "" when it raises none.
template <typename F>
std::string ErrTag(F&& f) {
  try {
    f();
  } catch (const app::InternalError& e) {
    return e.tag;
  }
  return "";
}

// The headless console, remembering the screen as it was shown when each key was read. With
// typeahead, the keys left wait ahead as a burst from a terminal does: KeyPressed is true.
class ScriptConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  bool KeyPressed() override { return typeahead && KeysLeft(); }
  bool typeahead = false;
  platform::KeyCode ReadKey() override {
    seen.push_back(Shown().DumpText());
    return HeadlessConsole::ReadKey();
  }
  std::vector<std::string> seen;
};

class Scenario {
 public:
  struct Options {
    std::size_t arena = platform::kDefaultArenaSize;
    bool colours = true;
  };
  Scenario() : Scenario(Options{}) {}
  explicit Scenario(Options options);
  virtual ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Loads the knowledge base from the text of an interchange file; false when it does not
  // load.
  bool LoadKif(std::string_view text);
  // Key names ("Enter", "F5", "Alt-X"), '...' code-page-437 bytes typed one by one, "..."
  // UTF-8 text as a terminal types it and mouse events ("Click(12,3)", see MouseByName).
  void Keys(std::string_view names);

  // What the screen showed when it was last presented.
  std::string Row(int y) const { return console.Shown().Row(y); }
  std::string Text() const { return console.Shown().DumpText(); }
  // The screen's text as shown when the key of that number (from 0, counting every key read
  // so far) was read; empty when no such key was read.
  std::string SeenAt(std::size_t key) const {
    return key < console.seen.size() ? console.seen[key] : std::string();
  }
  // The code-page-437 bytes of columns x1..x2 of a shown row.
  std::string Cut(int y, int x1, int x2) const;
  // The roles of columns x1..x2 of a shown row as letters: legend maps a role to its letter;
  // a cell in a role outside the legend shows '.'.
  std::string Roles(int y, int x1, int x2, const std::map<tui::Role, char>& legend) const;

  // The cells as drawn so far, presented or not: for tests of the drawing operations.
  std::string LiveRow(int y) const { return screen.Row(y); }
  std::string LiveCut(int y, int x1, int x2) const;
  std::string LiveRoles(int y, int x1, int x2, const std::map<tui::Role, char>& legend) const;

  const std::string& Dir() const { return dir_; }

  platform::Screen screen;
  ScriptConsole console;
  platform::Arena arena;
  tui::ScreenOutput out;
  std::ostringstream plain_out;
  std::istringstream plain_in;
  app::PlainDisplay plain;
  app::Errors errors;
  app::Limits limits;

 private:
  std::string dir_;

 public:
  std::unique_ptr<store::ObjectStore> store;
  std::unique_ptr<model::KnowledgeBase> kb;
  CountingActions actions;
  std::unique_ptr<tui::Tui> ui;
  std::unique_ptr<tui::BoxMessageDisplay> boxes;
};

}  // namespace kav::test_support
