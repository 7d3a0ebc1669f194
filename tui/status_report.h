// The status report: the knowledge base's file and whether it is saved, its size against the
// limits of the data model, the memory and object-store figures, the start directory and the
// free disk space, in a box over the screen. It is what F4 does everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/knowledge_base.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "tui/guards.h"
#include "tui/tui.h"

namespace kav::tui {

// Where the report's figures come from. The file name and whether it was chosen are read
// each time the report is drawn: F2 inside it may change both.
struct StatusSources {
  model::KnowledgeBase& kb;      // the model and its object store
  const platform::Arena& arena;  // free memory and the largest free block now
  std::int64_t heap_size;        // free memory at start-up, before the tables were allocated
  std::string_view start_dir;    // the directory current at start
  const std::string& file_name;  // the current file name
  const bool& name_chosen;       // false while the knowledge base is in creation
};

// The figures of one drawing of the report.
struct StatusFigures {
  std::string file_name;
  bool in_creation = false, modified = false;
  // The rows of the size table: used and maximum.
  struct Row {
    std::string_view label;
    long used, max;
  };
  std::vector<Row> rows;
  std::int64_t heap = 0, free = 0, contiguous = 0;
  int objects = 0, accessed = 0;
  std::int64_t total_size = 0, in_memory = 0, on_disk = 0;
  bool swap_file = false;
  std::string start_dir;
  std::int64_t disk_free = 0;
};

StatusFigures GatherStatus(const StatusSources& src);

// The report's box and commands while it is open; closing gives back the screen and the
// commands it found. During the stop after an internal or fatal error the window and command
// stacks are not used (they may be full): the screen and the commands are kept here instead.
class StatusBox {
 public:
  StatusBox(Tui& ui, const StatusSources& src);
  ~StatusBox();
  StatusBox(const StatusBox&) = delete;
  StatusBox& operator=(const StatusBox&) = delete;

  // Draws the contents with the figures of now.
  void Draw();

 private:
  struct Kept {
    std::vector<platform::Cell> cells;
    std::vector<Role> roles;
    WinState win;
    CmdSet enabled, shown;
  };

  Tui& ui_;
  const StatusSources& src_;
  std::optional<Kept> kept_;
  std::optional<CmdState> state_;
  std::optional<OpenWindow> window_;
};

// Shows the report until Esc, '\' or Ctrl-\ (which is then handed on to the caller); F2
// saves and the figures are drawn again; F4 does nothing inside it.
void StatusReport(Tui& ui, const StatusSources& src);

}  // namespace kav::tui
