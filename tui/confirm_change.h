// The check-and-report step after a model check: a refusal is shown and nothing may change;
// a check that goes ahead with pending changes or deletions, or after a warning, asks first.
#pragma once

#include <string_view>

#include "app/errors.h"
#include "model/knowledge_base.h"
#include "tui/tui.h"

namespace kav::tui {

// Code 0: yes, after Y in the verify box of the tally when the tally is not empty. Code 24:
// yes after Y in the warning's verify box. Any other code: its error box, and no (code 22
// names att_name). The tally is cleared and CurCmd left 0.
bool ConfirmChange(Tui& ui, model::KnowledgeBase& kb, app::ErrCode code,
                   std::string_view att_name = {});

}  // namespace kav::tui
