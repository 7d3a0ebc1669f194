// The cursor over a list of lines of fields, in the shapes of the three screens that edit such
// a list: the domain editor's three columns (name, description, class; at most 10 values, 15
// lines in sight), the groups' two (at most 5, 18 in sight) and the options' two, which wrap at
// the ends of the list and page onto the NEW line; and the contiguous domain's three fields
// one under the other.
#include "tui/field_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace kav::tui {
namespace {

FieldGrid Domain(int values) {
  return {.entries = values, .last = std::min(values + 1, 10), .fields = 3, .page = 15};
}
FieldGrid Groups(int groups) {
  return {.entries = groups, .last = std::min(groups + 1, 5), .fields = 2, .page = 18};
}
FieldGrid Options(int options, int most = 100) {
  return {.entries = options,
          .last = options < most ? options + 1 : std::max(options, 1),
          .fields = 2,
          .page = 18,
          .wraps_at_ends = true,
          .pages_to_new = true};
}
constexpr FieldGrid kContiguous{.entries = 3, .last = 3, .fields = 1, .page = 3};

// Stands for CmdTab delivered backwards; no command of the queue has the number.
constexpr Cmd kShiftTab = 255;

struct MoveCase {
  const char* name;
  FieldGrid grid;
  FieldCursor from;
  Cmd cmd;
  FieldCursor to;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name << ": command " << int{c.cmd} << " from line " << c.from.line << " field "
      << c.from.field << " (first " << c.from.first << ")";
}

class FieldGridMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FieldGridMoves, LeadWhereTheScreenSays) {
  const MoveCase& c = GetParam();
  // Shift-Tab has no command of its own but is CmdTab with a flag, so the table's marker is turned
  // into that pair before the call. For every other command the flag is false.
  const bool backwards = c.cmd == kShiftTab;
  const FieldCursor to = MoveInGrid(c.grid, c.from, backwards ? CmdTab : c.cmd, backwards);
  EXPECT_EQ(to.line, c.to.line);
  EXPECT_EQ(to.field, c.to.field);
  EXPECT_EQ(to.first, c.to.first);
}

// Four values and the NEW line (line 5); fields 0 name, 1 description, 2 class.
INSTANTIATE_TEST_SUITE_P(
    DomainEditor, FieldGridMoves,
    ::testing::Values(
        MoveCase{"Enter: next line, name", Domain(4), {2, 1, 1}, CmdReturn, {3, 0, 1}},
        MoveCase{"Enter on NEW stays there, name", Domain(4), {5, 2, 1}, CmdReturn, {5, 0, 1}},
        MoveCase{"Up keeps the column", Domain(4), {3, 2, 1}, CmdUp, {2, 2, 1}},
        MoveCase{"Up on line 1", Domain(4), {1, 1, 1}, CmdUp, {1, 1, 1}},
        MoveCase{"Down onto NEW", Domain(4), {4, 1, 1}, CmdDown, {5, 1, 1}},
        MoveCase{"Down on NEW", Domain(4), {5, 1, 1}, CmdDown, {5, 1, 1}},
        MoveCase{"Left: column to the left", Domain(4), {2, 2, 1}, CmdLeft, {2, 1, 1}},
        MoveCase{"Left on name: previous class", Domain(4), {2, 0, 1}, CmdLeft, {1, 2, 1}},
        MoveCase{"Left on line 1's name stays", Domain(4), {1, 0, 1}, CmdLeft, {1, 0, 1}},
        MoveCase{"Right: column to the right", Domain(4), {2, 1, 1}, CmdRight, {2, 2, 1}},
        MoveCase{"Right on class: next name", Domain(4), {2, 2, 1}, CmdRight, {3, 0, 1}},
        MoveCase{"Right on NEW's class stays", Domain(4), {5, 2, 1}, CmdRight, {5, 2, 1}},
        MoveCase{"Tab as Right", Domain(4), {4, 2, 1}, CmdTab, {5, 0, 1}},
        MoveCase{"Tab on NEW's class stays", Domain(4), {5, 2, 1}, CmdTab, {5, 2, 1}},
        MoveCase{"Shift-Tab as Left", Domain(4), {3, 0, 1}, kShiftTab, {2, 2, 1}},
        MoveCase{"Shift-Tab on line 1's name stays", Domain(4), {1, 0, 1}, kShiftTab, {1, 0, 1}},
        MoveCase{"Home: line 1, name", Domain(4), {4, 2, 1}, CmdHome, {1, 0, 1}},
        MoveCase{"End: last value, name", Domain(4), {1, 1, 1}, CmdEnd, {4, 0, 1}},
        MoveCase{"End from NEW", Domain(4), {5, 2, 1}, CmdEnd, {4, 0, 1}},
        MoveCase{"PgUp keeps the column", Domain(4), {4, 1, 1}, CmdPgUp, {1, 1, 1}},
        MoveCase{"PgDn at most to the last value", Domain(4), {1, 2, 1}, CmdPgDn, {4, 2, 1}},
        MoveCase{"PgDn from NEW stays", Domain(4), {5, 1, 1}, CmdPgDn, {5, 1, 1}},
        MoveCase{"empty: End on NEW", Domain(0), {1, 1, 1}, CmdEnd, {1, 0, 1}},
        MoveCase{"empty: PgDn on NEW", Domain(0), {1, 1, 1}, CmdPgDn, {1, 1, 1}},
        MoveCase{"empty: Right on NEW's class", Domain(0), {1, 2, 1}, CmdRight, {1, 2, 1}},
        MoveCase{"full: no NEW line below 10", Domain(10), {10, 1, 1}, CmdDown, {10, 1, 1}},
        MoveCase{"full: Enter on 10", Domain(10), {10, 1, 1}, CmdReturn, {10, 0, 1}},
        MoveCase{"full: Right on 10's class", Domain(10), {10, 2, 1}, CmdRight, {10, 2, 1}},
        MoveCase{"full: PgDn", Domain(10), {2, 0, 1}, CmdPgDn, {10, 0, 1}},
        MoveCase{"a typed key moves nothing", Domain(4), {3, 1, 1}, CmdChar, {3, 1, 1}},
        MoveCase{"Del moves nothing", Domain(4), {3, 2, 1}, CmdDel, {3, 2, 1}}));

