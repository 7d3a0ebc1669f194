// The Sensitivity window.
#include "screens/sensitivity_window.h"

#include <algorithm>
#include <string>

#include "eval/sensitivity.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/value_vectors.h"
#include "reports/text_pieces.h"
#include "screens/list_pick.h"
#include "tui/box_chars.h"
#include "tui/guards.h"
#include "tui/value_display.h"

namespace kav::screens {

namespace {

using eval::ValElem;
using tui::Role;

// The window over the tree area, and its columns.
constexpr int kX1 = 2, kY1 = 3, kX2 = 79, kY2 = 23;
// Name and value columns each include one blank as separator, so Draw and Cell cut their text to
// one less. A row takes 21 + 3 * 17 = 72 columns, within the 74 that the heading lines are cut to.
constexpr int kNameWidth = 21;
constexpr int kValueWidth = 17;
constexpr int kFirstRow = 5;   // of the rows, inside the window (its frame is row 1)
constexpr int kRows = 10;      // rows shown at a time
constexpr int kPathRow = 16;   // the values a row's changes reach

// The text comes back whole and callers cut it for display, so Cell can compare results by their
// full text.
std::string Text(model::KnowledgeBase& kb, int a, const eval::ValElem& e) {
  return reports::OptValText(kb, a, e, reports::kWholeWidth).Text();
}

// The colour of a value: its class's where every value of positive membership has the same
// class, plain text otherwise.
Role ClassRole(model::KnowledgeBase& kb, int a, const eval::ValElem& e) {
  // Domain values count from 1 but e.mem from 0, hence mem[v - 1]. If values 2 and 3 alone have
  // positive membership and both are of class 4, the result is the colour of class 4; with classes
  // 4 and 5 it is plain text. cls stays -1 when no membership is positive.
  const int n = model::DomSize(kb, a);
  if (kb.A(a).dom_type != model::kDomDiscrete || n < 1) return Role::Text;
  auto d = kb.LockDom(kb.A(a).dom);
  int cls = -1;
  for (int v = 1; v <= n; ++v) {
    if (e.mem[v - 1] <= 0) continue;
    if (cls >= 0 && cls != d->Class(v)) return Role::Text;
    cls = d->Class(v);
  }
  return cls < 0 ? Role::Text : tui::ValColor(cls);
}

// Pads as well as cuts: the blanks wipe out what a longer text left on the same line. The width
// must not be negative, since the cast would turn it into a huge size.
std::string Cut(std::string s, int width) {
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// The windows' first line: the option, and the group when there are several.
std::string Head(const model::KnowledgeBase& kb, int o, int g) {
  std::string head = "Option: " + kb.opt[o].text.Name();
  if (kb.grp_count > 1) head += "   Group: " + kb.grp[g].Name();
  return head;
}

// Where the lines of a list from window row y on stand on the screen, inside the frame.
tui::GridPlace Rows(tui::ScreenOutput& out, int y) {
  // Window rows count from 1, so row 1 is WinY1 itself and row 5 is WinY1 + 4.
  return {.top = out.WinY1() + y - 1, .left = out.WinX1() + 1, .right = out.WinX2() - 1};
}

class Window {
 public:
  // The whole analysis is computed once here; Draw, Cell and ShowPath only read it, so moving the
  // cursor evaluates nothing again.
  Window(Session& s, int o, int g) : s_(s), kb_(s.kb), sens_(eval::OneStep(s.kb, o, g)) {}

  void Run() {
    tui::ScreenOutput& out = s_.ui.out;
    const tui::OpenWindow box(s_.ui.windows, kX1, kY1, kX2, kY2, Role::Text, tui::kSingleFrame,
                              Role::Text, " SENSITIVITY $", Role::Title);
    out.SetCol(Role::Text);
    out.GotoXY(2, 2);
    out.OutText(Cut(Head(kb_, sens_.option, sens_.group), kX2 - kX1 - 3));
    out.GotoXY(2, 4);
    out.SetCol(Role::Title);
    // The padded headings must use the same widths as Draw: from column 2 the names start, then
    // the values at columns 23, 40 and 57.
    out.OutText(Cut("Attribute", kNameWidth) + Cut("-1", kValueWidth) +
                Cut("Current", kValueWidth) + "+1");
    const int n = static_cast<int>(sens_.rows.size());
    if (n == 0) {
      out.SetCol(Role::Text);
      out.GotoXY(2, kFirstRow);
      out.OutText("No basic attributes");
    }
    int cur = 1;
    while (n > 0) {
      // The line chosen is passed back in as cur, so after Enter the list resumes where it was.
      // Draw writes rows 5 to 14 only and so leaves the values shown by ShowPath in place while
      // the cursor moves.
      cur = PickLine(s_.ui.cmds, cur, n, kRows, [&](int line) { Draw(line); },
                     {{tui::CmdUp, "The attribute above"},
                      {tui::CmdDown, "The attribute below"},
                      {tui::CmdReturn, "Show every value the row's changes reach"},
                      {tui::CmdCancel, "Close the list"}},
                     [&] {
                       // first_ is read when the function is called, not when it is made, so a
                       // pointed row is matched against the list as scrolled by the last Draw.
                       return PointedLine(s_.ui.cmds, n, first_, kRows,
                                          Rows(s_.ui.out, kFirstRow));
                     });
      if (cur == 0) break;
      ShowPath(cur);
    }
  }

 private:
  // The rows from the one that keeps the cursor in sight, the cursor's name highlighted.
  void Draw(int cur) {
    tui::ScreenOutput& out = s_.ui.out;
    first_ = std::clamp(first_, std::max(1, cur - kRows + 1), cur);
    for (int i = 0; i < kRows; ++i) {
      const int line = first_ + i;
      out.GotoXY(2, kFirstRow + i);
      if (line > static_cast<int>(sens_.rows.size())) {
        out.SetCol(Role::Text);
        out.OutText(std::string(static_cast<std::size_t>(kNameWidth + 3 * kValueWidth), ' '));
        continue;
      }
      const eval::SensitivityRow& row = sens_.rows[static_cast<std::size_t>(line - 1)];
      const int top = model::TreeTop(kb_, row.att);
      // Both Cell calls get this same text, so the two changes are judged against one current
      // value, that of the top attribute of the row's tree.
      const std::string now = Text(kb_, top, sens_.current[top]);
      out.SetCol(line == cur ? Role::Highlight : Role::Entered);
      out.OutText(Cut(kb_.A(row.att).text.Name(), kNameWidth - 1));
      out.SetCol(Role::Text);
      // The separating blank is written in plain text, so the highlight of the name ends before
      // the next column.
      out.OutText(" ");
      Cell(row.worse, top, now);
      out.SetCol(ClassRole(kb_, top, sens_.current[top]));
      out.OutText(Cut(now, kValueWidth - 1));
      out.SetCol(Role::Text);
      out.OutText(" ");
      Cell(row.better, top, now);
    }
  }

  // Compares the whole texts before cutting, so a difference beyond the 16 visible characters is
  // still highlighted. The step's values are read only when the step is possible.
  void Cell(const eval::StepOutcome& step, int top, const std::string& now) {
    tui::ScreenOutput& out = s_.ui.out;
    const std::string text = step.possible ? Text(kb_, top, step.values[top]) : "-";
    // A result that differs from the value now stands out; the others show their class.
    out.SetCol(!step.possible  ? Role::Text
               : text != now ? Role::Highlight
                             : ClassRole(kb_, top, step.values[top]));
    out.OutText(Cut(text, kValueWidth - 1));
    out.SetCol(Role::Text);
    out.OutText(" ");
  }

  // Under the rows: each change of the row, with every attribute it reaches and its value.
  void ShowPath(int line) {
    tui::ScreenOutput& out = s_.ui.out;
    const eval::SensitivityRow& row = sens_.rows[static_cast<std::size_t>(line - 1)];
    const int width = kX2 - kX1 - 3;
    int y = kPathRow;
    for (const auto& [label, step] :
         {std::pair{"-1: ", &row.worse}, std::pair{"+1: ", &row.better}}) {
      // Two lines each, broken between the attributes; what does not fit is left out.
      std::vector<std::string> items;
      if (!step->possible) items.push_back("no such step");
      else
        for (int a : eval::ReachedBy(kb_, row.att))
          items.push_back(kb_.A(a).text.Name() + " " + Text(kb_, a, step->values[a]));
      // The label and the indent are both 4 characters, which the test for an empty line below
      // relies on.
      std::string lines[2] = {label, "    "};
      int at = 0;
      for (std::size_t i = 0; i < items.size() && at < 2; ++i) {
        const std::string item = items[i] + (i + 1 < items.size() ? ", " : "");
        // Moves on only from a line that already holds an item, so an item too long for any line
        // is still placed and then cut. With a width of 74 and items of 30 including the comma, a
        // line takes two (4 + 60 = 64), the third starts the second line, and the fifth ends the
        // loop.
        if (static_cast<int>(lines[at].size() + item.size()) > width && lines[at].size() > 4) ++at;
        if (at < 2) lines[at] += item;
      }
      for (const std::string& text : lines) {
        // y runs on through both changes: rows 16 and 17 for -1, 18 and 19 for +1. Unused lines
        // are written too, so nothing of the previous path remains.
        out.GotoXY(2, y++);
        out.SetCol(Role::Text);
        out.OutText(Cut(text, width));
      }
    }
  }

  Session& s_;
  model::KnowledgeBase& kb_;
  const eval::Sensitivity sens_;
  // Number, from 1, of the list line in the top row; kept between draws so that the list scrolls
  // only when it must.
  int first_ = 1;
};

// Leads through two choices and a search in one box. Row 2 keeps the option line, while the rows
// from 4 on are cleared and reused for the next stage.
class Target {
 public:
  Target(Session& s, int o, int g) : s_(s), kb_(s.kb), o_(o), g_(g) {}

  void Run() {
    const tui::OpenWindow box(s_.ui.windows, kX1, kY1, kX2, kY2, Role::Text, tui::kSingleFrame,
                              Role::Text, " TARGET $", Role::Title);
    Line(2, Head(kb_, o_, g_), Role::Text);
    std::vector<int> tops;
    const model::AttRec& root = kb_.A(model::kRoot);
    // The kind is tested in the loop condition, so the links of a root that is not an aggregate
    // are not read and tops stays empty. The links count from 1.
    for (int i = 1; root.kind == model::kAggregate && i <= root.low_count; ++i) {
      const int a = root.links[i];
      // With a single value there is nothing to move towards, so such attributes are not offered.
      if (kb_.A(a).dom_type == model::kDomDiscrete && model::DomSize(kb_, a) >= 2)
        tops.push_back(a);
    }
    if (tops.empty()) {
      Line(4, "No top attribute has a domain of two or more values", Role::Text);
      WaitClose();
      return;
    }
    Line(4, "Which attribute is to reach a value?", Role::Title);
    std::vector<std::string> names;
    for (int a : tops) names.push_back(kb_.A(a).text.Name());
    const int t = Pick(names);
    if (t == 0) return;
    const int att = tops[static_cast<std::size_t>(t - 1)];
    std::vector<std::string> values;
    {
      // The names are copied out in a block of their own, so the domain's guard is gone before
      // Pick waits for a key.
      auto d = kb_.LockDom(kb_.A(att).dom);
      for (int v = 1; v <= d->Count(); ++v) values.push_back(d->Value(v).Name());
    }
    Clear();
    Line(4, "Which value is " + kb_.A(att).text.Name() + " to reach at least?", Role::Title);
    const int value = Pick(values);
    if (value == 0) return;
    Clear();
    Show(att, value, values[static_cast<std::size_t>(value - 1)]);
    WaitClose();
  }

 private:
  void Line(int y, const std::string& text, Role role) {
    tui::ScreenOutput& out = s_.ui.out;
    out.GotoXY(2, y);
    out.SetCol(role);
    out.OutText(Cut(text, kX2 - kX1 - 3));
  }
  void Clear() {
    // Rows 4 to 20 of the window's 21; the last row belongs to the frame and must not be
    // overwritten.
    for (int y = 4; y <= kY2 - kY1; ++y) Line(y, "", Role::Text);
  }
  // A choice among the lines, from window row 6 on; 0 after Esc.
  int Pick(const std::vector<std::string>& lines) {
    const int n = static_cast<int>(lines.size());
    // n is passed both as the number of lines and as the rows shown, so the list does not scroll.
    // Line i is drawn at row 5 + i, which must agree with the row 6 given to Rows for pointing.
    return PickLine(
        s_.ui.cmds, 1, n, n,
        [&](int cur) {
          for (int i = 1; i <= n; ++i)
            Line(5 + i, lines[static_cast<std::size_t>(i - 1)],
                 i == cur ? Role::Highlight : Role::Entered);
        },
        {{tui::CmdReturn, "Choose the line"}, {tui::CmdCancel, "Close without a search"}},
        [&] { return PointedLine(s_.ui.cmds, n, 1, n, Rows(s_.ui.out, 6)); });
  }
  void Show(int att, int value, const std::string& value_name) {
    const std::string goal = kb_.A(att).text.Name() + " at least " + value_name;
    ValElem now;
    {
      // The element is copied into now under the guard, which ends with the block, before the
      // search below starts.
      auto vec = kb_.LockVal(kb_.opt[o_].vec);
      now = model::GetElem(kb_, att, g_, *vec);
    }
    // Tested before the search, so a goal already met is reported with the present value instead
    // of as a set of changes.
    if (eval::Reaches(kb_, att, now, value)) {
      Line(4, "The option has " + goal + " already (" + Text(kb_, att, now) + ")", Role::Text);
      return;
    }
    eval::TargetQuery q;
    q.option = o_;
    q.group = g_;
    q.att = att;
    q.value = value;
    // max_changes keeps the query's default, and the message below prints it from the query, so
    // the text follows if the default changes.
    const eval::TargetResult found = eval::FindTarget(kb_, q);
    if (found.sets.empty()) {
      Line(4, "No change of up to " + std::to_string(q.max_changes) + " attributes reaches " + goal,
           Role::Text);
      return;
    }
    Line(4, "To reach " + goal + ":", Role::Title);
    int y = 6;
    for (const eval::TargetSet& t : found.sets) {
      std::string line;
      for (const eval::Change& c : t.changes) {
        if (!line.empty()) line += ", ";
        auto d = kb_.LockDom(kb_.A(c.att).dom);
        line += kb_.A(c.att).text.Name() + " = " + d->Value(c.value).Name();
      }
      // A set reads, for example, "A = low, B = high  (3 steps)"; a total of 1 gives "(1 step)".
      // Line cuts what exceeds the window.
      line += "  (" + std::to_string(t.steps) + (t.steps == 1 ? " step)" : " steps)");
      Line(y++, line, Role::Entered);
    }
  }
  void WaitClose() {
    tui::CommandQueue& cmds = s_.ui.cmds;
    const tui::CmdState state(cmds);
    cmds.SetCmds(tui::GlobalCmds | tui::CmdSet{tui::CmdReturn, tui::CmdCancel});
    // Return is accepted but left out of the shown commands; Cancel alone stands for closing.
    cmds.SetShown(tui::GlobalCmds | tui::CmdSet{tui::CmdCancel});
    cmds.SetHelpText(tui::CmdReturn, "Close the list");
    cmds.SetHelpText(tui::CmdCancel, "Close the list");
    cmds.WaitCmd();
    // The command that ended the wait is used up here, so the caller does not find it as the
    // current one.
    cmds.SetCurCmd(tui::CmdNone);
  }

  Session& s_;
  model::KnowledgeBase& kb_;
  int o_, g_;
};

}  // namespace

// The window object lives for this call only, so each opening computes the analysis afresh from
// the present model.
void SensitivityWindow(Session& s, int o, int g) { Window(s, o, g).Run(); }

void TargetWindow(Session& s, int o, int g) { Target(s, o, g).Run(); }

}  // namespace kav::screens
