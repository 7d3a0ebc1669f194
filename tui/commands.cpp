// Key table, queue, command stack and the waiting for commands.
#include "tui/commands.h"

#include "platform/cp437.h"
#include "tui/key_bar.h"

namespace kav::tui {

namespace {
using namespace platform;

// The Enter glyph of the bar: a left-pointing triangle and a bottom-right corner.
constexpr char kEnterGlyph[] = "\x11\xD9";
}  // namespace

CommandQueue::CommandQueue(ScreenOutput& out, app::Errors& errors, GlobalActions& actions)
    : out_(out), errors_(errors), actions_(actions) {
  for (std::string& l : labels_) l = "$";
  // Command 2 stands for every character key.
  ranges_[CmdChar][0] = {32, 255};

  struct Labelled {
    std::string label;
    std::initializer_list<KeyCode> keys;
  };
  const Labelled labelled[] = {
      {"F1#-Help$", {FunctionKey(1)}},
      {"F2#-Save$", {FunctionKey(2)}},
      {"F3#-Load$", {FunctionKey(3)}},
      {"F4#-Status$", {FunctionKey(4)}},
      {"F5#-Edit$", {FunctionKey(5)}},
      {"F6#-Zoom Out$", {FunctionKey(6)}},
      {"F6#-Ask$", {FunctionKey(6)}},
      {"F6#-Values$", {FunctionKey(6)}},
      {"F6#-Previous$", {FunctionKey(6)}},
      {"F7#-Enter$", {FunctionKey(7), KeyIns}},
      {"F7#-Insert$", {FunctionKey(7), KeyIns}},
      {"F7#-Scroll$", {FunctionKey(7)}},
      {"F8#-Evaluation$", {FunctionKey(8)}},
      {"F8#-Next$", {FunctionKey(8)}},
      {"F8#-Zoom In$", {FunctionKey(8)}},
      {"F8#-Answer$", {FunctionKey(8)}},
      {"F10#-Menu$", {KeyF10, '/'}},
      {"AltX#-Exit$", {AltKey('X')}},
      {std::string(kEnterGlyph) + "$", {KeyEnter}},
      {std::string(kEnterGlyph) + "#-Select$", {KeyEnter}},
      {"ESC#-Cancel$", {KeyEsc}},
      {"ESC#-Abort$", {KeyEsc}},
      {"ESC#-Continue$", {KeyEsc}},
      {"$", {KeyUp}},
      {"$", {KeyLeft}},
      {"$", {KeyDown}},
      {"$", {KeyRight}},
      {"Home$", {KeyHome}},
      {"End$", {KeyEnd}},
      {"PgUp$", {KeyPgUp}},
      {"PgDn$", {KeyPgDn}},
      {"Ins$", {KeyIns}},
      {"Del$", {KeyDel}},
      {"Ins#-Mark$", {KeyIns, ' '}},
  };
  for (const Labelled& l : labelled) {
    CreLabCmd(l.label);
    for (KeyCode k : l.keys) BindKey(k);
  }
  const std::initializer_list<KeyCode> unlabelled[] = {
      {KeyBackspace}, {'Y', 'y'}, {'N', 'n'}, {KeyCtrlLeft},      {KeyCtrlRight},
      {'-'},          {'+'},      {'\\'},     {KeyCtrlBackslash}, {KeyTab, KeyShiftTab},
  };
  for (const auto& keys : unlabelled) {
    CreKeyCmd();
    for (KeyCode k : keys) BindKey(k);
  }
}

Cmd CommandQueue::CreCmd(int& counter, int limit) {
  errors_.IntErr(counter < limit, "CreCmd: Failed");
  const Cmd cmd = static_cast<Cmd>(counter++);
  ranges_[cmd] = {};
  help_[cmd] = {};
  defining_ = cmd;
  return cmd;
}

Cmd CommandQueue::CreLabCmd(std::string_view label) {
  const Cmd cmd = CreCmd(lab_counter_, 37);
  labels_[cmd] = std::string(label.substr(0, 15));
  return cmd;
}

Cmd CommandQueue::CreKeyCmd() {
  return CreCmd(key_counter_, kFirstLocalCmd);
}

Cmd CommandQueue::CreLocCmd() {
  return CreCmd(loc_counter_, 63);
}

// Fills the first free one of the command's three slots. Low and high both 0 mark a free slot, so
// key code 0 cannot be bound alone. A command already enabled must be enabled again before the new
// range reaches key_table_.
void CommandQueue::BindRange(KeyCode low, KeyCode high) {
  for (Range& r : ranges_[defining_]) {
    if (r.low == 0 && r.high == 0) {
      r = {low, high};
      return;
    }
  }
  // A fourth range is ignored.
}

std::vector<std::pair<KeyCode, KeyCode>> CommandQueue::KeyRanges(Cmd cmd) const {
  std::vector<std::pair<KeyCode, KeyCode>> out;
  if (cmd >= 64) return out;
  for (const Range& r : ranges_[cmd])
    if (r.low != 0 || r.high != 0) out.emplace_back(r.low, r.high);
  return out;
}

void CommandQueue::SetHelpText(Cmd cmd, std::string_view text) {
  if (cmd >= 64) return;
  help_[cmd] = {{{std::string(), std::string(text)}}, stack_.size(), ++clock_};
}

void CommandQueue::AddHelpKeys(Cmd cmd, std::string_view keys, std::string_view text) {
  if (cmd >= 64) return;
  Help& h = help_[cmd];
  if (!HelpHolds(cmd) || h.depth != stack_.size()) h = {{}, stack_.size(), ++clock_};
  h.lines.push_back({std::string(keys), std::string(text)});
}

// A text holds in the state it was given in and in those pushed over it, unless one of
// them has set a command set of its own since; a screen's local command means the same
// wherever it is enabled (its menus keep it).
bool CommandQueue::HelpHolds(Cmd cmd) const {
  const Help& h = help_[cmd];
  if (h.lines.empty() || h.depth > stack_.size()) return false;
  if (cmd >= kFirstLocalCmd) return true;
  for (std::size_t d = h.depth + 1; d <= stack_.size(); ++d)
    if (set_at_[d] > h.stamp) return false;
  return true;
}

std::vector<CommandQueue::HelpLine> CommandQueue::HelpLines(Cmd cmd) const {
  if (cmd >= 64 || !HelpHolds(cmd)) return {};
  return help_[cmd].lines;
}

std::string_view CommandQueue::HelpText(Cmd cmd) const {
  if (cmd >= 64 || !HelpHolds(cmd)) return {};
  return help_[cmd].lines.front().text;
}

std::string_view CommandQueue::Label(Cmd cmd) const {
  return cmd < labels_.size() ? std::string_view(labels_[cmd]) : std::string_view("$");
}

void CommandQueue::EnterKeys(Cmd cmd) {
  for (const Range& r : ranges_[cmd]) {
    if (r.low == 0 && r.high == 0) continue;
    for (int k = r.low; k <= r.high && k < kKeyTableSize; ++k) key_table_[k] = cmd;
  }
}

void CommandQueue::ClearKeys(Cmd cmd) {
  for (const Range& r : ranges_[cmd]) {
    if (r.low == 0 && r.high == 0) continue;
    for (int k = r.low; k <= r.high && k < kKeyTableSize; ++k) key_table_[k] = 0;
  }
}

// Commands are entered in ascending order, so of two enabled commands sharing a key the
// higher-numbered one (or the one enabled later) takes it.
void CommandQueue::SetCmds(CmdSet set) {
  set_at_.back() = ++clock_;
  key_table_.fill(0);
  enabled_ = set;
  for (int c = 0; c < 64; ++c)
    if (set.Has(static_cast<Cmd>(c))) EnterKeys(static_cast<Cmd>(c));
}

void CommandQueue::EnableCmds(CmdSet set) {
  enabled_ = enabled_ | set;
  for (int c = 0; c < 64; ++c)
    if (set.Has(static_cast<Cmd>(c))) EnterKeys(static_cast<Cmd>(c));
}

void CommandQueue::DisableCmds(CmdSet set) {
  enabled_ = enabled_ - set;
  for (int c = 0; c < 64; ++c)
    if (set.Has(static_cast<Cmd>(c))) ClearKeys(static_cast<Cmd>(c));
}

void CommandQueue::NewCmd() {
  errors_.IntErr(static_cast<int>(stack_.size()) < kStackSize, "NewCmd: Stack full");
  stack_.push_back({enabled_, shown_, wheel_});
  set_at_.push_back(0);
}

void CommandQueue::OldCmd() {
  errors_.IntErr(!stack_.empty(), "OldCmd: Stack empty");
  const State s = stack_.back();
  stack_.pop_back();
  wheel_ = s.wheel;
  set_at_.pop_back();
  std::erase_if(zones_, [this](const Zone& z) { return z.depth > stack_.size(); });
  // The texts given in the state left go with it.
  for (Help& h : help_)
    if (h.depth > stack_.size()) h = {};
  Restore(s);
}

// The state as it was: not a command set of this state's own, for the help texts.
void CommandQueue::Restore(const State& s) {
  const std::uint64_t set_at = set_at_.back();
  SetCmds(s.enabled);
  set_at_.back() = set_at;
  SetShown(s.shown);
}

void CommandQueue::PutCmd() {
  errors_.IntErr(static_cast<int>(queue_.size()) < kQueueSize, "PutCmd: Queue full");
  queue_.push_back({cur_cmd_, cur_key_, cur_char_});
}

void CommandQueue::SimCmd(Cmd cmd, KeyCode key, char32_t ch) {
  errors_.IntErr(static_cast<int>(queue_.size()) < kQueueSize, "SimCmd: Queue full");
  if (ch == 0 && key < 256) ch = Cp437ToUnicode(static_cast<std::uint8_t>(key));
  queue_.push_back({cmd, key, ch});
}

Cmd CommandQueue::KeyCmd(KeyCode key) const {
  // A character that code page 437 lacks is typed like any other; the editor decides.
  if (key == KeyOtherChar) return enabled_.Has(CmdChar) ? CmdChar : CmdNone;
  return key < kKeyTableSize ? key_table_[key] : CmdNone;
}

void CommandQueue::GetCmd() {
  do {
    if (queue_.empty()) {
      if (!bar_suspended_ && (!bar_valid_ || !(shown_ == drawn_))) DrawKeyBar();
      // Waiting blocks in the console instead of polling: an idle program uses no processor.
      Console& con = out_.Con();
      if (!con.KeyPressed()) out_.Flush();
      cur_key_ = con.ReadKey();
      cur_char_ = cur_key_ == KeyOtherChar ? con.OtherChar()
                  : cur_key_ < 256        ? Cp437ToUnicode(static_cast<std::uint8_t>(cur_key_))
                                          : 0;
      if (con.InputLost()) errors_.LostInput();
      cur_cmd_ = KeyCmd(cur_key_);
      if (cur_key_ == KeyMouse) {
        mouse_ = con.Mouse();
        RouteMouse();
      }
      // The release of the press that put a message there, or a drag, leaves it.
      if (cur_key_ != KeyMouse ||
          (mouse_.kind != MouseEvent::Kind::Release && mouse_.kind != MouseEvent::Kind::Drag))
        bar_suspended_ = false;
      // F1 helps wherever a command is awaited, unless a dialog binds it itself; not while
      // the program is stopping or the help is already open.
      if (cur_key_ == KeyF1 && !enabled_.Has(CmdHelp) && !helping_ && !errors_.ErrorFlag()) {
        helping_ = true;
        const std::uint16_t shape = out_.GetCursor();
        out_.SetCursor(kCursorHidden);
        actions_.Help();
        out_.SetCursor(shape);
        helping_ = false;
        cur_cmd_ = CmdNone;
      }
    } else {
      cur_cmd_ = queue_.back().cmd;
      cur_key_ = queue_.back().key;
      cur_char_ = queue_.back().ch;
      queue_.pop_back();
    }
  } while (!enabled_.Has(cur_cmd_));
}

void CommandQueue::AddZone(int x1, int y1, int x2, int y2, Cmd cmd, KeyCode key) {
  zones_.push_back({x1, y1, x2, y2, cmd, key, stack_.size()});
}

void CommandQueue::ClearZones(Cmd cmd) {
  std::erase_if(zones_, [this, cmd](const Zone& z) {
    return z.depth == stack_.size() && (cmd == CmdNone || z.cmd == cmd);
  });
}

void CommandQueue::SetBarZones(int row, std::vector<BarZone> zones) {
  for (auto& [y, list] : bar_zones_) {
    if (y == row) {
      list = std::move(zones);
      return;
    }
  }
  bar_zones_.emplace_back(row, std::move(zones));
}

const std::vector<CommandQueue::BarZone>& CommandQueue::BarZones(int row) const {
  static const std::vector<BarZone> kNone;
  for (const auto& [y, list] : bar_zones_)
    if (y == row) return list;
  return kNone;
}

// A mouse event becomes the command the same place would give by key: a zone's command, the
// wheel as three lines up or down (or what the state set), any other press as CmdPoint for the
// screen to place.
void CommandQueue::RouteMouse() {
  using Kind = MouseEvent::Kind;
  cur_cmd_ = CmdNone;
  if (mouse_.kind == Kind::Wheel) {
    const KeyCode key = mouse_.wheel < 0 ? wheel_.up : wheel_.down;
    const Cmd cmd = KeyCmd(key);
    if (cmd == CmdNone || !enabled_.Has(cmd)) return;
    for (int i = 1; i < wheel_.times; ++i) SimCmd(cmd, key);
    cur_cmd_ = cmd;
    cur_key_ = key;
    return;
  }
  if (mouse_.kind != Kind::Press || mouse_.button != MouseEvent::Button::Left) return;
  const bool after_point = press_point_;
  press_point_ = false;
  const auto give = [this](Cmd cmd, KeyCode key) {
    cur_cmd_ = cmd;
    cur_key_ = key;
    cur_char_ = key < 256 ? Cp437ToUnicode(static_cast<std::uint8_t>(key)) : 0;
  };
  for (auto z = zones_.rbegin(); z != zones_.rend(); ++z) {
    if (z->depth != stack_.size() || mouse_.x < z->x1 || mouse_.x > z->x2 || mouse_.y < z->y1 ||
        mouse_.y > z->y2)
      continue;
    if (!enabled_.Has(z->cmd)) continue;
    give(z->cmd, z->key);
    return;
  }
  for (const auto& [row, list] : bar_zones_) {
    if (row != mouse_.y || (row == kScreenRows && bar_suspended_)) continue;
    for (const BarZone& z : list) {
      if (mouse_.x < z.x1 || mouse_.x > z.x2) continue;
      // What the label's key gives now: Enter's glyph is the tree's Select where it has Enter.
      const Cmd cmd = enabled_.Has(z.cmd) ? z.cmd : KeyCmd(z.key);
      if (cmd == CmdNone || !enabled_.Has(cmd)) continue;
      if (z.then != CmdNone) SimCmd(z.then, KeyMouse);
      give(cmd, z.key);
      return;
    }
  }
  if (!enabled_.Has(CmdPoint)) return;
  // The second press of a double click on what the first press took as a choice (a zone, a
  // menu entry) would act in what that choice opened: it gives nothing.
  if (mouse_.clicks == 2 && !after_point) return;
  cur_cmd_ = CmdPoint;
  press_point_ = true;
  if (mouse_.clicks == 2) {
    const Cmd enter = KeyCmd(KeyEnter);
    if (enter != CmdNone && enabled_.Has(enter)) SimCmd(enter, KeyEnter);
  }
}

void CommandQueue::WaitCmd() {
  do {
    GetCmd();
    DoGlobalCmd();
  } while (cur_cmd_ == 0);
}

bool CommandQueue::DoGlobalCmd() {
  if (!GlobalCmds.Has(cur_cmd_)) return false;
  const std::uint16_t shape = out_.GetCursor();
  out_.SetCursor(kCursorHidden);
  if (cur_cmd_ == CmdSave)
    actions_.SaveKB();
  else
    actions_.StatusReport();
  // Cleared after the action, so a command the action itself fetched is not left behind and
  // WaitCmd goes on waiting.
  cur_cmd_ = 0;
  out_.SetCursor(shape);
  return true;
}

void CommandQueue::DrawKeyBar() {
  std::vector<BarZone> zones;
  for (const KeyLabel& l : tui::DrawKeyBar(out_, shown_, [this](Cmd c) { return Label(c); })) {
    const Range& first = ranges_[l.cmd][0];
    if (first.low != 0) zones.push_back({l.x1, l.x2, l.cmd, first.low});
  }
  SetBarZones(kScreenRows, std::move(zones));
  drawn_ = shown_;
  bar_valid_ = true;
}

}  // namespace kav::tui
