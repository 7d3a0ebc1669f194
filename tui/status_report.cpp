// The status report: its figures, its box and its loop.
#include "tui/status_report.h"

#include <algorithm>

#include "model/att_context.h"
#include "model/utility_function.h"
#include "platform/cp437.h"
#include "store/file_names.h"
#include "tui/box_chars.h"

namespace kav::tui {

namespace {
// The box over the screen, and the window its contents are drawn in (absolute corners).
constexpr int kBoxX1 = 1, kBoxY1 = 1, kBoxX2 = 80, kBoxY2 = 24;
constexpr int kInX1 = 2, kInY1 = 2, kInX2 = 79, kInY2 = 23;

constexpr int kFileNameShown = 60;
constexpr int kUsedCol = 17, kMaxCol = 24, kCountWidth = 6;
constexpr int kLabelCol = 42, kValueCol = 56, kValueWidth = 9;

// Text at window column x of row y in the role, cut at the window's right edge.
void At(ScreenOutput& out, int x, int y, std::string_view text, Role role) {
  out.GotoXY(x, y);
  out.SetCol(role);
  const int room = out.WinWidth() - x + 1;
  out.OutText(text.substr(0, static_cast<std::size_t>(std::max(room, 0))));
}

// Continues at the cursor, in the role.
void Then(ScreenOutput& out, std::string_view text, Role role) {
  out.SetCol(role);
  out.OutText(text);
}

std::string Padded(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

// A figure of the memory, object-store and disk rows: its label, the value in 9 columns and,
// for an amount of memory, " bytes".
void Figure(ScreenOutput& out, int y, std::string_view label, std::int64_t value, bool bytes) {
  At(out, kLabelCol, y, label, Role::Text);
  At(out, kValueCol, y, Padded(value, kValueWidth) + (bytes ? " bytes" : ""), Role::Text);
}
}  // namespace

StatusFigures GatherStatus(const StatusSources& src) {
  using namespace model;
  KnowledgeBase& kb = src.kb;
  const store::ObjectStore& st = kb.store;
  StatusFigures f;
  f.file_name = platform::FileNameShown(store::NameText(src.file_name));
  f.in_creation = !src.name_chosen;
  f.modified = kb.modified;

  const AttRec& root = kb.A(kRoot);
  const long trees = root.kind == kAggregate ? root.low_count : 0;
  long descendants = 0, domains = 0, domain_size = 0, functions = 0;
  for (int a = kRoot; a <= kb.max_att; ++a) {
    const AttRec& r = kb.A(a);
    if (r.free) continue;
    // The root's lower-level attributes are the trees, counted on their own row.
    if (a != kRoot && r.kind == kAggregate) descendants = std::max<long>(descendants, r.low_count);
    if (r.dom != 0) ++domains;
    domain_size = std::max<long>(domain_size, DomSize(kb, a));
    for (int g = 1; g <= kMaxGroups; ++g)
      if (r.fnc[g] != 0) ++functions;
  }
  f.rows = {
      {"Trees", trees, kMaxLow},
      {"Max.descendants", descendants, kMaxLow},
      {"Attributes", kb.att_count, kb.max_att},
      {"Domains", domains, kb.max_att},
      {"Max.domain size", domain_size, kMaxValues},
      {"Groups", kb.grp_count, kMaxGroups},
      {"Functions", functions, static_cast<long>(kMaxGroups) * kb.max_att},
      {"Max.rules", MaxFncSize(kb), kb.max_rules},
      {"Options", kb.opt_count, kb.max_opt},
      {"Option size", kb.slots_in_use, kb.max_vec_slots},
  };

  f.heap = src.heap_size;
  f.free = static_cast<std::int64_t>(src.arena.FreeMemory());
  f.contiguous = static_cast<std::int64_t>(src.arena.LargestFree());
  f.objects = st.ObjectsInUse();
  f.accessed = st.TotalLocks();
  f.total_size = st.VirtualSize();
  f.swap_file = st.SwapFileCreated();
  f.in_memory = st.MemoryInUse();
  f.on_disk = f.total_size - f.in_memory;
  f.start_dir = platform::FileNameShown(store::NameText(src.start_dir));
  // A file system that cannot tell its free space shows none.
  f.disk_free = std::max<std::int64_t>(st.DiskFree(), 0);
  return f;
}

StatusBox::StatusBox(Tui& ui, const StatusSources& src) : ui_(ui), src_(src) {
  ScreenOutput& out = ui_.out;
  CommandQueue& cmds = ui_.cmds;
  const bool stopping = cmds.Err().ErrorFlag();
  if (stopping) {
    Kept k{{}, {}, out.GetWin(), cmds.Enabled(), cmds.Shown()};
    for (int y = kBoxY1; y <= kBoxY2; ++y)
      for (int x = kBoxX1; x <= kBoxX2; ++x) {
        k.cells.push_back(out.CellAt(x, y));
        k.roles.push_back(out.RoleAt(x, y));
      }
    kept_ = std::move(k);
  } else {
    state_.emplace(cmds);
  }
  window_.emplace(ui_.windows, kBoxX1, kBoxY1, kBoxX2, kBoxY2, Role::Text, kDoubleFrame,
                  Role::Highlight, " Status Report $", Role::Highlight);
  Draw();
  // A run that is stopping saves nothing: only leaving the report is accepted then.
  const CmdSet leave{CmdContinue, CmdBackslash, CmdCtrlBackslash};
  cmds.SetCmds(stopping ? leave : GlobalCmds | leave);
  cmds.DisableCmds({CmdStatus});
  cmds.SetShown(((stopping ? CmdSet{} : GlobalCmds) | CmdSet{CmdContinue}) - CmdSet{CmdStatus});
}

StatusBox::~StatusBox() {
  if (!kept_) return;
  ScreenOutput& out = ui_.out;
  std::size_t i = 0;
  for (int y = kBoxY1; y <= kBoxY2; ++y)
    for (int x = kBoxX1; x <= kBoxX2; ++x, ++i) out.PutCell(x, y, kept_->cells[i], kept_->roles[i]);
  out.SetWin(kept_->win);
  ui_.cmds.SetCmds(kept_->enabled);
  ui_.cmds.SetShown(kept_->shown);
}

void StatusBox::Draw() {
  const StatusFigures f = GatherStatus(src_);
  ScreenOutput& out = ui_.out;
  out.Window(kInX1, kInY1, kInX2, kInY2);
  out.SetCol(Role::Text);
  out.ClrScr();

  At(out, 3, 2, "KNOWLEDGE BASE ", Role::Title);
  At(out, 19, 2, std::string_view(f.file_name).substr(0, kFileNameShown), Role::Text);
  out.GotoXY(19, 3);
  if (f.in_creation) Then(out, "In creation, ", Role::Text);
  if (f.modified) Then(out, "not ", Role::Title);
  Then(out, "saved", Role::Text);

  At(out, 3, 5, "MEMORY USAGE", Role::Title);
  At(out, kUsedCol, 5, "  Used", Role::Title);
  At(out, kMaxCol, 5, "   Max", Role::Title);
  int y = 7;
  for (const StatusFigures::Row& row : f.rows) {
    At(out, kUsedCol, y, Padded(row.used, kCountWidth), Role::Text);
    At(out, kMaxCol, y, Padded(row.max, kCountWidth), Role::Text);
    // The longest labels reach the used column's first place, which a figure of fewer than
    // six digits leaves blank: written last, they keep their last letter.
    At(out, 3, y, row.label, Role::Text);
    ++y;
  }

  At(out, 41, 5, "MEMORY SIZE", Role::Title);
  Figure(out, 6, "Heap size:", f.heap, true);
  Figure(out, 7, "Free:", f.free, true);
  Figure(out, 8, "Contiguous:", f.contiguous, true);

  At(out, 41, 10, "VIRTUAL MEMORY", Role::Title);
  Figure(out, 11, "Objects:", f.objects, false);
  Figure(out, 12, "Accessed:", f.accessed, false);
  Figure(out, 13, "Total size:", f.total_size, true);
  if (f.swap_file) {
    Figure(out, 14, "  In memory:", f.in_memory, true);
    Figure(out, 15, "  On disk:", f.on_disk, true);
  }

  At(out, 41, 17, "DISK", Role::Title);
  At(out, kLabelCol, 18, f.start_dir, Role::Text);
  Figure(out, 19, "Free:", f.disk_free, true);
}

void StatusReport(Tui& ui, const StatusSources& src) {
  StatusBox box(ui, src);
  CommandQueue& cmds = ui.cmds;
  for (;;) {
    cmds.GetCmd();
    if (cmds.DoGlobalCmd()) {
      box.Draw();
      continue;
    }
    const Cmd cmd = cmds.CurCmd();
    if (cmd == CmdCtrlBackslash) cmds.PutCmd();
    if (cmd == CmdContinue || cmd == CmdBackslash || cmd == CmdCtrlBackslash) break;
  }
  cmds.SetCurCmd(CmdNone);
}

}  // namespace kav::tui
