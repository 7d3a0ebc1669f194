// The body of one report section as HTML: text without columns as preformatted blocks, and
// each column header block of the markup with the rows under it as a real table, its columns
// where the headers put them, so that the table pastes into a spreadsheet cell by cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav::reports {

// lines: the section's lines after its title line (titled), or lines outside any titled
// section, without line ends.
std::string SectionBodyHtml(const std::vector<std::string_view>& lines, int width, bool titled);

}  // namespace kav::reports
