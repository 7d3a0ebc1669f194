// kavtool's sensitivity and target verbs: what would change an option's result, written to
// standard output for an evaluated knowledge base.
//
//   kavtool sensitivity KB [--option N] [--group G] [--csv]
//   kavtool target KB --option N --attribute NAME --value NAME [--group G] [--max-changes K]
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "model/knowledge_base.h"

namespace kav::tools {

struct AnalysisArgs {
  std::string verb;  // "sensitivity" or "target"
  std::string kb;
  int option = 0;  // 0: every option (sensitivity only)
  int group = 0;   // 0: every group for sensitivity, group 1 for target
  bool csv = false;
  std::string attribute, value;
  int max_changes = 3;
};

// Reads the words after the verb; false on wrong usage.
bool ParseAnalysisArgs(const std::vector<std::string>& words, AnalysisArgs& args);

// The usage lines and the help text of the two verbs.
std::string AnalysisUsage();
std::string AnalysisHelp();

// Runs the verb on the loaded and evaluated knowledge base, writing to out. 0, or 1 after
// saying on err what is wrong (an option, group, attribute or value that does not exist, or
// out that could not be written).
int AnalysisVerb(model::KnowledgeBase& kb, const AnalysisArgs& args, std::ostream& out,
                 std::ostream& err);

}  // namespace kav::tools
