// Printing report lines with the "ASCII" control set: no control sequences, junctions as
// dots, relations as their characters; and the whole report as plain text without pages.
#pragma once

#include <string>
#include <string_view>

namespace kav::reports {

// The bytes the "ASCII" printer sends for one report line (without its line end): the
// indent, then the visible characters up to the report width, blanks written only before a
// visible character.
std::string AsciiLine(std::string_view line, int width, int indent = 0);

// The report file printed with pagination off: no page headers, a section-end line as an
// empty line, section-start and page-break lines not printed; each line ended by LF.
std::string AsciiText(std::string_view report, int width, int indent = 0);
// The same with each line's code-page-437 text converted to UTF-8.
std::string AsciiTextUtf8(std::string_view report, int width);

}  // namespace kav::reports
