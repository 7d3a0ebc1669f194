// A report as one self-contained HTML5 document to share: a title block and a table of
// contents, the report file's markup turned into headings, preformatted text and real
// tables, CSS classes for the viewer's colour roles in a light and a dark scheme and on
// paper, Unicode box drawing and relations, and the charts of the evaluation sections in
// inline SVG.
#pragma once

#include <string>
#include <string_view>

#include "reports/html_charts.h"
#include "reports/report.h"

namespace kav::reports {

// What the title block names (code page 437).
struct PageHead {
  std::string problem;
  std::string description;
  std::string file;
  std::string date;
};

// The title block of the report written in r, on the date text date.
PageHead MakePageHead(const Report& r, std::string date);

// The page of a report file's text (markup, CR LF line ends) for report width width; title is
// the page's title (code page 437). The charts are those made from the report that wrote the
// text, right after it was written.
std::string HtmlPage(std::string_view report, int width, const EvalCharts& charts,
                     std::string_view title, const PageHead& head = {});

// The page of the report written in r, dated today.
std::string HtmlReport(Report& r);

}  // namespace kav::reports
