// Evaluation of a table of options: every data row of a comma-separated table is one option,
// evaluated with the knowledge base's method and functions in every group, and written out
// as a row of a table again, its input fields first and then the value text of every
// aggregate and chain attribute. The rows are evaluated in vectors of the batch's own
// (eval/batch_plan.h), block by block, so the model's options are left alone, nothing of the
// knowledge base changes, and a table of any length takes the memory of a few blocks of rows.
//
// The table's header names its columns: "option" (any case) for the rows' names, every
// other a basic attribute (case and surrounding blanks aside); a basic attribute without a
// column is undefined in every row. A cell holds a value name (any case) or number of the
// attribute's discrete domain, "*" or nothing for undefined, a distribution of blank-separated
// "name/membership" items (memberships from 0 to 1; an item without one is 1), or for a
// contiguous domain a number. Text is UTF-8, compared in code page 437.
#pragma once

#include <string>

#include "app/errors.h"
#include "model/knowledge_base.h"
#include "tools/progress.h"

namespace kav::tools {

struct BatchOutcome {
  int io_code = 0;      // a DOS code: reading the table or writing the results failed
  std::string io_file;  // the file io_code concerns
  std::string fault;    // a fault of the table: "LINE:COLUMN: what"
  std::string fault_file;  // the table the fault is in (the columns file or the table)
  int cycle = 0;        // an attribute on a cycle of the knowledge base: nothing evaluated
  long rows = 0;        // the data rows evaluated
  bool Ok() const { return io_code == 0 && fault.empty() && cycle == 0; }
};

struct BatchOptions {
  // Blocks of rows evaluated at once, each by a thread of its own; written in order.
  int jobs = 1;
  // The table's first record names its columns, and the results start with a header too.
  // Without, the first record of the columns file names them and neither table has one, so
  // that the results of a table's parts join up.
  bool header = true;
  std::string columns;
  // The results are flushed to the disk once complete: their writing out is started while
  // the rows are evaluated, so that the flush at the end has less to wait for.
  bool flush_early = false;
};

// The number of cores this process may run on.
int AvailableCores();

// Evaluates the table in the file table ("-": standard input) and writes the results to the
// file out (created anew). Stops at the first fault; what was written by then is to be
// thrown away.
BatchOutcome WriteBatch(model::KnowledgeBase& kb, const std::string& table,
                        const std::string& out, Progress& progress,
                        const BatchOptions& options = {});

// What kavtool's batch verb gives back once it has shown the failure itself.
constexpr int kBatchShown = -1;

// kavtool's batch verb: WriteBatch with the progress line on standard error when that is a
// terminal, and its failures shown there: a fault of the table as "TABLE:LINE:COLUMN: what",
// a cycle and a failed read of the table as the other verbs show them. 0, kBatchShown, or
// the DOS code of writing out, for the caller to report under the output's own name.
int BatchVerb(model::KnowledgeBase& kb, app::Errors& errors, const std::string& table,
              const std::string& out, const BatchOptions& options);

}  // namespace kav::tools
