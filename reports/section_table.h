// The fourteen report sections, one row each: the title, the writer, when the main report
// includes it, what a report of it alone evaluates and selects, where the Report menu lists
// it and what a screen's report of it covers. Every part of the program that asks about a
// section looks it up here.
#pragma once

#include <span>
#include <string_view>

#include "model/settings.h"
#include "reports/report.h"

namespace kav::reports {

// A section by its number, which is what the report settings are indexed by and the files
// hold: convert with SectionNo and SectionAt, never by a cast of one's own.
enum class Section : int {
  kIdentification = 1,
  kSummary,
  kTree,
  kChains,
  kAttDomains,
  kFncSummary,
  kEvalTree,
  kDomains,
  kGroups,
  kFunctions,
  kOptions,
  kOptValues,
  kEvalList,
  kAdvantages,
};

constexpr int kSections = model::kReportSections;
static_assert(static_cast<int>(Section::kAdvantages) == kSections);

constexpr int SectionNo(Section s) { return static_cast<int>(s); }
// n is 1..kSections.
constexpr Section SectionAt(int n) { return static_cast<Section>(n); }

// What the knowledge base must hold for the main report to include a section.
enum class Holds {
  kAlways,
  kDescription,  // some attribute has a description
  kChain,        // a chain attribute
  kAttribute,
  kFunction,     // a utility function
  kDomain,       // some attribute has a domain
  kGroup,
  kOption,
  kOptionAndAttribute,
};

// The submenu of the Report menu that lists a section.
enum class SectionMenu { kKnowledgeBase, kTrees, kLists };

// What a screen's report of a section covers, where the screen has an attribute to give.
enum class Cover {
  kBase,        // the whole knowledge base, whatever the screen shows
  kSubtree,     // a subtree: its root and its attributes in the subtree order
  kDomains,     // the domains of an attribute, in the form the screen chooses
  kAttribute,   // one attribute
  kAttributes,  // the attributes the user picks (one, where the screen has one)
};

struct SectionInfo {
  Section section;
  // The viewer window's title of the section made alone.
  std::string_view title;
  void (*write)(Report& r);
  Holds holds;
  SectionMenu menu;
  // In the main report a page break comes first, once something was written.
  bool page_break = false;
  // Made alone, all options are evaluated first.
  bool evaluates = false;
  // Shows evaluation results, which are per group: not written without groups, and a screen
  // that changes a function marks its results dirty before the report.
  bool results = false;
  // Written per group taking part: made alone with none selected, all groups take part.
  bool groups = false;
  // Written per option taking part: made alone with none selected, all options take part.
  bool options = false;
  // Written over the attribute list: made alone with an empty list, all attributes.
  bool att_list = false;
  Cover cover = Cover::kBase;
};

const SectionInfo& Info(Section s);
// Every section, in number order.
std::span<const SectionInfo> AllSections();

// The main report's sections, in the order written.
inline constexpr Section kMainOrder[] = {
    Section::kIdentification, Section::kSummary,   Section::kTree,       Section::kChains,
    Section::kAttDomains,     Section::kDomains,   Section::kGroups,     Section::kFncSummary,
    Section::kFunctions,      Section::kOptions,   Section::kOptValues,  Section::kEvalTree,
    Section::kEvalList,       Section::kAdvantages};

}  // namespace kav::reports
