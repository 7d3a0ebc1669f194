// Drawing costs on a real terminal backend: the bytes sent to the terminal (written to a file
// under a fixed terminal type) and the time for the first full screen, for opening and
// closing a pull-down, for moving the selection by one entry, for opening and closing the
// status report, for one step in the directory listing, and for the tree view of the largest
// knowledge base: a full drawing in each zoom and one step of the attribute cursor.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/errors.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/utility_function.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/terminal_console_internal.h"
#include "store/object_store.h"
#include "tui/screen_output.h"
#include "model/update_function.h"
#include "screens/function_editor.h"
#include "screens/main_screen.h"
#include "screens/report_menu.h"
#include "screens/report_viewer.h"
#include "tests/files/kb_env.h"
#include "screens/session.h"
#include "tests/support/scenario.h"
#include "tui/dir_listing.h"
#include "tui/status_report.h"
#include "tui/tree_view.h"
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
    reports_ = std::make_unique<screens::ReportMenu>(*session_, swap_.string() + "_RPT");
    main_ = std::make_unique<screens::MainScreen>(*session_, *file_, *reports_);
  }
  ~Rig() {
    main_.reset();
    reports_->DeleteReport();
    reports_.reset();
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

  // Bytes that reached the terminal's file so far, without touching its stream (safe from
  // another thread).
  long Written() const {
    struct stat st {};
    fstat(fileno(out_file_), &st);
    return static_cast<long>(st.st_size);
  }
  // Bytes written to the terminal so far.
  long Sent() {
    std::fflush(out_file_);
    struct stat st {};
    fstat(fileno(out_file_), &st);
    return static_cast<long>(st.st_size);
  }

  tui::Tui& T() { return *tui_; }
  model::KnowledgeBase& KB() { return *kb_; }
  store::ObjectStore& Store() { return *store_; }
  const platform::Arena& Memory() const { return arena_; }
  // Keys as the terminal sends them, waiting in the keyboard's input.
  void Type(const char* bytes) {
    if (write(key_writer_, bytes, std::strlen(bytes)) < 0) std::abort();
  }
  screens::MainScreen& Main() { return *main_; }
  screens::Session& S() { return *session_; }
  screens::ReportMenu& Reports() { return *reports_; }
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
  std::unique_ptr<screens::ReportMenu> reports_;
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

void BM_OpenCloseStatusReport(benchmark::State& state) {
  Rig rig;
  DrawMainScreen(rig);
  tui::Tui& t = rig.T();
  const std::string name = "/work/kbs/CAR_CHOI.KAV";
  const bool chosen = false;
  const tui::StatusSources src{rig.KB(), rig.Memory(), 1 << 20, "/work/kbs/", name, chosen};
  long opened = 0, closed = 0;
  for (auto _ : state) {
    const long a = rig.Sent();
    {
      const tui::StatusBox box(t, src);
      // The bar as the report's first wait for a key draws it.
      t.cmds.DrawKeyBar();
      rig.Out().Flush();
      opened = rig.Sent() - a;
    }
    t.cmds.DrawKeyBar();
    rig.Out().Flush();
    closed = rig.Sent() - a - opened;
  }
  state.counters["bytes_open"] = static_cast<double>(opened);
  state.counters["bytes_close"] = static_cast<double>(closed);
}
BENCHMARK(BM_OpenCloseStatusReport)->Unit(benchmark::kMicrosecond);

// A directory of a hundred files, removed at the end.
struct ListedDir {
  ListedDir()
      : path(std::filesystem::temp_directory_path() /
             ("kav_tui_bench_dir_" + std::to_string(::getpid()))) {
    std::filesystem::create_directory(path);
    for (int i = 1; i <= 100; ++i) std::ofstream(path / ("FILE" + std::to_string(i) + ".KAV"));
  }
  ~ListedDir() { std::filesystem::remove_all(path); }
  std::string Dir() const { return path.string() + "/"; }
  std::filesystem::path path;
};

// Argument 0: one entry right and back; 1: one page down and back.
void BM_ListingStep(benchmark::State& state) {
  Rig rig;
  DrawMainScreen(rig);
  ListedDir dir;
  tui::Tui& t = rig.T();
  tui::DirListing listing(rig.Store());
  if (listing.Scan(dir.Dir(), "*.KAV") != 0) std::abort();
  const tui::ListingWindow window(t.windows, t.out, listing, dir.Dir() + "*.KAV");
  listing.DrawCurrent(t.out, tui::Role::MenuSelected);
  rig.Out().Flush();
  const tui::Cmd forth = state.range(0) == 0 ? tui::CmdRight : tui::CmdPgDn;
  const tui::Cmd back = state.range(0) == 0 ? tui::CmdLeft : tui::CmdPgUp;
  bool there = false;
  long bytes = 0;
  for (auto _ : state) {
    const long a = rig.Sent();
    listing.Step(t.out, there ? back : forth);
    listing.DrawCurrent(t.out, tui::Role::MenuSelected);
    rig.Out().Flush();
    bytes = rig.Sent() - a;
    there = !there;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListingStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The largest knowledge base the limits allow, as a tree: a top aggregate over three
// aggregates of six basic attributes each and two basic attributes of its own (24
// attributes), every domain of three values, every aggregate with a function in group 1.
void BuildLargestTree(model::KnowledgeBase& kb) {
  using namespace model;
  auto named = [&](int a, const std::string& name) {
    kb.A(a).text = TextRec::Make(name);
    MakeDom(kb, a, kDomDiscrete);
    for (int v = 1; v <= 3; ++v)
      AddDomVal(kb, a, v, TextRec::Make("value " + std::to_string(v)), true);
    return a;
  };
  const int top = named(InsAtt(kb, kRoot, 1), "Overall judgement");
  std::vector<int> aggregates{top};
  for (int i = 1; i <= 3; ++i) {
    const int a = named(InsAtt(kb, top, i), "Aspect " + std::to_string(i));
    aggregates.push_back(a);
    for (int j = 1; j <= 6; ++j)
      named(InsAtt(kb, a, j), "Basic " + std::to_string(i) + "." + std::to_string(j));
  }
  for (int j = 4; j <= 5; ++j) named(InsAtt(kb, top, j), "Own basic " + std::to_string(j));
  for (int a : aggregates) {
    int size = 0;
    CreDisFnc(kb, a, 1, 0, size);
    CreFnc(kb, a, 1, 0, size);
  }
}

tui::TreeView LargestTreeView(Rig& rig, int zoom) {
  BuildLargestTree(rig.KB());
  tui::TreeView view;
  view.zoom = static_cast<std::uint8_t>(zoom);
  tui::InitView(rig.KB(), view, 0);
  rig.T().cmds.SetCmds(tui::GlobalCmds);
  return view;
}

// A full drawing of the tree in one zoom (range(0): 0 Global, 1 Normal, 2 Detailed), each
// time onto a cleared tree area.
void BM_TreeDrawing(benchmark::State& state) {
  Rig rig;
  DrawMainScreen(rig);
  tui::TreeView view = LargestTreeView(rig, static_cast<int>(state.range(0)));
  tui::TreeViewer viewer(rig.T(), rig.KB());
  tui::ScreenOutput& out = rig.Out();
  long bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    out.WholeScreen();
    out.SetCol(tui::Role::Text);
    for (int y = 4; y <= 23; ++y) {
      out.GotoXY(2, y);
      out.OutSpaces(78);
    }
    out.Flush();
    const long before = rig.Sent();
    state.ResumeTiming();
    view.redraw = true;
    viewer.DrawTree(view);
    out.Flush();
    state.PauseTiming();
    bytes = rig.Sent() - before;
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TreeDrawing)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One step of the attribute cursor inside what is shown (range(0) the zoom), to the next
// attribute of level 2 and back, alternately. The program presents the screen only while no
// key waits, so the Enter that ends each dialogue is typed once the step has been sent.
void BM_TreeCursorStep(benchmark::State& state) {
  Rig rig;
  DrawMainScreen(rig);
  tui::TreeView view = LargestTreeView(rig, static_cast<int>(state.range(0)));
  tui::TreeViewer viewer(rig.T(), rig.KB());
  int flag = 1;
  rig.Type("\x1b[B\r");  // down to level 2
  viewer.SelectSrc(view, flag, false);
  bool right = true;
  long bytes = 0;
  for (auto _ : state) {
    const long before = rig.Sent();
    std::thread typist([&] {
      rig.Type(right ? "\x1b[C" : "\x1b[D");
      for (int i = 0; i < 20000 && rig.Written() == before; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(5));
      rig.Type("\r");
    });
    viewer.SelectSrc(view, flag, false);
    typist.join();
    bytes = rig.Written() - before;
    right = !right;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TreeCursorStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The largest rule table the limits allow: an attribute of ten values over four arguments of
// 7, 7, 4 and 4 values (784 rules), all ordered, with about a quarter of its rules entered
// along a monotone function, so that deriving the bounds has work to do. Returns the
// attribute.
int BuildLargestFunction(model::KnowledgeBase& kb) {
  using namespace model;
  constexpr int kCounts[4] = {7, 7, 4, 4};
  constexpr int kOrders[4] = {kOrderIncreasing, kOrderDecreasing, kOrderIncreasing,
                              kOrderIncreasing};
  auto named = [&](int a, const std::string& name, int values, int order) {
    kb.A(a).text = TextRec::Make(name);
    MakeDom(kb, a, kDomDiscrete);
    for (int v = 1; v <= values; ++v)
      AddDomVal(kb, a, v, TextRec::Make("level " + std::to_string(v)), true);
    SetDomOrd(kb, a, order);
    return a;
  };
  const int top = named(InsAtt(kb, kRoot, 1), "Overall", 10, kOrderIncreasing);
  for (int i = 0; i < 4; ++i)
    named(InsAtt(kb, top, i + 1), "Argument " + std::to_string(i + 1), kCounts[i], kOrders[i]);
  int size = 0;
  CreDisFnc(kb, top, 1, 0, size);
  CreFnc(kb, top, 1, 0, size);
  AttCtx ctx;
  AccCtx(kb, top, 1, ctx);
  ArgVals v{};
  for (int r = 0; r < size; r += 4) {
    RuleArgs(ctx, r, v);
    int good = 0;
    for (int i = 0; i < 4; ++i)
      good += kOrders[i] == kOrderIncreasing ? v[i + 1] - 1 : kCounts[i] - v[i + 1];
    const int g = 1 + good * 9 / 18;
    SetPtRI(kb, ctx, r, g, g, 1);
  }
  UpdFnc(kb, ctx);
  RelCtx(kb, ctx);
  return top;
}

// One rule committed in the function editor on the 784-rule table, through the editor's
// update path (the new-rule check, the store, UpdFnc with its consistency check, the flags
// for evaluation, the redraw of the header and the 16 lines), and the bytes that reach the
// terminal. A rule in the middle of the table is entered with the value its neighbours imply
// and deleted again, alternately, so that every commit changes the table.
void BM_FunctionEditorCommit(benchmark::State& state) {
  Rig rig;
  screens::Session& s = rig.S();
  s.cur_att = BuildLargestFunction(rig.KB());
  s.cur_grp = 1;
  screens::FunctionEditor editor(s, rig.Reports());
  const tui::CmdState cmd_state(rig.T().cmds);
  if (!editor.Open(true)) std::abort();
  constexpr int kRule = 393;  // not entered in the monotone table
  // A point inside its derived bounds contradicts no entered rule.
  const int value = [&] {
    auto f = rig.KB().LockFnc(rig.KB().A(s.cur_att).fnc[1]);
    return static_cast<int>(f->Rule(kRule).low);
  }();
  editor.EnterRule(kRule, value, value, false);
  rig.Out().Flush();
  bool enter = true;
  long bytes = 0;
  for (auto _ : state) {
    const long before = rig.Sent();
    editor.EnterRule(kRule, value, value, enter);
    rig.Out().Flush();
    bytes = rig.Sent() - before;
    enter = !enter;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FunctionEditorCommit)->Unit(benchmark::kMicrosecond);

// Paging down through the main report of the largest knowledge base in the viewer, from the
// top to the end and again: the bytes sent to the terminal and those read from the report
// file per page.
void BM_ViewerPageDown(benchmark::State& state) {
  Rig rig;
  DrawMainScreen(rig);
  files::BuildLargestKb(rig.KB());
  rig.KB().settings.sections.fill(1);
  if (!rig.Reports().MakeMain()) {
    state.SkipWithError("no report");
    return;
  }
  screens::ReportViewer viewer(rig.S(), rig.Reports());
  if (!viewer.Open()) {
    state.SkipWithError("report file");
    return;
  }
  tui::ScreenOutput& out = rig.Out();
  viewer.Draw();
  out.Flush();
  long sent = 0;
  std::int64_t read = 0;
  long pages = 0, rounds = 0;
  for (auto _ : state) {
    const long before = rig.Sent();
    const std::int64_t read_before = viewer.BytesRead();
    // At the end, back to the first page.
    const std::int64_t top = viewer.Top();
    viewer.Move(tui::CmdPgDn);
    if (viewer.Top() == top) {
      viewer.Move(tui::CmdHome);
      ++rounds;
    }
    viewer.Draw();
    out.Flush();
    state.PauseTiming();
    sent += rig.Sent() - before;
    read += viewer.BytesRead() - read_before;
    ++pages;
    state.ResumeTiming();
  }
  state.counters["bytes_per_page"] = static_cast<double>(sent) / static_cast<double>(pages);
  state.counters["rounds"] = static_cast<double>(rounds);
  state.counters["file_bytes_per_page"] = static_cast<double>(read) / static_cast<double>(pages);
}
BENCHMARK(BM_ViewerPageDown)->Unit(benchmark::kMicrosecond);

}  // namespace
