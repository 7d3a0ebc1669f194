// Printing the report file: the control tables of the printer types, the printed form of a
// report line, the date text of the page header, pagination with page headers, and the print
// destination that stays open and is appended to until it is changed or the program ends.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "platform/date.h"
#include "platform/destination.h"

namespace kav::reports {

// kHtml is no printer: the report goes to the destination as one HTML page.
enum class PrinterType : int { kEpson = 0, kEpsonColor = 1, kLaserJet = 2, kAscii = 3, kHtml = 4 };

// Entries 0 to 24 of a printer's control table; "ASCII" sends none and prints junctions and
// relations as plain characters.
struct ControlTable {
  bool ascii = false;
  std::array<std::string_view, 25> seq{};
};
const ControlTable& ControlsOf(PrinterType type);

// Entry numbers of the control table.
namespace ctl {
inline constexpr int kOpen = 0, kUnderOn = 15, kUnderOff = 16, kHighOn = 17, kHighOff = 18,
                     kBoxBefore = 19, kBoxAfter = 20, kAtLeast = 21, kAtMost = 22, kEq = 23,
                     kClose = 24;
}  // namespace ctl

// Appends the printed bytes of one report line (without its line end): the indent, the
// markup translated through the table, characters beyond the width dropped, blanks (the
// indent too) written only before a visible character, an open underline or highlight
// closed at the end.
void PrintReportLine(std::string& out, std::string_view line, const ControlTable& table,
                     int width, int indent);

// The date text of template tmpl (at most 20 characters; '#' ends it): D/d the day with and
// without a leading zero, M/m the month likewise, N/n its three-letter name, Y the year in
// four digits and y in two; any other character is copied.
inline constexpr std::string_view kDateTemplate = "D-N-y";
std::string DateText(std::string_view tmpl, const platform::Date& date);

// What the page header shows beside the page number.
struct PageHeader {
  std::string_view date;
  std::string_view name;  // the knowledge base's name and description
  std::string_view desc;
};

// The pages of one destination: the page number and the lines on the current page, kept
// from one print to the next. Appends what is to be sent to out.
class Pager {
 public:
  // height 0: no pagination.
  void Start(std::string& out, const ControlTable& table);
  void Print(std::string& out, std::string_view report, const ControlTable& table, int height,
             int width, int indent, const PageHeader& header);
  void Eject(std::string& out);
  void Finish(std::string& out, const ControlTable& table, bool paginated);
  int Page() const { return page_; }
  int Lines() const { return lines_; }

 private:
  void NewPage();
  void Header(std::string& out, const ControlTable& table, int width, int indent,
              const PageHeader& header);
  int page_ = 0;
  int lines_ = 0;
  bool feed_ = false;  // a page ended: the next printed line starts a new one
};

// The print settings: they last for the run and are not saved with the knowledge base. The
// width is the report width of the knowledge base's settings.
struct PrintSettings {
  std::string dest;  // any file or device path; nothing is ever run
  int height = 60;
  int indent = 0;
  PrinterType type = PrinterType::kEpson;
};

// The printing pass and the destination.
class Printer {
 public:
  Printer(app::Errors& errors, std::string dest);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  const PrintSettings& Settings() const { return set_; }
  // A new destination closes the one open (page feed and reset sent).
  void SetDest(const std::string& dest);
  void SetHeight(int height) { set_.height = height; }
  void SetIndent(int indent) { set_.indent = indent; }
  void SetType(PrinterType type) { set_.type = type; }

  // What is asked, about ten times a second, while the destination waits for a reader or
  // takes nothing for the moment: false gives up (platform::kGaveUp, not reported). Without
  // it nothing waits.
  void SetWait(platform::Destination::KeepWaiting wait) { wait_ = std::move(wait); }

  // Prints the report text: the destination opened and initialised first when it is not
  // open. A failure is reported with the destination's name and leaves it closed. Returns 0
  // or the error code.
  int Print(std::string_view report, int width, const PageHeader& header);
  // Bytes that make a whole of their own (an HTML page) to the destination name, opened for
  // them alone; the open destination is closed first. A failure is reported with the name.
  int PrintWhole(const std::string& name, const std::string& bytes);
  // A page feed when the destination is open.
  int Eject();
  // Page feed when paginated, the reset sequence, closed.
  int Close();
  bool IsOpen() const { return dest_.IsOpen(); }
  const Pager& Pages() const { return pager_; }

 private:
  int Open();
  int Send(const std::string& bytes);
  void Failed(int code, const std::string& name);

  app::Errors& errors_;
  PrintSettings set_;
  platform::Destination dest_;
  platform::Destination::KeepWaiting wait_;
  Pager pager_;
};

}  // namespace kav::reports
