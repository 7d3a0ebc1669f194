// The program object: start-up in its fixed order, the main loop, and the shutdown. It owns
// the state of every subsystem for one run.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/errors.h"
#include "app/limits.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "store/object_store.h"
#include "tui/message_box.h"
#include "tui/screen_output.h"
#include "tui/tui.h"

namespace kav::app {

class Program {
 public:
  using MainLoop = std::function<void(Program&)>;

  // out and in are standard output and input: start-up errors and messages shown before the
  // screen is open go there.
  Program(platform::Console& console, platform::Arena& arena, std::ostream& out,
          std::istream& in);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // How the process ends after an internal or fatal error, once the shutdown ran.
  void SetTerminate(std::function<void(int)> terminate) { terminate_ = std::move(terminate); }
  // The loop that runs once start-up is complete; by default the main screen's frame with
  // its menus, until eXit.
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

  Errors& Err() { return errors_; }
  store::ObjectStore& Store() { return *store_; }
  tui::ScreenOutput& Out() { return output_; }
  // Windows, commands and menus; they exist once the object store does.
  tui::Tui& Ui() { return *tui_; }
  platform::Screen& Scr() { return screen_; }
  const Limits& Lim() const { return limits_; }
  // The knowledge base named on the command line, 80 characters, blank when none.
  const std::string& FileName() const { return file_name_; }
  // The directory current at start, with its trailing '/'.
  const std::string& StartDir() const { return start_dir_; }

 private:
  void ReserveTables();
  void ReleaseTables();

  platform::Console& console_;
  platform::Arena& arena_;
  std::ostream& out_;
  platform::Screen screen_;
  PlainDisplay plain_;
  Errors errors_;
  tui::ScreenOutput output_;
  tui::ScreenMessageDisplay boxes_;
  std::unique_ptr<store::ObjectStore> store_;
  std::unique_ptr<tui::Tui> tui_;
  std::function<void(int)> terminate_;
  MainLoop main_loop_;
  int plan_att_ = 25, plan_opt_ = 10;
  Limits limits_;
  char switch_letter_ = ' ';
  std::string file_name_ = std::string(kFileNameLen, ' ');
  std::string start_dir_;
  struct Reserved {
    void* block;
    std::size_t size;
  };
  std::vector<Reserved> tables_;
  int shutdown_step_ = 0;  // the last step of the shutdown begun
};

// The main screen's frame and menus until the screens take over; eXit leaves.
void StartScreenLoop(Program& program);

}  // namespace kav::app
