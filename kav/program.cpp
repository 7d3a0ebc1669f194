// Start-up order, table sizing, shutdown.
#include "kav/program.h"

#include <ostream>

#include "app/version.h"
#include "platform/files.h"
#include "reports/main_report.h"
#include "screens/screen_help.h"
#include "tui/help_window.h"

namespace kav::run {

void GlobalCommands::SaveKB() { w_.file.SaveKB(); }

void GlobalCommands::StatusReport() {
  const screens::Session& s = w_.session;
  const tui::StatusSources src{w_.kb, arena_, heap_size_, s.start_dir, s.file_name,
                               s.name_chosen};
  tui::StatusReport(w_.ui, src);
}

void GlobalCommands::Help() {
  tui::HelpWindow(w_.ui, screens::ScreenPurpose(w_.session.current));
}

Wired::Wired(app::Errors& errors, platform::Arena& arena, tui::ScreenOutput& out,
             const app::Limits& limits, const std::string& start_dir,
             const std::string& load_name)
    : errors(errors),
      store(errors, arena, limits.ObjCount, limits.MaxObjSize, start_dir + "KAV_MEM"),
      kb(store, errors, limits),
      globals(*this, arena, limits.available),
      ui(out, store, errors, globals),
      boxes(out, ui.windows, ui.cmds, errors),
      session(ui, kb, errors, start_dir, load_name),
      file(session),
      dispatcher(session),
      report_menu(session, start_dir + std::string(reports::kReportFile)),
      main_screen(session, file, report_menu),
      knowledge_base_screen(session, report_menu),
      groups_screen(session, report_menu),
      attribute_editor(session, report_menu),
      domain_editor(session, report_menu),
      function_editor(session, report_menu),
      options_screen(session, report_menu),
      option_values_screen(session, report_menu),
      evaluation_screen(session, report_menu),
      report_viewer(session, report_menu) {
  // Message boxes use the window stack from now on.
  errors.SetScreenDisplay(boxes);
  dispatcher.Register(screens::ScreenId::Main, main_screen);
  dispatcher.Register(screens::ScreenId::KnowledgeBase, knowledge_base_screen);
  dispatcher.Register(screens::ScreenId::Groups, groups_screen);
  dispatcher.Register(screens::ScreenId::AttributeEditor, attribute_editor);
  dispatcher.Register(screens::ScreenId::DomainEditor, domain_editor);
  dispatcher.Register(screens::ScreenId::FunctionEditor, function_editor);
  dispatcher.Register(screens::ScreenId::Options, options_screen);
  dispatcher.Register(screens::ScreenId::OptionValues, option_values_screen);
  dispatcher.Register(screens::ScreenId::Evaluation, evaluation_screen);
  dispatcher.Register(screens::ScreenId::Report, report_viewer);
}

Wired::~Wired() = default;

Program::Program(platform::Console& console, platform::Arena& arena, std::ostream& out,
                 std::istream& in)
    : console_(console),
      arena_(arena),
      out_(out),
      plain_(out, in),
      errors_(plain_),
      output_(screen_, console),
      direct_(output_),
      main_loop_([](Wired& w) {
        w.dispatcher.RunScreens();
        // The print destination is finished when the program is left.
        w.report_viewer.Finish();
      }) {
  errors_.SetScreenDisplay(direct_);
  errors_.SetStopPolicy({[this] { Shutdown(); },
                         [this](int code) {
                           if (terminate_) terminate_(code);
                         }});
}

Program::~Program() {
  Shutdown();
  if (wired_) errors_.SetScreenDisplay(direct_);
  wired_.reset();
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
      static_cast<std::size_t>(limits_.MaxAtt) * app::kAttRecBytes,
      static_cast<std::size_t>(limits_.MaxOpt) * app::kOptRecBytes,
      static_cast<std::size_t>(limits_.ObjCount) * app::kObjEntryBytes,
      static_cast<std::size_t>(limits_.ObjCount) * app::kSwapEntryBytes};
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

int Program::Run(const std::vector<std::string>& all_params) {
  // "--no-mouse", wherever it stands, leaves the mouse off; the rest is the command line.
  std::vector<std::string> params;
  for (const std::string& p : all_params) {
    if (p == "--no-mouse") {
      console_.SetMouseReporting(false);
    } else {
      params.push_back(p);
    }
  }
  // "--version" alone asks for the version; with anything else it is read as the command
  // line always was, a file name.
  if (params.size() == 1 && params[0] == "--version") {
    out_ << app::kProgramName << ' ' << app::kVersion << '\n';
    out_.flush();
    return 0;
  }
  // The command line.
  const std::string start_dir = platform::CurrentDir();
  const app::CommandLine cl = app::ParseCommandLine(params);
  if (app::StartupError e = app::ExtractFileName(cl, &file_name_); e != app::kNoStartupError)
    return IErr(e);
  limits_.MaxAtt = static_cast<std::int16_t>(plan_att_);
  limits_.MaxOpt = static_cast<std::int16_t>(plan_opt_);
  limits_.PlanRules = 300;
  if (app::StartupError e = app::CheckSwitches(cl, &switch_letter_); e != app::kNoStartupError)
    return IErr(e);

  // The limits, the tables and the memory check.
  if (!app::SizeTables(limits_, static_cast<std::int64_t>(arena_.FreeMemory())))
    return IErr(app::kNoMemory);
  ReserveTables();

  // The object store and its swap file in the start-up directory, the model, windows,
  // commands, menus and screens.
  wired_ = std::make_unique<Wired>(errors_, arena_, output_, limits_, start_dir, file_name_);

  // The text screen.
  if (!output_.ScreenInit()) return IErr(app::kNoScreen);
  errors_.SetScreenOpen(true);

  model::NewBase(wired_->kb);
  if (main_loop_) main_loop_(*wired_);
  Shutdown();
  return 0;
}

void Program::Shutdown() {
  // A fatal error inside a step comes back here from the fatal stop: the steps already begun
  // are not repeated, the later ones still run.
  if (shutdown_step_ < 1) {
    shutdown_step_ = 1;
    if (wired_) wired_->ui.windows.CloseAllWnd();
  }
  if (shutdown_step_ < 2) {
    shutdown_step_ = 2;
    if (wired_) wired_->store.Close();
  }
  if (shutdown_step_ < 3) {
    shutdown_step_ = 3;
    output_.ScreenDone();
    errors_.SetScreenOpen(false);
  }
}

}  // namespace kav::run
