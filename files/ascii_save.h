// Writing the whole model as an ASCII interchange file.
#pragma once

#include <string>

#include "model/knowledge_base.h"

namespace kav::files {

// Writes the model to the named file, created or overwritten, with CR LF line ends and no
// line longer than 127 characters. Returns the I/O error accumulator (0 on success). A file
// that failed part-way is deleted; the failure is left to the caller to report. A text that
// holds CR, LF or character 26 (a binary file can bring one) is refused before anything is
// written, with the code kTextRefused and a reason that names the object and the character.
int SaveAsc(model::KnowledgeBase& kb, const std::string& name);

// A real as the file writes it: six decimals, no leading blanks.
std::string AscReal(double v);

}  // namespace kav::files
