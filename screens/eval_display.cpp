// Evaluation on screen.
#include "screens/eval_display.h"

#include "eval/evaluation.h"
#include "tui/confirm_change.h"
#include "tui/text_out.h"

namespace kav::screens {

namespace {

// Carries the evaluation's callbacks to the screen: error codes go to the confirmation dialogue,
// progress to the status line, flushed so that it appears while the work goes on.
class ScreenEvalDisplay : public eval::EvalDisplay {
 public:
  explicit ScreenEvalDisplay(Session& s) : s_(s) {}
  void ConfirmChange(app::ErrCode code, std::string_view att_name) override {
    tui::ConfirmChange(s_.ui, s_.kb, code, att_name);
  }
  void ShowStatus(std::string_view text) override {
    tui::WrStatus(s_.ui.out, text);
    s_.ui.out.Flush();
    shown_ = true;
  }
  void ClearStatus() override {
    if (shown_) s_.ui.cmds.DrawKeyBar();
    shown_ = false;
  }

 private:
  Session& s_;
  bool shown_ = false;
};

}  // namespace

bool EvalOnScreen(Session& s) {
  ScreenEvalDisplay display(s);
  const bool ok = eval::EvalAll(s.kb, display);
  // Called after a stopped evaluation too; the key bar is redrawn only if a status still covers
  // it.
  display.ClearStatus();
  return ok;
}

}  // namespace kav::screens
