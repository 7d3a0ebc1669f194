// The check-and-report step.
#include "tui/confirm_change.h"

#include "tui/verify_box.h"

namespace kav::tui {

// Turns a model check's result code into one yes or no; a zero ChgKinds skips the question, and
// the tally is cleared only after its box was answered.
bool ConfirmChange(Tui& ui, model::KnowledgeBase& kb, app::ErrCode code,
                   std::string_view att_name) {
  bool yes = false;
  if (code == app::kGoAhead)
    yes = kb.tally.ChgKinds() == 0 || VerifyBox(ui, ChangeVerify(kb.tally)) == CmdYes;
  else if (code == app::kConfirmWarning)
    yes = VerifyBox(ui, DomainVerify()) == CmdYes;
  else
    kb.errors.ModelError(code, att_name);
  kb.tally.ClrChg();
  ui.cmds.SetCurCmd(CmdNone);
  return yes;
}

}  // namespace kav::tui
