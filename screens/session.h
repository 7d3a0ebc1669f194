// What the screens share: the text user interface, the knowledge base, the error reporting,
// the current file name, the current attribute, group and option, and the screen to run
// next. A screen is given this and nothing wider.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/errors.h"
#include "model/knowledge_base.h"
#include "screens/bar_entries.h"
#include "screens/screen_id.h"
#include "tui/tui.h"

namespace kav::screens {

struct Session {
  Session(tui::Tui& ui, model::KnowledgeBase& kb, app::Errors& errors, std::string start_dir,
          std::string load_name)
      : ui(ui), kb(kb), errors(errors), bar(ui.menus), tree_view(ui.menus),
        start_dir(std::move(start_dir)),
        load_name(std::move(load_name)) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  tui::Tui& ui;
  model::KnowledgeBase& kb;
  app::Errors& errors;
  // The bar entries that several screens share; created before any screen's own.
  const BarEntries bar;
  const TreeViewEntries tree_view;

  // The directory current at start, with its trailing '/'.
  const std::string start_dir;
  // The knowledge base named on the command line (blank when none), the current file name,
  // whether the user chose it (until then it follows the knowledge base's name), and whether
  // saving keeps the previous file as a backup.
  std::string load_name;
  std::string file_name;
  bool name_chosen = false;
  bool backups = true;
  // The files this knowledge base was loaded from or saved to since it was loaded or made
  // new: saving over any other file that exists asks first.
  std::vector<std::string> own_files;
  // A load or save is under way (a box it shows may wait for keys): no second one starts.
  bool file_busy = false;

  int cur_att = 0, cur_grp = 1, cur_opt = 0;

  // Set by the running screen when it ends; the screen that ran before the current one and
  // the current level text, kept by the dispatcher.
  ScreenId next = ScreenId::None;
  ScreenId prev = ScreenId::Leave;
  ScreenId current = ScreenId::Main;
  std::string_view level;
};

}  // namespace kav::screens
