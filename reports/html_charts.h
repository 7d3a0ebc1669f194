// The charts of a report's HTML page, made from the report right after it was written (a
// report read back from its file gets them from there): after each evaluation section a bar
// chart per option and group of the memberships of the top attributes' values; before the
// first, the options compared at a glance: per top attribute and group one chart with every
// option's bar side by side, split by membership and coloured by class, and per group a grid
// of every option's values on the aggregate and basic attributes.
#pragma once

#include <string>
#include <vector>

#include "reports/report.h"

namespace kav::reports {

// One value of an option on an attribute: its memberships as bars, or a text in their place
// (the undefined value, a contiguous value, a domain the value cannot be shown on).
struct ChartAtt {
  std::string name;  // code page 437, as in the model
  int kind = 0;
  bool undefined = false;
  std::string text;  // shown instead of bars when not empty
  bool contiguous = false;
  double number = 0;  // a contiguous value
  struct Bar {
    std::string value;
    int cls = 1;
    double mu = 0;
  };
  std::vector<Bar> bars;
};

// The chart of option o in group g.
struct EvalChart {
  int option = 0;
  int group = 0;
  std::string option_name;
  std::string group_name;  // empty when the knowledge base has one group
  std::vector<ChartAtt> atts;
};

// Top attribute att in group g for every option taking part (each ChartAtt named after its
// option); a basic attribute, the same in every group, has one with group 0.
struct Comparison {
  int att = 0;
  int group = 0;
  std::string att_name;
  int kind = 0;
  std::string group_name;
  std::vector<int> options;
  std::vector<ChartAtt> values;
  // The attribute's values in order, for the legend.
  std::vector<ChartAtt::Bar> legend;
};

// Group g's values of every option taking part on the aggregate and basic attributes of the
// report's subtree in tree order.
struct Overview {
  int group = 0;
  std::string group_name;
  std::vector<int> atts;
  std::vector<std::string> att_names;  // code page 437
  std::vector<int> att_kinds;
  std::vector<int> options;
  std::vector<std::string> option_names;
  // Per option, per attribute: the value text in its markup, and the cell's tone: 2 every
  // value of positive membership Good, 0 every one Bad, 3 both Good and Bad, 1 otherwise.
  std::vector<std::vector<std::string>> cells;
  std::vector<std::vector<int>> tones;
};

struct EvalCharts {
  // One list per block of section 7 (each block a section of its own), and one for section 13.
  std::vector<std::vector<EvalChart>> tree_blocks;
  std::vector<EvalChart> list;
  std::vector<Comparison> compare;
  std::vector<Overview> overview;
};

// The charts for the options and groups taking part in r (evaluated already), over the top
// attributes of the report's subtree (the subtree's own attribute when it is not the whole
// knowledge base).
EvalCharts MakeEvalCharts(Report& r);

// Bar length in the charts' units for a membership of 1.
inline constexpr double kChartBarLen = 200.0;

// The per-option charts of one evaluation section.
std::string ChartsHtml(const std::vector<EvalChart>& charts);
// The comparison charts and the grids.
std::string GlanceHtml(const EvalCharts& charts);

}  // namespace kav::reports
