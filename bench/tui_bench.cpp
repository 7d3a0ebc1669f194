// Drawing costs on a real terminal backend: the bytes sent to the terminal (written to a file
// under a fixed terminal type) and the time for the first full screen, for opening and
// closing a pull-down, and for moving the selection by one entry.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/errors.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/terminal_console_internal.h"
#include "store/object_store.h"
#include "tui/screen_output.h"
#include "screens/main_screen.h"
#include "screens/session.h"
#include "tests/support/scenario.h"
#include "tui/tui.h"

namespace {

using namespace kav;

// A terminal on a file, the screen and the interface state around it.
class Rig {
 public:
  Rig()
      : plain_(plain_out_, plain_in_),
        errors_(plain_),
        swap_(std::filesystem::temp_directory_path() /
              ("kav_tui_bench_" + std::to_string(::getpid()))) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    key_writer_ = fds[1];
    in_ = fdopen(fds[0], "r");
    out_file_ = std::tmpfile();
    platform::internal::TerminalOptions o;
    o.in = in_;
    o.out = out_file_;
    o.term = "xterm-256color";
    o.require_tty = false;
    o.cols = 80;
    o.rows = 25;
    o.install_handlers = false;
    console_ = platform::internal::MakeTerminalConsole(o);
    out_ = std::make_unique<tui::ScreenOutput>(screen_, *console_);
    store_ = std::make_unique<store::ObjectStore>(errors_, arena_, 105, 4000, swap_.string());
    if (!out_->ScreenInit()) std::abort();
    kb_ = std::make_unique<model::KnowledgeBase>(*store_, errors_, limits_);
    model::NewBase(*kb_);
    tui_ = std::make_unique<tui::Tui>(*out_, *store_, errors_, actions_);
    session_ = std::make_unique<screens::Session>(*tui_, *kb_, errors_, "/", "");
    file_ = std::make_unique<screens::KbFile>(*session_);
    main_ = std::make_unique<screens::MainScreen>(*session_, *file_);
  }
  ~Rig() {
    main_.reset();
    file_.reset();
    session_.reset();
    tui_.reset();
    kb_.reset();
    out_->ScreenDone();
    store_->Close();
    console_.reset();
    close(key_writer_);
    std::fclose(in_);
    std::fclose(out_file_);
  }

  // Bytes written to the terminal so far.
  long Sent() {
    std::fflush(out_file_);
    struct stat st {};
    fstat(fileno(out_file_), &st);
    return static_cast<long>(st.st_size);
  }

  tui::Tui& T() { return *tui_; }
  screens::MainScreen& Main() { return *main_; }
  tui::ScreenOutput& Out() { return *out_; }

 private:
  platform::Screen screen_;
  std::ostringstream plain_out_;
  std::istringstream plain_in_;
  app::PlainDisplay plain_;
  app::Errors errors_;
  platform::Arena arena_;
  std::filesystem::path swap_;
  int key_writer_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_file_ = nullptr;
  std::unique_ptr<platform::Console> console_;
  std::unique_ptr<tui::ScreenOutput> out_;
  std::unique_ptr<store::ObjectStore> store_;
  app::Limits limits_ = [] {
    app::Limits l;
    l.MaxAtt = 25;
    l.MaxOpt = 10;
    l.MaxRules = 784;
    l.MaxVecSlots = 65;
    return l;
  }();
  std::unique_ptr<model::KnowledgeBase> kb_;
  test_support::CountingActions actions_;
  std::unique_ptr<tui::Tui> tui_;
  std::unique_ptr<screens::Session> session_;
  std::unique_ptr<screens::KbFile> file_;
  std::unique_ptr<screens::MainScreen> main_;
};

screens::MainMenus DrawMainScreen(Rig& rig) {
  tui::Tui& t = rig.T();
  rig.Main().DrawFrame();
  const screens::MainMenus mm = rig.Main().BuildMenus();
  t.menus.ShowBar(mm.bar);
  t.cmds.SetShown(tui::GlobalCmds |
                  tui::CmdSet{tui::CmdMenu, tui::CmdAltX, tui::CmdLoad, tui::CmdReturn});
  t.cmds.DrawKeyBar();
  t.out.Flush();
  return mm;
}

void BM_FirstFullScreen(benchmark::State& state) {
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<Rig>();
    const long before = rig->Sent();
    state.ResumeTiming();
    DrawMainScreen(*rig);
    state.PauseTiming();
    bytes = rig->Sent() - before;
    rig.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstFullScreen)->Unit(benchmark::kMicrosecond);

void BM_OpenClosePullDown(benchmark::State& state) {
  Rig rig;
  const screens::MainMenus mm = DrawMainScreen(rig);
  tui::Menus& m = rig.T().menus;
  m.NewMenu(mm.bar);
  rig.Out().Flush();
  long opened = 0, closed = 0;
  for (auto _ : state) {
    const long a = rig.Sent();
    m.NewMenu(mm.file);
    rig.Out().Flush();
    const long b = rig.Sent();
    m.LeaveMenu();
    rig.Out().Flush();
    opened = b - a;
    closed = rig.Sent() - b;
  }
  state.counters["bytes_open"] = static_cast<double>(opened);
  state.counters["bytes_close"] = static_cast<double>(closed);
}
BENCHMARK(BM_OpenClosePullDown)->Unit(benchmark::kMicrosecond);

void BM_MoveSelection(benchmark::State& state) {
  Rig rig;
  const screens::MainMenus mm = DrawMainScreen(rig);
  tui::Menus& m = rig.T().menus;
  m.NewMenu(mm.bar);
  m.NewMenu(mm.file);
  rig.Out().Flush();
  long bytes = 0;
  for (auto _ : state) {
    const long a = rig.Sent();
    const int n = m.MenuAt(mm.file).n_entries;
    m.SelEntry(m.MenuAt(mm.file).sel % n + 1);
    rig.Out().Flush();
    bytes = rig.Sent() - a;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
