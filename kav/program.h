// The program object: start-up in its fixed order, the screens, and the shutdown. It owns the
// state of every subsystem for one run and wires them together; nothing below sees it.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/errors.h"
#include "app/limits.h"
#include "model/knowledge_base.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "screens/attribute_editor.h"
#include "screens/dispatcher.h"
#include "screens/domain_editor.h"
#include "screens/function_editor.h"
#include "screens/groups_screen.h"
#include "screens/kb_file.h"
#include "screens/knowledge_base_screen.h"
#include "screens/main_screen.h"
#include "screens/options_screen.h"
#include "screens/option_values_screen.h"
#include "screens/evaluation_screen.h"
#include "screens/session.h"
#include "store/object_store.h"
#include "tui/message_box.h"
#include "tui/screen_output.h"
#include "tui/status_report.h"
#include "tui/tui.h"

namespace kav::run {

struct Wired;

// F2 and F4 wherever a command is awaited. Built before the command queue that calls it, so
// it reaches what it works on through the run's parts, all built by the first command. The
// status report also shows the memory budget and the free memory measured at start-up.
class GlobalCommands : public tui::GlobalActions {
 public:
  GlobalCommands(Wired& wired, const platform::Arena& arena, std::int64_t heap_size)
      : w_(wired), arena_(arena), heap_size_(heap_size) {}
  void SaveKB() override;
  void StatusReport() override;
  void Help() override;

 private:
  Wired& w_;
  const platform::Arena& arena_;
  std::int64_t heap_size_;
};

// Everything that exists once the command line is read and the tables are sized, built in
// start-up order: the object store with its swap file, the knowledge base, windows, commands
// and menus, the message boxes, the session and the screens.
struct Wired {
  Wired(app::Errors& errors, platform::Arena& arena, tui::ScreenOutput& out,
        const app::Limits& limits, const std::string& start_dir, const std::string& load_name);
  ~Wired();
  Wired(const Wired&) = delete;
  Wired& operator=(const Wired&) = delete;

  app::Errors& errors;
  store::ObjectStore store;
  model::KnowledgeBase kb;
  GlobalCommands globals;
  tui::Tui ui;
  tui::BoxMessageDisplay boxes;
  screens::Session session;
  screens::KbFile file;
  screens::Dispatcher dispatcher;
  screens::MainScreen main_screen;
  screens::KnowledgeBaseScreen knowledge_base_screen;
  screens::GroupsScreen groups_screen;
  screens::AttributeEditor attribute_editor;
  screens::DomainEditor domain_editor;
  screens::FunctionEditor function_editor;
  screens::OptionsScreen options_screen;
  screens::OptionValuesScreen option_values_screen;
  screens::EvaluationScreen evaluation_screen;
};

class Program {
 public:
  // What runs once start-up is complete; by default the screens.
  using MainLoop = std::function<void(Wired&)>;

  // out and in are standard output and input: start-up errors and messages shown before the
  // screen is open go there.
  Program(platform::Console& console, platform::Arena& arena, std::ostream& out,
          std::istream& in);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // How the process ends after an internal or fatal error, once the shutdown ran.
  void SetTerminate(std::function<void(int)> terminate) { terminate_ = std::move(terminate); }
  void SetMainLoop(MainLoop loop) { main_loop_ = std::move(loop); }
  // Overrides the limits before Run sizes the tables (tests).
  void SetPlanLimits(int max_att, int max_opt) { plan_att_ = max_att; plan_opt_ = max_opt; }

  // Start-up, main loop and shutdown; the exit code.
  int Run(const std::vector<std::string>& params);
  // Windows closed, swap file erased, terminal restored. Runs once.
  void Shutdown();
  // A start-up error: reported on standard output; the exit code (1). Only before the screen
  // is open: afterwards it is the internal error "IErr: Screen open".
  int IErr(int code);

  // The knowledge base named on the command line, 80 characters, blank when none.
  const std::string& FileName() const { return file_name_; }

 private:
  void ReserveTables();
  void ReleaseTables();

  platform::Console& console_;
  platform::Arena& arena_;
  std::ostream& out_;
  platform::Screen screen_;
  app::PlainDisplay plain_;
  app::Errors errors_;
  tui::ScreenOutput output_;
  tui::DirectMessageDisplay direct_;
  std::unique_ptr<Wired> wired_;
  std::function<void(int)> terminate_;
  MainLoop main_loop_;
  int plan_att_ = 25, plan_opt_ = 10;
  app::Limits limits_;
  char switch_letter_ = ' ';
  std::string file_name_ = std::string(app::kFileNameLen, ' ');
  struct Reserved {
    void* block;
    std::size_t size;
  };
  std::vector<Reserved> tables_;
  int shutdown_step_ = 0;  // the last step of the shutdown begun
};

}  // namespace kav::run
