// A report as one self-contained HTML5 page: the report file's markup turned into headings,
// preformatted blocks that keep the columns, CSS classes coloured like the viewer's colour
// roles, Unicode box drawing and relations, and after each evaluation section a bar chart per
// option and group of the memberships of the top attributes' values, in inline SVG.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/report.h"

namespace kav::reports {

// One top attribute in a chart: its value's memberships as bars, or a text in their place
// (the undefined value, a contiguous value, a domain the value cannot be shown on).
struct ChartAtt {
  std::string name;  // code page 437, as in the model
  int kind = 0;
  bool undefined = false;
  std::string text;  // shown instead of bars when not empty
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

// The charts of the evaluation sections of a report, as the sections were written from r:
// one list per block of section 7 (each block a section of its own), and one for section 13.
struct EvalCharts {
  std::vector<std::vector<EvalChart>> tree_blocks;
  std::vector<EvalChart> list;
};

// The charts for the options and groups taking part in r (evaluated already), over the top
// attributes of the report's subtree (the subtree's own attribute when it is not the whole
// knowledge base).
EvalCharts MakeEvalCharts(Report& r);

// The page of a report file's text (markup, CR LF line ends) for report width width; title is
// the page's title (code page 437). The charts are those made from the report that wrote the
// text, right after it was written: a report read back from its file gets them from there.
std::string HtmlPage(std::string_view report, int width, const EvalCharts& charts,
                     std::string_view title);

// The page of the report written in r.
std::string HtmlReport(Report& r);

// Bar length in the charts' units for a membership of 1.
inline constexpr double kChartBarLen = 200.0;

}  // namespace kav::reports
