// The frame a working screen draws on a fresh entry: the whole screen as its window, its title
// with the level it stands at, and the knowledge base's name at the right of the context line.
#pragma once

#include <optional>
#include <string_view>

#include "screens/dispatcher.h"
#include "screens/screen_id.h"
#include "screens/session.h"
#include "tui/guards.h"
#include "tui/screen_frame.h"

namespace kav::screens {

// context as for tui::ScreenFrame, its third letter non-blank; the screen's id gives the level.
inline void KbScreenFrame(Session& s, std::optional<tui::OpenWindow>& window,
                          std::string_view title, std::string_view context, ScreenId id) {
  const std::string kb_name = s.kb.text.Name();
  tui::ScreenFrame(s.ui, window, title, context, 0, Dispatcher::LevelText(id),
                   {{}, {}, {}, kb_name});
}

}  // namespace kav::screens
