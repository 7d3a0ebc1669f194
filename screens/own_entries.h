// A screen's own menu entries and headings. The screen makes them when it builds its menus,
// and gives them back when it leaves: the dispatcher truncates the table to the shared block
// (the bar, tree view and Report menu entries), so the table holds one screen's entries at a
// time. What a screen shows in its entries (marks, shortcut texts) it sets again from its own
// or the knowledge base's state after building its menus.
#pragma once

#include <optional>

#include "tui/menus.h"

namespace kav::screens {

template <typename Entries>
class OwnEntries {
 public:
  // The entries, made unless they were made since the table was last truncated: a screen
  // rebuilding its menus while it runs keeps its entries and their marks.
  template <typename... Args>
  const Entries& Make(tui::Menus& menus, const Args&... args) {
    if (!entries_ || frees_ != menus.Frees()) {
      entries_.emplace(menus, args...);
      frees_ = menus.Frees();
    }
    return *entries_;
  }
  // Only once the screen has built its menus.
  const Entries& operator*() const { return entries_.value(); }
  const Entries* operator->() const { return &entries_.value(); }

 private:
  std::optional<Entries> entries_;
  int frees_ = 0;
};

}  // namespace kav::screens
