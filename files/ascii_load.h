// Rebuilding the model from an ASCII interchange file.
#pragma once

#include <string>

#include "model/knowledge_base.h"

namespace kav::files {

// Empties the model (without its default group) and reads the named file into it, through
// the model's own operations. Returns the I/O error accumulator: 0 on success; -1 a data
// error, already reported with its line, section and caret; -2 not an interchange file or no
// end where one is due; -3 refused by a size check (the reason text in the error state); a
// DOS code when reading fails. Codes other than 0 and -1 are reported with the file name.
// After a failure the model stays as far as it was built. The modified flag and the change
// tally are cleared in every case.
int LoadAsc(model::KnowledgeBase& kb, const std::string& name);

}  // namespace kav::files
