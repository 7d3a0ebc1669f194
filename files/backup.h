// The backup step of the save command: the previous knowledge-base file is kept under the
// same name with the extension ".BAK".
#pragma once

#include <string>

#include "app/errors.h"

namespace kav::files {

// The backup name of a knowledge-base file: its extension replaced by ".BAK".
std::string BackupName(const std::string& name);

// Deletes an old backup and gives the file the backup name. Returns the I/O error
// accumulator: 0, -4 when the old backup cannot be deleted (report it for the backup name)
// or -5 when the file cannot be renamed (report it for the file itself; the reason text is
// "*.BAK"). On a failure nothing may be saved. report_name receives the name to report.
int MakeBackup(app::Errors& errors, const std::string& name, std::string& report_name);

}  // namespace kav::files
