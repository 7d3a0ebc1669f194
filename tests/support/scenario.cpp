// The scenario helper of the screen tests.
#include "tests/support/scenario.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>

#include "files/ascii_load.h"

namespace kav::test_support {

namespace {

// Turns scripts of key names, quoted text and mouse events into console input, and sets up a
// store, knowledge base and text interface on a headless console whose cells and colour roles can
// be read back. ForEachWord cuts a script into words, KeyOf and MouseByName translate them, and
// Scenario::Keys hands the results to the console in script order. Cut and Roles read what was
// last presented, while LiveCut and LiveRoles read the drawing as it stands. The Scenario
// constructor builds each part from those before it, and the destructor takes them down in
// reverse.
struct Named {
  std::string_view name;
  platform::KeyCode key;
};
constexpr Named kNamed[] = {
    {"Enter", platform::KeyEnter},     {"Esc", platform::KeyEsc},
    {"Tab", platform::KeyTab},         {"Shift-Tab", platform::KeyShiftTab},
    {"Backspace", platform::KeyBackspace}, {"Space", ' '},
    {"Up", platform::KeyUp},           {"Down", platform::KeyDown},
    {"Left", platform::KeyLeft},       {"Right", platform::KeyRight},
    {"Home", platform::KeyHome},       {"End", platform::KeyEnd},
    {"PgUp", platform::KeyPgUp},       {"PgDn", platform::KeyPgDn},
    {"Ins", platform::KeyIns},         {"Del", platform::KeyDel},
    {"Ctrl-Left", platform::KeyCtrlLeft}, {"Ctrl-Right", platform::KeyCtrlRight},
    {"Ctrl-Home", platform::KeyCtrlHome}, {"Ctrl-End", platform::KeyCtrlEnd},
    {"Ctrl-PgUp", platform::KeyCtrlPgUp}, {"Ctrl-PgDn", platform::KeyCtrlPgDn},
    {"Ctrl-\\", platform::KeyCtrlBackslash},
};

platform::KeyCode KeyOf(std::string_view name) {
  for (const Named& n : kNamed)
    if (n.name == name) return n.key;
  // Tested before the function keys, so "F" alone is the letter and "F1" the key.
  if (name.size() == 1) return static_cast<unsigned char>(name[0]);
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int n = std::stoi(std::string(name.substr(1)));
    // "F10" gives 10 and passes; "F0" and "F11" match nothing further down and end in the throw.
    if (n >= 1 && n <= 10) return platform::FunctionKey(n);
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt-") return platform::AltKey(name[4]);
  // "Ctrl-\" has six characters too, but the table has already answered it with its own code.
  if (name.size() == 6 && name.substr(0, 5) == "Ctrl-") return platform::CtrlKey(name[5]);
  throw std::invalid_argument("no key is named " + std::string(name));
}

// The words of key names between blanks, each 'text' as one word (quoted, without its quotes).
void ForEachWord(std::string_view names,
                 const std::function<void(std::string_view word, bool quoted)>& f) {
  std::size_t i = 0;
  while (i < names.size()) {
    if (names[i] == ' ') {
      ++i;
      continue;
    }
    // A quote opens text only where a word starts; blanks up to the closing quote belong to the
    // text, so 'a b' is one word of three characters.
    if (names[i] == '\'') {
      const std::size_t end = names.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed ' in keys");
      f(names.substr(i + 1, end - i - 1), true);
      i = end + 1;
      continue;
    }
    // An unquoted word runs to the next blank, so a mouse event must be written without blanks:
    // "Click(12, 3)" would fall into two words.
    std::size_t end = names.find(' ', i);
    if (end == std::string_view::npos) end = names.size();
    f(names.substr(i, end - i), false);
    i = end;
  }
}

}  // namespace

std::vector<platform::KeyCode> KeysByName(std::string_view names) {
  std::vector<platform::KeyCode> keys;
  ForEachWord(names, [&](std::string_view word, bool quoted) {
    if (!quoted) {
      keys.push_back(KeyOf(word));
      return;
    }
    // The cast keeps bytes from 128 up positive where char is signed; a plain char would widen to
    // a negative key code.
    for (char c : word) keys.push_back(static_cast<unsigned char>(c));
  });
  return keys;
}

Scenario::Scenario(Options options)
    : console(options.colours), arena(options.arena), out(screen, console),
      plain(plain_out, plain_in), errors(plain) {
  errors.ThrowOnFatal();
  // The limits must be set before the store and the knowledge base are made, as both constructors
  // below are given them.
  limits.MaxAtt = 25;
  limits.MaxOpt = 10;
  limits.MaxRules = 784;
  limits.MaxVecSlots = 65;
  limits.MaxObjSize = 4000;
  std::string tmpl = (std::filesystem::temp_directory_path() / "kav_scenario_XXXXXX").string();
  // mkdtemp writes the final name over the X's in the string's own buffer, so dir_ is copied from
  // it only after the call succeeds.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("no directory for the scenario");
  dir_ = tmpl;
  store = std::make_unique<store::ObjectStore>(errors, arena, 105, limits.MaxObjSize,
                                               dir_ + "/KAV_MEM");
  // A fixed 2^40 bytes of free space keeps tests independent of the real disk; the 64-bit operand
  // is needed because the shift would overflow an int.
  store->SetDiskFree([] { return std::int64_t{1} << 40; });
  kb = std::make_unique<model::KnowledgeBase>(*store, errors, limits);
  out.ScreenInit();
  ui = std::make_unique<tui::Tui>(out, *store, errors, actions);
  boxes = std::make_unique<tui::BoxMessageDisplay>(out, ui->windows, ui->cmds, errors);
  errors.SetScreenDisplay(*boxes);
  errors.SetScreenOpen(true);
  model::NewBase(*kb);
}

Scenario::~Scenario() {
  // The screen is marked closed before the boxes go, because errors was given them as its display.
  // The store outlives the knowledge base and interface built on it, and the directory holding its
  // path is removed last.
  errors.SetScreenOpen(false);
  boxes.reset();
  ui.reset();
  kb.reset();
  store->Close();
  store.reset();
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(dir_, ec);
}

bool Scenario::LoadKif(std::string_view text) {
  const std::string name = dir_ + "/SCENARIO.KIF";
  {
    // The inner block closes the stream, and so flushes it, before LoadAsc opens the file; binary
    // mode leaves the line ends as the test wrote them.
    std::ofstream f(name, std::ios::binary);
    f << text;
  }
  return files::LoadAsc(*kb, name) == 0;
}

std::vector<platform::MouseEvent> MouseByName(std::string_view name) {
  using platform::MouseEvent;
  const std::size_t open = name.find('(');
  if (open == std::string_view::npos || name.back() != ')')
    throw std::invalid_argument("no mouse event is named " + std::string(name));
  const std::string_view what = name.substr(0, open);
  std::vector<int> args;
  // For "Click(12,3)" the length is 11 and the bracket is at 5, so four characters from 6 are
  // taken: "12,3".
  std::string_view rest = name.substr(open + 1, name.size() - open - 2);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Without a comma the count is npos, which takes all that is left; "12,3" thus yields 12, then
    // 3.
    args.push_back(std::stoi(std::string(rest.substr(0, comma))));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  MouseEvent e;
  std::vector<MouseEvent> events;
  if (what == "Wheel" && (args.size() == 1 || args.size() == 3)) {
    e.kind = MouseEvent::Kind::Wheel;
    e.button = MouseEvent::Button::None;
    if (args.size() == 3) {
      e.x = args[0];
      e.y = args[1];
    } else {
      e.x = 40;
      e.y = 12;
    }
    // The step is the last number in both forms: -1 in "Wheel(-1)" and 1 in "Wheel(5,6,1)".
    e.wheel = args.back();
    return {e};
  }
  if (args.size() != 2) throw std::invalid_argument("a mouse event wants x,y: " + std::string(name));
  e.x = args[0];
  e.y = args[1];
  // The one event e is altered and copied for each push, so the release resets clicks to 1.
  // "DoubleClick" therefore gives four events with clicks 1, 1, 2, 1.
  const auto click = [&](MouseEvent::Button b, int clicks) {
    e.button = b;
    e.kind = MouseEvent::Kind::Press;
    e.clicks = clicks;
    events.push_back(e);
    e.kind = MouseEvent::Kind::Release;
    e.clicks = 1;
    events.push_back(e);
  };
  if (what == "Click") {
    click(MouseEvent::Button::Left, 1);
  } else if (what == "DoubleClick") {
    click(MouseEvent::Button::Left, 1);
    click(MouseEvent::Button::Left, 2);
  } else if (what == "RightClick") {
    click(MouseEvent::Button::Right, 1);
  } else if (what == "Press" || what == "Release" || what == "Drag") {
    e.kind = what == "Press"     ? MouseEvent::Kind::Press
             : what == "Release" ? MouseEvent::Kind::Release
                                 : MouseEvent::Kind::Drag;
    events.push_back(e);
  } else {
    throw std::invalid_argument("no mouse event is named " + std::string(name));
  }
  return events;
}

namespace {
// Key names and '...' bytes with mouse events among them: the keys of each run of them, then
// the events of a word with '(' outside '...'.
void SplitInput(std::string_view part,
                const std::function<void(const std::vector<platform::KeyCode>&)>& keys,
                const std::function<void(const std::vector<platform::MouseEvent>&)>& mice) {
  std::vector<platform::KeyCode> run;
  ForEachWord(part, [&](std::string_view word, bool quoted) {
    if (quoted) {
      for (char c : word) run.push_back(static_cast<unsigned char>(c));
    } else if (word.find('(') == std::string_view::npos) {
      run.push_back(KeyOf(word));
    } else {
      // The keys gathered so far go out before the mouse event to keep the script's order: "Down
      // Click(3,4) Up" calls keys, mice, keys. The run may be empty, and a bracket meant as a key
      // must be quoted.
      keys(run);
      run.clear();
      mice(MouseByName(word));
    }
  });
  keys(run);
}
}  // namespace

std::size_t KeyCount(std::string_view names) {
  std::size_t n = 0;
  // "Enter Click(3,4)" counts 3: one key, then a press and a release.
  SplitInput(names, [&](const auto& keys) { n += keys.size(); },
             [&](const auto& mice) { n += mice.size(); });
  return n;
}

void Scenario::Keys(std::string_view names) {
  const auto push_keys = [this](std::string_view part) {
    SplitInput(
        part,
        [this](const auto& keys) {
          for (platform::KeyCode k : keys) console.PushKey(k);
        },
        [this](const auto& mice) {
          for (const platform::MouseEvent& e : mice) console.PushMouse(e);
        });
  };
  // "..." is UTF-8 text as a terminal types it.
  for (std::size_t open = names.find('"'); open != std::string_view::npos; open = names.find('"')) {
    const std::size_t close = names.find('"', open + 1);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed \" in keys");
    push_keys(names.substr(0, open));
    console.PushText(std::string(names.substr(open + 1, close - open - 1)));
    // The view shrinks past the closing quote, so the next search starts after it. For Enter "ab"
    // Tab, the loop sends Enter and the text, and the call after it sends Tab.
    names.remove_prefix(close + 1);
  }
  push_keys(names);
}

