// Saving a file of the model so that nothing saved before is lost: the new file is written
// whole under a temporary name beside the old one and flushed, the old file becomes the
// backup (the same name with the extension ".BAK") when backups are kept, and the new file
// takes the name; a failure at any point leaves the old file and the earlier backup as they
// were.
#pragma once

#include <string>

#include "model/knowledge_base.h"

namespace kav::files {

// The backup name of a knowledge-base file: its extension replaced by ".BAK".
std::string BackupName(const std::string& name);

// Saves the model as a knowledge-base file under name, keeping the previous file as its
// backup when backups is set. Returns the I/O error accumulator: 0 (the modified flag is then
// cleared), -4 when the old backup cannot be replaced (report it for the backup name), -5
// when the old file cannot be given the backup name (the reason text is "*.BAK"), or the code
// of a failed write or rename. report_name receives the name to report.
int SaveKbFile(model::KnowledgeBase& kb, const std::string& name, bool backups,
               std::string& report_name);

// Writes the model as an interchange file under name in the same way, without a backup.
int SaveKifFile(model::KnowledgeBase& kb, const std::string& name);

}  // namespace kav::files
