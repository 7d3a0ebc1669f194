// The utility function editor: the rule table of the current attribute in the current group,
// one elementary rule per line, edited in place with the value keys. Every committed rule is
// checked against the declared domain orders when checking is on ("Check New Rule"), stored,
// and followed by UpdFnc, which derives the bounds of the rules not entered and the
// determinedness; contradictions of the whole table are shown in "Check Consistency". It also
// enters complex rules (a box of argument ranges with one value), proposes the next rule to
// define (Ask), keeps the per-function settings and writes the graphics files. The function
// object stays locked for the whole visit; leaving returns to the attribute editor.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/att_context.h"
#include "model/consistency.h"
#include "model/utility_function.h"
#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/rule_fields.h"
#include "screens/session.h"
#include "tui/guards.h"
#include "tui/value_display.h"

namespace kav::screens {

// The editor's own entries and headings, made when it builds its menus.
struct FunctionEntries {
  explicit FunctionEntries(tui::Menus& menus);

  tui::HeadingId h_complex, h_elementary;
  tui::EntryId enter, ask, answer, delete_;
  tui::EntryId elementary, ordered, undefined_rules, complex, graphics;
  tui::EntryId undefined, undef_display, undef_hide, check, check_default, check_yes, check_no,
      report_view, view_default, view_elementary, view_ordered, view_complex;
};

struct FunctionMenus {
  tui::MenuId bar, edit, view, settings, undefined, check, report_view;
};

class FunctionEditor : public Screen {
 public:
  static constexpr int kLines = 16;     // rule lines on rows 7..22
  static constexpr int kFirstRow = 7;

  FunctionEditor(Session& session, ReportMenu& reports);
  ~FunctionEditor() override;

  void Run(bool fresh) override;

  const FunctionEntries& Entries() const { return *entries_; }
  int Cursor() const { return cur_; }
  int Top() const { return top_; }
  bool CheckingOn() const { return chk_on_; }

  // What Run does before its command loop: the frame, the context locked, the menus and
  // commands, the drawing and the first consistency check. False when there is no function to
  // edit (the attribute editor is next then).
  bool Open(bool fresh);
  // The editor's update path for one rule, as a typed value takes it when the cursor leaves
  // the rule: the check of the new rule (its dialog on contradictions), the store, UpdFnc with
  // the consistency window, the flags for evaluation and the redraw. Only while the screen is
  // open (after Open).
  void EnterRule(int k, int low, int high, bool entered);

 private:
  FunctionMenus BuildMenus();
  void ShowSettings();
  void Enter();
  void Leave();

  // Drawing.
  void DrawHeader();
  void DrawHeadings();
  void DrawLegend();
  // Row 23: the key legend of a domain and the edit keys beyond the value keys.
  void DrawLegend(const store::DomView& dom, const tui::ValKeys& keys, std::string_view more);
  void DrawLines();
  void DrawLine(int k);
  // The rule line of rule k with the value rule at window row y of the current window; the
  // value in the role, blank when hidden.
  void WrRuleLine(int y, int k, const store::RuleRec& rule, tui::Role role, bool hide,
                  bool as_range);
  void WrOrders(int y);

  // Editing and committing.
  void LoadBuffer();
  bool EditCmd(tui::Cmd cmd);
  void Commit();
  // Stores rule k as value after the new-rule check; false when the user declined it.
  bool CommitRule(int k, const store::RuleRec& value);
  // The conflicting rules a box lists: each entered rule once, in the order found, at most
  // `most`.
  std::vector<int> Listed(const model::ConflictList& list, int most);
  bool CheckNewRule(int k, const store::RuleRec& value, const model::ConflictList& list);
  // UpdFnc with the " Check Consistency " window when it lists contradictions; true when the
  // function changed.
  bool CheckConsistency();

  // Moving.
  void MoveTo(int k);
  // The rule of the line under the mouse; -1 for none.
  int PointedRule() const;
  void Ask();
  int SelectRule(std::string_view prompt);

  // Complex rules.
  void ComplexRule();
  void EnterBox(const model::ArgVals& low, const model::ArgVals& high, const FieldBuf& value);
  bool Verify(const store::RuleRec& shown, int k, std::string_view text,
              std::string_view prompt);

  // Reports of this function in the viewer: why rule k has its value (" ANSWER "); the
  // function in a view (SetCode 3, 4 or 5) or, for 0, its rules not entered.
  void Explain(int k);
  void ViewRules(int view);

  // Commands.
  void MenuChoice();
  void SetUndefDisplay(int display);
  void SetCheckMode(int mode);
  void SetReportView(int view);
  void Graphics();

  int RuleCount() const;
  store::RuleRec Stored(int k) const { return ctx_.function.Rule(k); }
  bool Hidden() const { return s_.kb.settings.undef_display == 0; }

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  OwnEntries<FunctionEntries> entries_;
  FunctionMenus fm_{};
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::CmdSet screen_cmds_;
  tui::Cmd cmd_del_rule_ = 0;  // Alt-D

  model::AttCtx ctx_;
  bool held_ = false;
  tui::RuleCols cols_;
  tui::ValKeys own_keys_;
  std::array<tui::ValKeys, model::kMaxLow + 1> arg_keys_;
  int cur_ = 0, top_ = 0, ask_from_ = -1;
  FieldBuf buf_;
  bool chk_on_ = false;
  // A complex rule's window is open: the table waits to be redrawn.
  bool boxed_ = false;
};

}  // namespace kav::screens
