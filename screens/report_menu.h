// The Report menu that every screen's bar carries: "Make" (the main report), the sections of
// the "Knowledge base", "Trees" and "Lists/Tables" submenus (choosing one makes that section
// alone; Ins or the space bar marks it in or out of the main report, the submenu entries
// counting the marked ones) and the report settings of "Format" with their current values.
// Its entries are created once at start and shared by all screens; each screen adds the menu
// to its bar and gives what its single-section reports cover. Making a report writes the
// report file and leads to the report viewer.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/name_claim.h"
#include "reports/report.h"
#include "reports/html_report.h"
#include "reports/section_table.h"
#include "screens/menu_dialogue.h"
#include "screens/session.h"

namespace kav::screens {

// What a screen's single-section reports cover. Called after the section's preparation
// (nothing selected, the whole knowledge base): the screen puts in the subtree, attributes,
// group or option the user chooses for the section, asking where it needs to. False cancels
// the report.
class ReportScope {
 public:
  virtual ~ReportScope() = default;
  virtual bool Select(reports::Report& r, reports::Section section) = 0;
};

// The report made last, for the viewer.
struct MadeReport {
  std::string path;
  std::string title;
  // The bar charts of its evaluation sections and its title block, for the report as an
  // HTML page.
  reports::EvalCharts charts;
  reports::PageHead head;
};

// The entry of each section.
struct SectionEntries {
  tui::EntryId& operator[](reports::Section s) { return by_no[reports::SectionNo(s)]; }
  tui::EntryId operator[](reports::Section s) const { return by_no[reports::SectionNo(s)]; }
  // By section number; element 0 unused.
  std::array<tui::EntryId, reports::kSections + 1> by_no{};
};

struct ReportEntries {
  explicit ReportEntries(tui::Menus& menus);

  tui::HeadingId h_specific, h_mark;
  tui::EntryId make, kb, trees, lists, format;
  SectionEntries section;
  tui::EntryId width, order, align, functions, opt_values, eval_tree, eval_list, advantages;
  tui::EntryId fnc_view, fnc_columns, fnc_summary, fnc_undef, fnc_grouping;
  tui::EntryId val_columns, val_width, val_break;
  tui::EntryId tree_columns, tree_width, tree_break;
  tui::EntryId list_columns, list_width, list_group_mode;
  tui::EntryId adv_grouping;
};

class ReportMenu {
 public:
  // report_path: the report file's name (KAV_RPT in the working directory, or the name this
  // program took when another program holds that one).
  ReportMenu(Session& session, std::string report_path);

  const ReportEntries& Entries() const { return e_; }
  // Adds "R#eport" and its pull-down of inner width `width` (24 on the main screen, 14 on
  // the others; the counts show only where they fit) to the bar being built, the next entry
  // `gap` columns after it, and shows the marks and values of the knowledge base's settings.
  // A screen's own report entry (`own`) stands after the sections' submenus; the screen acts
  // on it.
  void AddTo(tui::MenuId bar, int width, int gap = 3, tui::EntryId own = tui::EntryId::None);
  // The marks, counts and values from the settings.
  void Show();

  // The screen's menu dialogue with the Report menu in it: report entries are handled here
  // (scope gives what single sections cover; none: the whole knowledge base), Ins and the
  // space bar mark sections, every other choice goes to act.
  void Dialogue(tui::MenuId bar, tui::CmdSet exit, const ChoiceAction& act,
                ReportScope* scope = nullptr);
  // The same for a screen that carries its choice out once the menus are closed: the entry
  // chosen that is not a report entry, or none.
  tui::EntryId Choose(tui::MenuId bar, tui::CmdSet exit, ReportScope* scope = nullptr);
  // A report entry chosen: settings are changed in place (true: back to the menus); a
  // report entry makes its report and, when it was made, sets the next screen to the viewer.
  bool Act(tui::EntryId entry, ReportScope* scope);
  bool Owns(tui::EntryId entry) const;
  // Marks or unmarks the section of the entry selected in the innermost open menu when it is
  // a section entry; true then.
  bool MarkSelected();

  // Makes the main report, or the section alone, shows "Making report ..." and writes the
  // report file; then the next screen is the viewer. A failure is reported with the file
  // name, the partial file deleted, and the current screen stays (false); so it does when
  // the evaluation the report needs is refused (no method, a cycle).
  bool MakeMain();
  bool Make(reports::Section section, ReportScope* scope = nullptr);
  // The sensitivity report of every option and group, the same way.
  bool MakeSensitivity();
  // A report written by the screen itself (r.out, with r.lay.title for the window) into the
  // report file; then the next screen is the viewer. False after a failure, reported.
  bool View(reports::Report& r);
  const MadeReport& Made() const { return made_; }
  // A report file made from text that is at hand already, to be shown with this title.
  // False after a failure, reported.
  bool MakeFromText(const std::string& text, std::string title);
  // The report file deleted (when the viewer is left); its name is free again.
  void DeleteReport();

 private:
  // After a refused evaluation (already reported): the key bar back, false.
  bool Refused();
  // Makes the report file anew, with text in it; false after a failure, reported.
  bool WriteReportFile(const std::string& text);
  std::optional<reports::Section> SectionOf(tui::EntryId entry) const;
  // A number setting through its box under the entry; false when cancelled or unchanged.
  bool AskNumber(tui::EntryId entry, std::string_view title, int low, int high,
                 std::int16_t model::KbSettings::*setting);
  void ShowCounts();

  Session& s_;
  tui::Menus& menus_;
  ReportEntries e_;
  bool counts_shown_ = true;
  struct Built {
    tui::MenuId pull, kb, trees, lists, format, functions, opt_values, eval_tree, eval_list,
        advantages;
  } m_{};
  MadeReport made_;
  // The report file's name, held while the file exists.
  std::string base_;
  platform::NameClaim claim_;
};

}  // namespace kav::screens
