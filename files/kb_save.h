// Writing the whole model into a knowledge-base file.
#pragma once

#include <string>

#include "model/knowledge_base.h"

namespace kav::files {

// Writes the model to the named file, created or overwritten. Returns the I/O error
// accumulator (0 on success, when the modified flag is cleared). A file that failed part-way
// is deleted; the failure is left to the caller to report.
int SaveBase(model::KnowledgeBase& kb, const std::string& name);

}  // namespace kav::files
