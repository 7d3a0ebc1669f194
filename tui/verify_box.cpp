// The verify boxes.
#include "tui/verify_box.h"

#include <algorithm>
#include <cstdio>

#include "app/errors.h"
#include "tui/guards.h"
#include "tui/message_box.h"

namespace kav::tui {

namespace {
constexpr int kMaxBoxWidth = 74;
// These are the 10 characters that SaveVerify holds back from the name limit and adds to the
// width, so a change of wording must change both 10s there.
constexpr std::string_view kNotSaved = " not saved";
// VerifyText keeps only a view of its prompt, so prompts must outlive it, as this constant and the
// string literals do.
constexpr std::string_view kContinue = "Continue? [#Y#/#N#]$";
}  // namespace

VerifyText SaveVerify(std::string_view file_name) {
  const std::string name = app::BoxFileName(file_name, kMaxBoxWidth - 10);
  return {static_cast<int>(name.size()) + 10, 1, "Save? [#Y#/#N#]$",
          {name + std::string(kNotSaved)}};
}

VerifyText OverwriteVerify(std::string_view file_name) {
  // The box is at least as wide as its question.
  constexpr int kPromptWidth = 29;
  const std::string name = app::BoxFileName(file_name, kMaxBoxWidth);
  // The question takes 29 columns once its # and $ marks are left out, so a 12-character name
  // still gives width 29, while a 40-character name gives 40.
  return {std::max(static_cast<int>(name.size()), kPromptWidth), 1,
          "File exists. Overwrite? [#Y#/#N#]$", {name}};
}

VerifyText ChangeVerify(const store::ChgTally& tally) {
  // Both tables are indexed directly by the store's kind and action values, so their order must
  // follow those enums.
  static constexpr const char* kNouns[] = {"attribute", "domain", "function", "option",
                                           "option value"};
  static constexpr const char* kActions[] = {"change ", "delete "};
  // The extra row is for the opening line, which is present even when no count is.
  VerifyText v{24, tally.ChgKinds() + 1, kContinue, {"This operation will "}};
  for (int kind = store::kChgAtt; kind <= store::kChgOptVal; ++kind)
    for (int action = store::kChgChange; action <= store::kChgDelete; ++action) {
      const int n = tally.count[kind][action];
      // Zero counts add no line, so the height from ChgKinds() has to agree with the number of
      // nonzero counts.
      if (n == 0) continue;
      char count[8];
      std::snprintf(count, sizeof count, "%2d", n);
      // A count of 3 with "delete " and "domain" gives "delete  3 domains"; the two-column number
      // keeps counts below 100 aligned.
      v.lines.push_back(std::string(kActions[action]) + count + " " + kNouns[kind] +
                        (n > 1 ? "s" : ""));
    }
  return v;
}

VerifyText DomainVerify() { return {37, 2, kContinue, app::ConfirmWarningLines()}; }

Cmd VerifyBox(Tui& ui, const VerifyText& text) {
  const std::vector<BoxChoice> choices = MsgBox(ui.windows, ui.out, " Verify $", text.prompt,
                                                text.width, text.height, kDoubleFrame, kVerifyBox);
  // MsgBox has already opened the window, so the guard adopts it instead of opening another.
  const OpenWindow box(ui.windows, OpenWindow::Adopt{});
  WrBoxLines(ui.out, text.lines);
  CommandQueue& cmds = ui.cmds;
  const CmdState state(cmds);
  cmds.SetCmds(GlobalCmds | CmdSet{CmdYes, CmdNo, CmdCancel});
  // Yes and No are accepted but not in the shown set; the prompt itself offers them.
  cmds.SetShown(GlobalCmds | CmdSet{CmdCancel});
  AddChoiceZones(cmds, choices);
  cmds.WaitCmd();
  // The result is taken before the guards are destroyed, state first and then box.
  return cmds.CurCmd();
}

}  // namespace kav::tui