// Two groups and the NEW line (line 3); fields 0 name, 1 description.
INSTANTIATE_TEST_SUITE_P(
    GroupsScreen, FieldGridMoves,
    ::testing::Values(
        MoveCase{"Enter: next line, name", Groups(2), {1, 1, 1}, CmdReturn, {2, 0, 1}},
        MoveCase{"Up on line 1", Groups(2), {1, 1, 1}, CmdUp, {1, 1, 1}},
        MoveCase{"Down onto NEW", Groups(2), {2, 1, 1}, CmdDown, {3, 1, 1}},
        MoveCase{"Left on description: name", Groups(2), {1, 1, 1}, CmdLeft, {1, 0, 1}},
        MoveCase{"Left on name: previous description", Groups(2), {2, 0, 1}, CmdLeft, {1, 1, 1}},
        MoveCase{"Left on line 1's name stays", Groups(2), {1, 0, 1}, CmdLeft, {1, 0, 1}},
        MoveCase{"Right on name: description", Groups(2), {3, 0, 1}, CmdRight, {3, 1, 1}},
        MoveCase{"Right on description: next name", Groups(2), {2, 1, 1}, CmdRight, {3, 0, 1}},
        MoveCase{"Right on NEW's description stays", Groups(2), {3, 1, 1}, CmdRight, {3, 1, 1}},
        MoveCase{"Tab as Right", Groups(2), {1, 0, 1}, CmdTab, {1, 1, 1}},
        MoveCase{"Shift-Tab as Left", Groups(2), {2, 0, 1}, kShiftTab, {1, 1, 1}},
        MoveCase{"Shift-Tab on line 1's name stays", Groups(2), {1, 0, 1}, kShiftTab, {1, 0, 1}},
        MoveCase{"Home", Groups(2), {3, 1, 1}, CmdHome, {1, 0, 1}},
        MoveCase{"End: last group, name", Groups(2), {1, 1, 1}, CmdEnd, {2, 0, 1}},
        MoveCase{"PgUp", Groups(2), {3, 1, 1}, CmdPgUp, {1, 1, 1}},
        MoveCase{"PgDn at most to the last group", Groups(2), {1, 1, 1}, CmdPgDn, {2, 1, 1}},
        MoveCase{"PgDn from NEW stays", Groups(2), {3, 0, 1}, CmdPgDn, {3, 0, 1}},
        MoveCase{"five: the cursor stops at 5", Groups(5), {5, 0, 1}, CmdDown, {5, 0, 1}},
        MoveCase{"five: Enter on 5", Groups(5), {5, 1, 1}, CmdReturn, {5, 0, 1}},
        MoveCase{"five: Right on 5's description", Groups(5), {5, 1, 1}, CmdRight, {5, 1, 1}},
        MoveCase{"a typed key moves nothing", Groups(2), {2, 1, 1}, CmdChar, {2, 1, 1}}));

