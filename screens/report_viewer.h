// The report viewer (screen 3): pages through the report file just made, renders its markup
// in the viewer's colours, and prints it with its menu (Print, Eject, Settings, Quit).
// Leaving closes and deletes the report file and returns to the screen the report was made
// from; F3, Alt-X and the other screen-changing commands are passed on to it.
#pragma once

#include <optional>
#include <string>

#include "reports/printer.h"
#include "screens/dispatcher.h"
#include "screens/menu_dialogue.h"
#include "screens/own_entries.h"
#include "screens/report_menu.h"
#include "screens/report_window.h"
#include "screens/session.h"
#include "tui/guards.h"

namespace kav::screens {

struct ViewerEntries {
  explicit ViewerEntries(tui::Menus& menus);
  tui::EntryId print_to, height, width, indent, controls, epson, epson_color, laserjet, ascii,
      html;
};

class ReportViewer : public Screen {
 public:
  // The print destination's default is KAV.RPT in the start-up directory; the date text of
  // the page headers is made now, once.
  ReportViewer(Session& session, ReportMenu& reports);

  void Run(bool fresh) override;
  // The print destination finished (page feed, reset) and closed at the end of the run.
  void Finish() { printer_.Close(); }

  // The report file opened at its first line; false when it cannot be read.
  bool Open();
  // A moving command (lines, pages, sideways, sections, a press on the view) carried out;
  // false for any other.
  bool Move(tui::Cmd cmd);
  // A press on a section title's line at screen row y brings that section to the top, where
  // the next-section key would put it; a press on any other line does nothing.
  void GoToTitle(int y);
  // The view window's rows drawn from the file.
  void Draw();
  std::int64_t BytesRead() const { return file_.BytesRead(); }

  // The view window: text rows 3 to 23 inside the frame, columns 2 to 79.
  static constexpr int kRows = 21, kCols = 78;
  std::int64_t Top() const { return top_; }
  int Offset() const { return offset_; }
  reports::Printer& Printer() { return printer_; }
  const std::string& DateText() const { return date_; }

 private:
  void BuildMenus();
  void ShowSettings();
  void DrawLine(int row, const std::string& line);
  void Scroll(int lines);
  void LastPage();
  void Search(bool forward);
  void MenuChoice();
  void Print();
  // The report as one HTML page to the print destination.
  void PrintHtml(const std::string& text);
  void PrintTo();
  // Asked while the print destination waits: shows so on the status line; false on Esc.
  bool KeepWaiting();
  void AskSetting(tui::EntryId entry, std::string_view title, int low, int high, int& value);
  // The page-header texts and the whole report file, for printing; false after a read error.
  bool ReadAll(std::string& text);
  void Leave();

  Session& s_;
  tui::Tui& ui_;
  ReportMenu& reports_;
  OwnEntries<ViewerEntries> entries_;
  reports::Printer printer_;
  std::string date_;
  ReportWindow file_;
  std::optional<tui::OpenWindow> window_;
  std::optional<AltEntries> alt_;
  tui::MenuId bar_{}, settings_{}, controls_{};
  tui::CmdSet screen_cmds_;
  std::int64_t top_ = 0;
  std::int64_t last_top_ = 0;  // the top line of the last page
  int offset_ = 0;
  bool leave_ = false;
};

}  // namespace kav::screens
