// The table of the report sections.
#include "reports/section_table.h"

#include <array>

#include "reports/sections.h"

namespace kav::reports {

namespace {

using enum Section;
using M = SectionMenu;

// Holds what the program knows of each report section as one constant row, which Info finds by the
// section's number and AllSections hands out whole. WriteSection takes the row's results flag and
// writer from here, and SectionHolds its condition. Flags a row does not name keep the defaults of
// SectionInfo: false, and Cover::kBase. The rows stand in number order, which is not the order of
// the main report; that one is kMainOrder.
constexpr std::array<SectionInfo, kSections> kTable{{
    {.section = kIdentification, .title = " KB IDENTIFICATION ", .write = WriteIdentification,
     .holds = Holds::kAlways, .menu = M::kKnowledgeBase},
    {.section = kSummary, .title = " KB SUMMARY ", .write = WriteSummary,
     .holds = Holds::kAlways, .menu = M::kKnowledgeBase},
    {.section = kTree, .title = " TREE OF ATTRIBUTES ", .write = WriteTree,
     .holds = Holds::kDescription, .menu = M::kTrees, .cover = Cover::kSubtree},
    {.section = kChains, .title = " CHAINS ", .write = WriteChains, .holds = Holds::kChain,
     .menu = M::kTrees},
    {.section = kAttDomains, .title = " ATTRIBUTE DOMAINS ", .write = WriteAttDomains,
     .holds = Holds::kAttribute, .menu = M::kTrees, .cover = Cover::kSubtree},
    {.section = kFncSummary, .title = " FUNCTIONS STATE ", .write = WriteFncSummary,
     .holds = Holds::kFunction, .menu = M::kTrees, .groups = true},
    {.section = kEvalTree, .title = " EVALUATION RESULTS ", .write = WriteEvalTree,
     .holds = Holds::kOptionAndAttribute, .menu = M::kTrees, .page_break = true,
     .evaluates = true, .results = true, .groups = true, .options = true,
     .cover = Cover::kSubtree},
    {.section = kDomains, .title = " DOMAINS ", .write = WriteDomains, .holds = Holds::kDomain,
     .menu = M::kLists, .page_break = true, .cover = Cover::kDomains},
    {.section = kGroups, .title = " GROUPS ", .write = WriteGroups, .holds = Holds::kGroup,
     .menu = M::kKnowledgeBase, .page_break = true},
    {.section = kFunctions, .title = " UTILITY FUNCTIONS ", .write = WriteFunctions,
     .holds = Holds::kFunction, .menu = M::kLists, .page_break = true, .groups = true,
     .att_list = true, .cover = Cover::kAttribute},
    {.section = kOptions, .title = " OPTIONS ", .write = WriteOptions, .holds = Holds::kOption,
     .menu = M::kKnowledgeBase, .page_break = true},
    // Option values show what the options hold, not results; they are evaluated all the same.
    {.section = kOptValues, .title = " OPTION VALUES ", .write = WriteOptValues,
     .holds = Holds::kOptionAndAttribute, .menu = M::kLists, .page_break = true,
     .evaluates = true, .options = true},
    {.section = kEvalList, .title = " EVALUATION RESULTS ", .write = WriteEvalList,
     .holds = Holds::kOptionAndAttribute, .menu = M::kLists, .page_break = true,
     .evaluates = true, .results = true, .groups = true, .options = true, .att_list = true,
     .cover = Cover::kAttributes},
    {.section = kAdvantages, .title = " (DIS)ADVANTAGES ", .write = WriteAdvantages,
     .holds = Holds::kOptionAndAttribute, .menu = M::kLists, .page_break = true,
     .evaluates = true, .results = true, .groups = true, .options = true},
}};

// Compares each row's number with its place plus one. Were the rows of kTree and kChains swapped,
// i = 2 would find 4 instead of 3. A row left out fails too, because the array's last element
// would then hold section number 0.
constexpr bool InNumberOrder() {
  for (int i = 0; i < kSections; ++i)
    if (SectionNo(kTable[i].section) != i + 1) return false;
  return true;
}
// Stops the build when a row is out of place, since Info would otherwise return another section's
// row without notice.
static_assert(InNumberOrder());

}  // namespace

// Numbers start at 1 and the array at 0. The number is not checked, so s must be one of the
// enumerators; the reference stays valid for the whole run.
const SectionInfo& Info(Section s) { return kTable[SectionNo(s) - 1]; }

// The span points into the constant table and copies nothing.
std::span<const SectionInfo> AllSections() { return kTable; }

}  // namespace kav::reports