// Three options and the NEW line (line 4); and 40 options, more than the 18 lines in sight.
INSTANTIATE_TEST_SUITE_P(
    OptionsScreen, FieldGridMoves,
    ::testing::Values(
        MoveCase{"Enter: next line, name", Options(3), {2, 1, 1}, CmdReturn, {3, 0, 1}},
        MoveCase{"Enter on NEW stays there, name", Options(3), {4, 1, 1}, CmdReturn, {4, 0, 1}},
        MoveCase{"Up keeps the column", Options(3), {3, 1, 1}, CmdUp, {2, 1, 1}},
        MoveCase{"Down onto NEW", Options(3), {3, 1, 1}, CmdDown, {4, 1, 1}},
        MoveCase{"Left on description: name", Options(3), {2, 1, 1}, CmdLeft, {2, 0, 1}},
        MoveCase{"Left on name: previous description", Options(3), {2, 0, 1}, CmdLeft, {1, 1, 1}},
        MoveCase{
            "Left on option 1's name: its description", Options(3), {1, 0, 1}, CmdLeft, {1, 1, 1}},
        MoveCase{"Right on name: description", Options(3), {2, 0, 1}, CmdRight, {2, 1, 1}},
        MoveCase{"Right on description: next name", Options(3), {2, 1, 1}, CmdRight, {3, 0, 1}},
        MoveCase{
            "Right on NEW's description: its name", Options(3), {4, 1, 1}, CmdRight, {4, 0, 1}},
        MoveCase{"Tab on NEW's description: its name", Options(3), {4, 1, 1}, CmdTab, {4, 0, 1}},
        MoveCase{"Shift-Tab on option 1's name", Options(3), {1, 0, 1}, kShiftTab, {1, 1, 1}},
        MoveCase{"Home", Options(3), {3, 1, 1}, CmdHome, {1, 0, 1}},
        MoveCase{"End: last option, name", Options(3), {4, 1, 1}, CmdEnd, {3, 0, 1}},
        MoveCase{"PgDn reaches NEW", Options(3), {1, 1, 1}, CmdPgDn, {4, 1, 1}},
        MoveCase{"PgUp", Options(3), {4, 0, 1}, CmdPgUp, {1, 0, 1}},
        MoveCase{"none: End on NEW", Options(0), {1, 1, 1}, CmdEnd, {1, 0, 1}},
        MoveCase{"none: Left on NEW's name", Options(0), {1, 0, 1}, CmdLeft, {1, 1, 1}},
        MoveCase{"at the most: no NEW line", Options(5, 5), {5, 1, 1}, CmdDown, {5, 1, 1}},
        MoveCase{
            "at the most: Right on 5's description", Options(5, 5), {5, 1, 1}, CmdRight, {5, 0, 1}},
        MoveCase{"at the most: PgDn", Options(5, 5), {1, 0, 1}, CmdPgDn, {5, 0, 1}},
        MoveCase{"long: Down within sight", Options(40), {5, 0, 1}, CmdDown, {6, 0, 1}},
        MoveCase{
            "long: Down off the last line in sight", Options(40), {18, 1, 1}, CmdDown, {19, 1, 2}},
        MoveCase{"long: Right off the last line in sight",
                 Options(40),
                 {18, 1, 1},
                 CmdRight,
                 {19, 0, 2}},
        MoveCase{
            "long: Up off the first line in sight", Options(40), {23, 0, 23}, CmdUp, {22, 0, 22}},
        MoveCase{"long: Left off the first line in sight",
                 Options(40),
                 {20, 0, 20},
                 CmdLeft,
                 {19, 1, 19}},
        MoveCase{"long: PgDn scrolls a page", Options(40), {1, 1, 1}, CmdPgDn, {19, 1, 2}},
        MoveCase{"long: PgDn to NEW", Options(40), {37, 0, 20}, CmdPgDn, {41, 0, 24}},
        MoveCase{"long: PgUp scrolls a page", Options(40), {41, 1, 24}, CmdPgUp, {23, 1, 23}},
        MoveCase{"long: PgUp from mid-list", Options(40), {30, 1, 20}, CmdPgUp, {12, 1, 12}},
        MoveCase{"long: PgUp stops at line 1", Options(40), {5, 1, 1}, CmdPgUp, {1, 1, 1}},
        MoveCase{"long: Home", Options(40), {30, 1, 20}, CmdHome, {1, 0, 1}},
        MoveCase{"long: End", Options(40), {1, 1, 1}, CmdEnd, {40, 0, 23}},
        MoveCase{"long: Enter off the last line in sight",
                 Options(40),
                 {25, 1, 8},
                 CmdReturn,
                 {26, 0, 9}},
        MoveCase{
            "long: a typed key scrolls nothing", Options(40), {25, 1, 8}, CmdChar, {25, 1, 8}}));

