// Start-up order, table sizing, shutdown.
#include "app/program.h"

#include <ostream>

#include "tui/start_screen.h"
#include "platform/files.h"

namespace kav::app {

Program::Program(platform::Console& console, platform::Arena& arena, std::ostream& out,
                 std::istream& in)
    : console_(console),
      arena_(arena),
      out_(out),
      plain_(out, in),
      errors_(plain_),
      output_(screen_, console),
      boxes_(output_),
      main_loop_(StartScreenLoop) {
  errors_.SetScreenDisplay(&boxes_);
  errors_.SetStopPolicy({[this] { Shutdown(); },
                         [this](int code) {
                           if (terminate_) terminate_(code);
                         }});
}

Program::~Program() {
  Shutdown();
  ReleaseTables();
}

int Program::IErr(int code) {
  // Start-up errors belong to the time before the screen exists.
  errors_.IntErr(!errors_.ScreenOpen(), "IErr: Screen open");
  WriteStartupError(out_, code, switch_letter_, limits_);
  Shutdown();
  return 1;
}

void Program::ReserveTables() {
  // The fixed tables are charged to the memory budget with their record sizes, so that the
  // free-memory figures are those of the data model.
  const std::size_t sizes[] = {
      static_cast<std::size_t>(limits_.MaxAtt) * kAttRecBytes,
      static_cast<std::size_t>(limits_.MaxOpt) * kOptRecBytes,
      static_cast<std::size_t>(limits_.ObjCount) * kObjEntryBytes,
      static_cast<std::size_t>(limits_.ObjCount) * kSwapEntryBytes};
  for (std::size_t size : sizes) {
    if (size == 0) continue;
    void* block = arena_.Allocate(size);
    if (block != nullptr) tables_.push_back({block, size});
  }
}

void Program::ReleaseTables() {
  for (const Reserved& r : tables_) arena_.Free(r.block, r.size);
  tables_.clear();
}

int Program::Run(const std::vector<std::string>& params) {
  // The command line.
  start_dir_ = platform::CurrentDir();
  const CommandLine cl = ParseCommandLine(params);
  if (StartupError e = ExtractFileName(cl, &file_name_); e != kNoStartupError)
    return IErr(e);
  limits_.MaxAtt = static_cast<std::int16_t>(plan_att_);
  limits_.MaxOpt = static_cast<std::int16_t>(plan_opt_);
  limits_.PlanRules = 300;
  if (StartupError e = CheckSwitches(cl, &switch_letter_); e != kNoStartupError)
    return IErr(e);

  // The limits, the tables and the memory check.
  if (!SizeTables(limits_, static_cast<std::int64_t>(arena_.FreeMemory())))
    return IErr(kNoMemory);
  ReserveTables();

  // The object store and its swap file in the start-up directory.
  store_ = std::make_unique<store::ObjectStore>(errors_, arena_, limits_.ObjCount,
                                                limits_.MaxObjSize, start_dir_ + "KAV_MEM");

  // Windows, commands and menus; message boxes use them from now on.
  tui_ = std::make_unique<tui::Tui>(output_, *store_, errors_);
  boxes_.Attach(tui_->windows, tui_->cmds, errors_);

  // The text screen.
  if (!output_.ScreenInit()) return IErr(kNoScreen);
  errors_.SetScreenOpen(true);

  if (main_loop_) main_loop_(*this);
  Shutdown();
  return 0;
}

void Program::Shutdown() {
  // A fatal error inside a step comes back here from the fatal stop: the steps already begun
  // are not repeated, the later ones still run.
  if (shutdown_step_ < 1) {
    shutdown_step_ = 1;
    if (tui_) tui_->windows.CloseAllWnd();
  }
  if (shutdown_step_ < 2) {
    shutdown_step_ = 2;
    if (store_) store_->Close();
  }
  if (shutdown_step_ < 3) {
    shutdown_step_ = 3;
    output_.ScreenDone();
    errors_.SetScreenOpen(false);
  }
}

void StartScreenLoop(Program& program) { tui::RunMainMenuPlaceholder(program.Ui()); }

}  // namespace kav::app
