// The fourteen report sections: when the main report includes each, and the writing of each
// over the attributes, groups and options that take part in the report.
#pragma once

#include <vector>

#include "reports/report.h"
#include "reports/section_table.h"

namespace kav::reports {

// Whether the main report includes section s.
bool SectionHolds(Report& r, Section s);
void WriteSection(Report& r, Section s);

// The sections one by one.
void WriteIdentification(Report& r);  // 1
void WriteSummary(Report& r);         // 2
void WriteTree(Report& r);            // 3
void WriteChains(Report& r);          // 4
void WriteAttDomains(Report& r);      // 5
void WriteFncSummary(Report& r);      // 6
void WriteEvalTree(Report& r);        // 7
void WriteDomains(Report& r);         // 8
void WriteGroups(Report& r);          // 9
void WriteFunctions(Report& r);       // 10
void WriteOptions(Report& r);         // 11
void WriteOptValues(Report& r);       // 12
void WriteEvalList(Report& r);        // 13
void WriteAdvantages(Report& r);      // 14

// The domain section of one attribute; nothing when it has no domain.
void WriteDomain(Report& r, int a);

// Column width and number of columns of the option tables (sections 7, 12 and 13) from the
// settings' width and columns, for g groups (1 for option values), label width label and the
// number of items that would fill the columns automatically.
struct OptCols {
  int width = 0;
  int columns = 0;
};
enum class OptTable { kEvalTree, kOptValues, kEvalList };
OptCols OptColumns(OptTable table, int set_width, int set_columns, int report_width, int label,
                   int g, int items);

// Section 7's columns: the width of a cell, the options on one line, and the options taking
// part in the blocks that are each a section of their own.
struct EvalTreeCols {
  int width = 0;
  int per_line = 1;
  std::vector<std::vector<int>> blocks;
};
EvalTreeCols EvalTreeColumns(Report& r);

}  // namespace kav::reports
