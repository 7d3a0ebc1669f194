// The settings a knowledge base carries in its file besides its model: the further setting
// kept for other programs, the display of undefined rules and the report settings. They are
// not part of the model proper: emptying the model leaves them as they are.
#pragma once

#include <array>
#include <cstdint>

namespace kav::model {

// Setting codes in memory (the file stores them through a table of its own).
enum SetCode : std::uint8_t {
  kSetNo = 0,
  kSetDefault = 1,
  kSetYes = 2,
  kSetElementary = 3,
  kSetOrdered = 4,
  kSetComplex = 5,
  kSetTree = 6,
};

constexpr int kReportSections = 14;

struct KbSettings {
  KbSettings();

  // A global setting code that is kept and written back and otherwise unused.
  std::uint8_t further = kSetDefault;
  // View of utility functions in reports: Default, Elementary, Ordered or Complex.
  std::uint8_t fnc_view = kSetComplex;
  // Undefined rules shown in the utility function editor (1 Display, 0 Hide).
  std::uint8_t undef_display = 1;
  // Undefined rules included in reported functions (1 Show, 0 Hide).
  std::uint8_t undef_report = 1;
  // Sections 1..14 of the main report: 1 selected. Element 0 unused.
  std::array<std::uint8_t, kReportSections + 1> sections{};

  // Report format.
  std::int16_t width = 78;
  std::uint8_t align_basic = 0;   // 1 Yes
  std::uint8_t top_down = 0;      // subtree order: 1 top-down, 0 bottom-up
  std::int16_t fnc_columns = 1;   // groups per line of the functions summary, 0 as many as fit
  std::int16_t tree_width = 12;   // column width of the evaluation tree, 0 automatic
  std::int16_t tree_columns = 0;  // columns of the evaluation tree, 0 automatic
  std::uint8_t tree_break = 1;
  std::uint8_t fnc_summary = 1;  // 1 Show
  std::uint8_t fnc_by_att = 1;   // order of utility functions: 1 "Attrib", 0 "Groups"
  std::int16_t val_width = 12;   // option values
  std::int16_t val_columns = 0;
  std::uint8_t val_break = 1;
  std::int16_t list_width = 12;  // evaluation list
  std::int16_t list_columns = 0;
  std::uint8_t list_group_mode = 0;
  std::uint8_t adv_by_group = 1;  // order of (dis)advantages: 1 "Groups", 0 "Options"

  bool operator==(const KbSettings&) const = default;
};

inline KbSettings::KbSettings() {
  for (int s : {1, 2, 3, 4, 5, 7, 9, 10, 11}) sections[s] = 1;
}

// The ranges of the report format's numbers, as the Report menu lets them be set; a file
// that brings others is refused (a width of thousands makes reports of megabytes).
constexpr int kMinReportWidth = 10;
constexpr int kMaxReportWidth = 255;
constexpr int kMaxReportColumns = 99;
constexpr int kMaxColumnWidth = 255;

inline bool ReportFormatValid(const KbSettings& s) {
  const auto in = [](int v, int low, int high) { return v >= low && v <= high; };
  bool ok = in(s.width, kMinReportWidth, kMaxReportWidth);
  for (int c : {s.fnc_columns, s.tree_columns, s.val_columns, s.list_columns})
    ok = ok && in(c, 0, kMaxReportColumns);
  for (int w : {s.tree_width, s.val_width, s.list_width}) ok = ok && in(w, 0, kMaxColumnWidth);
  return ok;
}

}  // namespace kav::model
