// What the single-section reports of a screen cover: the subtree or the attribute the screen
// shows or the user picks, the group of a function, the option chosen. Which sections ask
// for which is in the table of the sections.
#pragma once

#include <functional>
#include <utility>

#include "reports/report.h"
#include "reports/section_table.h"
#include "screens/report_menu.h"

namespace kav::screens {

// Subtree a: its root and every attribute of it in the subtree order.
void CoverSubtree(reports::Report& r, int a);
// Section s for attribute a: a tree report over a's subtree, the domains list in the given
// form for a, the lists of functions and evaluation for a alone; other sections unchanged.
void CoverAttribute(reports::Report& r, reports::Section s, int a, reports::DomForm form);

// A scope given by a function (the screen's own selection).
class ScopeFn : public ReportScope {
 public:
  using Fn = std::function<bool(reports::Report& r, reports::Section section)>;
  explicit ScopeFn(Fn fn) : fn_(std::move(fn)) {}
  bool Select(reports::Report& r, reports::Section section) override { return fn_(r, section); }

 private:
  Fn fn_;
};

}  // namespace kav::screens
