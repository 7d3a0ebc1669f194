// Evaluation as the screens run it: a cycle is reported in the error box, the option and
// group being evaluated are shown on the status line, and the function-key bar comes back
// when it is done.
#pragma once

#include "screens/session.h"

namespace kav::screens {

// EvalAll with its reports on screen; false when a cycle stopped it.
bool EvalOnScreen(Session& s);

}  // namespace kav::screens
