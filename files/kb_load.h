// Rebuilding the model from a knowledge-base file.
#pragma once

#include <string>

#include "model/knowledge_base.h"

namespace kav::files {

// Empties the model and reads the named file into it, through the model's own operations.
// Returns the I/O error accumulator: 0 on success; a DOS code, or -1 (a record cut off by
// the end of the file), -2 (not a knowledge-base file of this format) or -3 (refused, with
// the reason text in the error state). A failed load is reported with the file name and
// leaves the empty model. The change tally is cleared in every case.
int LoadBase(model::KnowledgeBase& kb, const std::string& name);

}  // namespace kav::files
