// The evaluation results' Sensitivity window: for one option and group, a row per basic
// attribute with what the attribute one value worse (-1) and one value better (+1) would make
// of the top attribute of its tree, beside its value now; a result that differs from it is
// highlighted. Up, Down, Home, End, PgUp and PgDn move over the rows, Enter shows every value
// the row's two changes reach, Esc closes the window. Nothing of the model changes.
#pragma once

#include "screens/session.h"

namespace kav::screens {

// The knowledge base is evaluated; o and g exist.
void SensitivityWindow(Session& s, int o, int g);

// The Target window: the user picks a top attribute (one with a discrete domain of two or
// more values) and a value of it; the window lists the smallest sets of changes of basic
// attributes (at most three) under which the option's value on it reaches that value or a
// better one, or says that none does or that it is reached already. Esc or Enter closes it.
void TargetWindow(Session& s, int o, int g);

}  // namespace kav::screens