// Unit, description and decimals: Up, Down, Enter and Tab step between them.
INSTANTIATE_TEST_SUITE_P(
    ContiguousDomain, FieldGridMoves,
    ::testing::Values(
        MoveCase{"Up on the unit", kContiguous, {1, 0, 1}, CmdUp, {1, 0, 1}},
        MoveCase{"Up", kContiguous, {3, 0, 1}, CmdUp, {2, 0, 1}},
        MoveCase{"Down", kContiguous, {1, 0, 1}, CmdDown, {2, 0, 1}},
        MoveCase{"Down on the decimals", kContiguous, {3, 0, 1}, CmdDown, {3, 0, 1}},
        MoveCase{"Enter", kContiguous, {2, 0, 1}, CmdReturn, {3, 0, 1}},
        MoveCase{"Enter on the decimals", kContiguous, {3, 0, 1}, CmdReturn, {3, 0, 1}},
        MoveCase{"Tab", kContiguous, {1, 0, 1}, CmdTab, {2, 0, 1}},
        MoveCase{"Tab on the decimals", kContiguous, {3, 0, 1}, CmdTab, {3, 0, 1}},
        MoveCase{"Shift-Tab", kContiguous, {2, 0, 1}, kShiftTab, {1, 0, 1}},
        MoveCase{"Shift-Tab on the unit", kContiguous, {1, 0, 1}, kShiftTab, {1, 0, 1}}));

// A click on the screens' lists: groups and options on rows 6..23 (name from column 6 or 7,
// description from 27 or 28), the domain's values on rows 7..21 (name 6, description 27,
// class 74), the contiguous domain's fields on rows 5..7.
constexpr GridPlace kGroupsPlace{.top = 6, .left = 2, .right = 79, .field_x = {6, 27}};
constexpr GridPlace kOptionsPlace{.top = 6, .left = 2, .right = 79, .field_x = {7, 28}};
constexpr GridPlace kDomainPlace{.top = 7, .left = 2, .right = 79, .field_x = {6, 27, 74}};
constexpr GridPlace kContiguousPlace{.top = 5, .left = 3, .right = 79, .field_x = {17}};

// One click and its answer. at is the cursor before the click and to the one after it; an empty to
// means that the click hit no field of the list, so there is no cursor to move to.
struct PointCase {
  const char* name;
  FieldGrid grid;
  GridPlace place;
  FieldCursor at;
  int x, y;
  std::optional<FieldCursor> to;
};
// Of the old cursor only first is printed: together with the place it decides which line a row of
// the screen holds.
void PrintTo(const PointCase& c, std::ostream* os) {
  *os << c.name << ": click at (" << c.x << "," << c.y << ") with line " << c.at.first
      << " first in sight";
}

class FieldGridPoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(FieldGridPoints, GiveTheLineAndFieldUnderTheClick) {
  const PointCase& c = GetParam();
  const std::optional<FieldCursor> to = PointInGrid(c.grid, c.place, c.at, c.x, c.y);
  // This has to be an ASSERT: a mismatch ends the test here, so neither optional is read below
  // while empty. Past it, an empty result is an expected miss.
  ASSERT_EQ(to.has_value(), c.to.has_value());
  if (!to) return;
  EXPECT_EQ(to->line, c.to->line);
  EXPECT_EQ(to->field, c.to->field);
  // A click does not scroll: the expected first equals at.first in every row that hits, 20 in the
  // scrolled options and 1 elsewhere.
  EXPECT_EQ(to->first, c.to->first);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FieldGridPoints,
    ::testing::Values(
        PointCase{
            "groups: a name", Groups(2), kGroupsPlace, {1, 1, 1}, 10, 7, FieldCursor{2, 0, 1}},
        PointCase{"groups: a description", Groups(2), kGroupsPlace, {1, 0, 1}, 27, 6,
                  FieldCursor{1, 1, 1}},
        PointCase{"groups: the count column is the description's", Groups(2), kGroupsPlace,
                  {1, 0, 1}, 78, 6, FieldCursor{1, 1, 1}},
        PointCase{"groups: the number is the name's", Groups(2), kGroupsPlace, {2, 1, 1}, 2, 6,
                  FieldCursor{1, 0, 1}},
        PointCase{"groups: the NEW line", Groups(2), kGroupsPlace, {1, 0, 1}, 30, 8,
                  FieldCursor{3, 1, 1}},
        PointCase{"groups: below the NEW line", Groups(2), kGroupsPlace, {1, 0, 1}, 30, 9,
                  std::nullopt},
        PointCase{"groups: the heading row", Groups(2), kGroupsPlace, {1, 0, 1}, 10, 5,
                  std::nullopt},
        PointCase{"groups: the frame's left column", Groups(2), kGroupsPlace, {1, 0, 1}, 1, 6,
                  std::nullopt},
        PointCase{"groups: the frame's right column", Groups(2), kGroupsPlace, {1, 0, 1}, 80, 6,
                  std::nullopt},
        PointCase{"options scrolled: the first row in sight", Options(40), kOptionsPlace,
                  {25, 1, 20}, 7, 6, FieldCursor{20, 0, 20}},
        PointCase{"options scrolled: the last row in sight", Options(40), kOptionsPlace,
                  {25, 1, 20}, 28, 23, FieldCursor{37, 1, 20}},
        PointCase{"options scrolled: the row below the list", Options(40), kOptionsPlace,
                  {25, 1, 20}, 28, 24, std::nullopt},
        PointCase{"options: the column before the description", Options(3), kOptionsPlace,
                  {1, 0, 1}, 27, 7, FieldCursor{2, 0, 1}},
        PointCase{"options at the most: no NEW line", Options(5, 5), kOptionsPlace, {1, 0, 1},
                  10, 11, std::nullopt},
        PointCase{"domain: a class", Domain(4), kDomainPlace, {1, 0, 1}, 75, 10,
                  FieldCursor{4, 2, 1}},
        PointCase{"domain: the blank before the class", Domain(4), kDomainPlace, {1, 0, 1}, 73,
                  10, FieldCursor{4, 1, 1}},
        PointCase{"domain: the NEW line's name", Domain(4), kDomainPlace, {1, 2, 1}, 6, 11,
                  FieldCursor{5, 0, 1}},
        PointCase{"domain: the order line above the list", Domain(4), kDomainPlace, {1, 0, 1},
                  20, 4, std::nullopt},
        PointCase{"contiguous: the description", kContiguous, kContiguousPlace, {1, 0, 1}, 40,
                  6, FieldCursor{2, 0, 1}},
        PointCase{"contiguous: below the decimals", kContiguous, kContiguousPlace, {1, 0, 1},
                  17, 8, std::nullopt}));

// MovesInGrid has to agree with MoveInGrid: CmdChar and CmdDel are refused here and leave the
// cursor where it was in the move tables. A new cursor command needs a place in both.
TEST(FieldGrid, MovesAreEnterTabAndTheEightCursorCommands) {
  for (Cmd cmd :
       {CmdReturn, CmdTab, CmdUp, CmdDown, CmdLeft, CmdRight, CmdHome, CmdEnd, CmdPgUp, CmdPgDn})
    EXPECT_TRUE(MovesInGrid(cmd)) << int{cmd};
  // Nor the commands numbered next to the cursor commands.
  for (Cmd cmd : {CmdNone, CmdChar, CmdCancel, CmdContinue, CmdIns, CmdDel, CmdMenu})
    EXPECT_FALSE(MovesInGrid(cmd)) << int{cmd};
}

// A line above first becomes the new first; a line past first + page - 1 becomes the last in
// sight, with first = line - page + 1; a line between them leaves first alone. The list's length
// is not an argument, so the line has to be held within the list before the call.
TEST(FieldGrid, KeepInSightScrollsAsLittleAsItCan) {
  struct Case {
    int first, line, page, want;
  };
  for (const Case& c : {Case{1, 5, 18, 1}, Case{1, 18, 18, 1}, Case{1, 19, 18, 2},
                        Case{10, 9, 18, 9}, Case{10, 27, 18, 10}, Case{10, 40, 18, 23},
                        Case{3, 1, 18, 1}, Case{1, 1, 1, 1}, Case{1, 7, 1, 7}}) {
    // The cases share one test, so the message has to name the inputs; EXPECT lets the remaining
    // cases run after a failure.
    EXPECT_EQ(KeepInSight(c.first, c.line, c.page), c.want)
        << "first " << c.first << " line " << c.line << " page " << c.page;
  }
}

}  // namespace
}  // namespace kav::tui
