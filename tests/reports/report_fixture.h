// What the report tests share: a knowledge base loaded from a short .KIF text, a report over
// it, and the report's lines as the "ASCII" printer prints them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "reports/report.h"
#include "tests/files/kb_env.h"

namespace kav::reports {

class ReportTest : public ::testing::Test {
 protected:
  files::KbEnv env;
  KnowledgeBase& kb() { return env.kb(); }

  // Loads the knowledge base from the .KIF lines that follow its header line " KAV I1.5".
  void Load(const std::vector<std::string>& lines);
  // The report's lines as printed by "ASCII" without pages, each without its line end.
  static std::vector<std::string> Printed(const Report& r);
  // The report's markup lines, without their CR LF.
  static std::vector<std::string> Lines(const Report& r);
  // The record of the attribute with file number n.
  int Att(int n);
};

// Line by line, so that a difference names its line.
void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// Markup written readably: "{X" for ESC X, "|" for ESC "+" and the vertical line and so on;
// see the definition for the letters.
std::string M(std::string_view readable);

}  // namespace kav::reports
