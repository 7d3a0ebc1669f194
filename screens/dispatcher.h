// The screen dispatcher: one screen at a time runs its own command loop and names the next
// screen when it ends. Entering a screen from its parent is a fresh entry; coming back to it
// from a child finds its window still open, so it only refreshes what the child may have
// changed.
#pragma once

#include <array>
#include <string_view>

#include "screens/screen_id.h"
#include "screens/session.h"

namespace kav::screens {

class Screen {
 public:
  virtual ~Screen() = default;
  // Runs until the session's next screen is set.
  virtual void Run(bool fresh) = 0;
};

class Dispatcher {
 public:
  explicit Dispatcher(Session& session) : session_(session) {}

  void Register(ScreenId id, Screen& screen) { screens_[Index(id)] = &screen; }

  // Runs screens from the main screen until one names Leave (or None).
  void RunScreens();

  // The parent of a screen and the level text shown at the right end of its title line.
  static ScreenId Parent(ScreenId id);
  static std::string_view LevelText(ScreenId id);

 private:
  static int Index(ScreenId id) { return static_cast<int>(id); }
  // Sets the level text; true for a fresh entry.
  bool EnterScreen(ScreenId id);

  Session& session_;
  std::array<Screen*, kScreenCount + 1> screens_{};
};

}  // namespace kav::screens