namespace {
std::string CutOf(const platform::Screen& s, int y, int x1, int x2) {
  std::string bytes;
  // Both ends are included, so x1 == x2 gives one character and x2 < x1 an empty string.
  for (int x = x1; x <= x2; ++x) bytes += static_cast<char>(s.Get(x, y).ch);
  return bytes;
}

template <typename RoleAt>
std::string RolesOf(int y, int x1, int x2, const std::map<tui::Role, char>& legend,
                    RoleAt role_at) {
  std::string s;
  for (int x = x1; x <= x2; ++x) {
    auto it = legend.find(role_at(x, y));
    s += it == legend.end() ? '.' : it->second;
  }
  return s;
}
}  // namespace

std::string Scenario::Cut(int y, int x1, int x2) const { return CutOf(console.Shown(), y, x1, x2); }

std::string Scenario::LiveCut(int y, int x1, int x2) const { return CutOf(screen, y, x1, x2); }

std::string Scenario::Roles(int y, int x1, int x2, const std::map<tui::Role, char>& legend) const {
  const tui::RolePlane& plane = out.ShownRoles();
  return RolesOf(y, x1, x2, legend, [&](int x, int yy) {
    // Cells are counted from 1 but the plane from 0, row after row: column 3 of row 2 is at
    // kScreenCols + 2.
    return plane[(yy - 1) * platform::kScreenCols + (x - 1)];
  });
}

std::string Scenario::LiveRoles(int y, int x1, int x2,
                                const std::map<tui::Role, char>& legend) const {
  return RolesOf(y, x1, x2, legend, [&](int x, int yy) { return out.RoleAt(x, yy); });
}

}  // namespace kav::test_support
