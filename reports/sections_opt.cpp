// The sections about options in columns: evaluation results as a tree, option values and
// evaluation results as a list, with the rules that fit their columns to the report width.
#include <algorithm>
#include <vector>

#include "reports/section_rows.h"
#include "reports/sections.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

// Consecutive blocks of per_line options when break is on, else one block.
std::vector<std::vector<int>> Blocks(const std::vector<int>& opts, int per_line, bool brk) {
  std::vector<std::vector<int>> blocks;
  if (!brk) {
    blocks.push_back(opts);
    return blocks;
  }
  // per_line has to be positive or the loop would not advance, and both callers pass at least 1.
  // Five options at two to a line give blocks of 2, 2 and 1. An empty list gives no block here,
  // while with break off it still gives one empty block and so one section.
  for (std::size_t i = 0; i < opts.size(); i += per_line) {
    blocks.emplace_back(opts.begin() + i,
                        opts.begin() + std::min(opts.size(), i + static_cast<std::size_t>(per_line)));
  }
  return blocks;
}

// "Option:" (or "Group:") highlighted and underlined, ending at column end with a blank.
void Label(Report& r, std::string_view label, int end) {
  // With end 20 and "Option:" (7 characters) this writes 12 blanks, the label and the closing
  // blank, 20 positions in all.
  r.out.Blanks(end - 1 - static_cast<int>(label.size()));
  r.out.Field(Piece().Add2(label, mark::kHigh, mark::kUnder), 0);
  r.out.Blanks(1);
}

// Whether item i of a row of per_line items to a line starts a new line; if so the line is
// ended and the next one begun (a heading line when heading), indented by indent.
bool Wrap(Report& r, std::size_t i, int per_line, int indent, bool heading) {
  // Item 0 never wraps because the caller has already begun its line. With per_line 3 the items 3,
  // 6 and 9 do.
  if (i == 0 || i % static_cast<std::size_t>(per_line) != 0) return false;
  r.out.EndLine();
  if (heading) r.out.HeadLine();
  r.out.Blanks(indent);
  return true;
}

}  // namespace

// The settings set_width and set_columns count as open when 0. With both open the fit depends on
// the table, with one open it is worked out from the other, and with both set they are used as
// they are, apart from the lower limits. Columns are counted as single value columns, so an option
// shown for three groups takes three of them.
OptCols OptColumns(OptTable table, int set_width, int set_columns, int report_width, int label,
                   int g, int items) {
  // No groups or no options taking part arrive here as 0, and items is later a divisor, so both
  // are raised to 1.
  g = std::max(g, 1);
  items = std::max(items, 1);
  // A column of 1 would leave no position for text beside the closing blank, and the callers' Cut
  // to width - 1 = 0 would then return the whole name instead of none.
  int width = set_width == 1 ? 2 : set_width;
  // A set number of columns below the number of groups is raised to it, so that one option's
  // groups stay on one line: 2 columns with 3 groups become 3.
  int columns = set_columns >= 1 && set_columns < g ? g : set_columns;
  const int room = report_width - label;
  if (width == 0 && columns == 0) {
    switch (table) {
      case OptTable::kEvalTree:
        // Columns are given up g at a time, so that a line holds whole options. With room 50, 3
        // groups and 20 options, 60 columns shrink to 24, the first count that leaves 2 positions
        // each.
        columns = items;
        while (room / columns < 2 && columns > g) columns -= g;
        width = room / columns;
        break;
      case OptTable::kOptValues:
        // Here a column stands alone, so they are dropped one by one until each has 2 positions or
        // a single one is left: room 50 and 30 options give 25 columns of 2.
        columns = items;
        while (room / columns <= 1 && columns >= 2) --columns;
        width = room / columns;
        break;
      case OptTable::kEvalList:
        // The width comes first, as if all columns shared one line, and then as many columns as
        // that width allows. Room 50 gives 8 items a width of 6 and 8 columns, but 30 items a
        // width of 2 and 25 columns, so the rest wrap.
        width = std::max(room / items, 2);
        columns = std::max(room / width, g);
        break;
    }
  } else if (width == 0) {
    width = std::max(room / columns, 2);
  } else if (columns == 0) {
    columns = std::max(room / width, g);
  }
  // The last limits also cover a room that is zero or negative because of a long label. Callers
  // rely on them: a column holds at least one character and its blank, and their loops over lines
  // step by at least one.
  return {std::max(width, 2), std::max(columns, 1)};
}

// Asks OptColumns in value columns, options times groups, and turns the answer back into options
// per line for WriteEvalTree.
EvalTreeCols EvalTreeColumns(Report& r) {
  const int g = r.lay.grp_in;
  const std::vector<int> os = r.Options();
  const OptCols oc = OptColumns(OptTable::kEvalTree, r.set.tree_width, r.set.tree_columns,
                                r.lay.width, r.lay.name_col, g, static_cast<int>(os.size()) * g);
  EvalTreeCols c;
  c.width = oc.width;
  // Set columns need not be a multiple of the groups: 7 columns with 3 groups give 2 options to a
  // line. The outer limit keeps one option on a line even when the division gives 0.
  c.per_line = std::max(oc.columns / std::max(g, 1), 1);
  c.blocks = Blocks(os, c.per_line, r.set.tree_break);
  return c;
}

// Writes one section per block, each with the full header and all rows of the subtree, so that a
// block can be read without the others.
void WriteEvalTree(Report& r) {
  const std::vector<int> gs = r.Groups();
  const int g = static_cast<int>(gs.size());
  const int nc = r.lay.name_col;
  const EvalTreeCols tc = EvalTreeColumns(r);
  const int cw = tc.width;
  const int per_line = tc.per_line;
  for (const std::vector<int>& block : tc.blocks) {
    BeginSection(r, "EVALUATION RESULTS" + OfSubtree(r));
    // Each line of options has its line of groups under it, so that the groups stand under
    // their options when the header wraps.
    for (std::size_t first = 0; first < std::max<std::size_t>(block.size(), 1);
         first += per_line) {
      // The last line of a block may be short. An empty block still passes through the loop once,
      // so its header has the labels.
      const std::size_t end = std::min(block.size(), first + static_cast<std::size_t>(per_line));
      // The labels on the first line; the lines after it start at the name column.
      auto line_start = [&](std::string_view label) {
        r.out.HeadLine();
        if (first == 0) {
          Label(r, label, nc);
        } else {
          r.out.Blanks(nc);
        }
      };
      line_start("Option:");
      for (std::size_t i = first; i < end; ++i) {
        // An option's name runs over the columns of its groups, less the closing blank: width 8
        // and 3 groups give 23 positions.
        const int w = cw * g - 1;
        r.out.Field(Piece(Cut(r.kb.opt[block[i]].text.Name(), w), mark::kUnder), w);
        r.out.Blanks(1);
      }
      r.out.EndLine();
      // With a single group in the knowledge base a line of group names would tell nothing, so
      // only the option lines are written.
      if (r.kb.grp_count <= 1) continue;
      line_start("Group:");
      for (std::size_t i = first; i < end; ++i) {
        for (int grp : gs) {
          r.out.Field(Piece(Cut(r.kb.grp[grp].Name(), cw - 1), mark::kUnder), cw - 1);
          r.out.Blanks(1);
        }
      }
      r.out.EndLine();
    }
    r.out.EndHeader();
    SubtreeRows(r, r.lay.subtree, [&](int a) {
      AttLineStart(r, a);
      const bool basic = r.kb.A(a).kind == model::kBasic;
      for (std::size_t i = 0; i < block.size(); ++i) {
        // Wrap indents by 0 because TreeCont fills the line up to the name column itself, carrying
        // the tree's lines on past the wrapped values.
        if (Wrap(r, i, per_line, 0, false)) TreeCont(r, a);
        for (int j = 0; j < g; ++j) {
          // A basic attribute's value is written once, under the first group. The other group
          // columns are filled with blanks so that the next option still starts under its heading.
          if (basic && j > 0) {
            r.out.Blanks(cw);
            continue;
          }
          r.out.Markup(r.OptValField(a, block[i], gs[j], cw - 1), cw - 1);
          r.out.Blanks(1);
        }
      }
      r.out.EndLine();
    });
    r.out.SectionEnd();
  }
}

void WriteOptValues(Report& r) {
  KnowledgeBase& kb = r.kb;
  // The basic attributes of all trees are gathered before anything is written, since the longest
  // name sets the label width and the same list gives the rows of each block.
  std::vector<int> basics;
  int longest = 0;
  model::PreorderTrees(kb, [&](int a) {
    if (kb.A(a).kind != model::kBasic) return;
    basics.push_back(a);
    longest = std::max<int>(longest, kb.A(a).text.name_len);
  });
  // The label holds the number with its point and blank (5 positions), the longest name and a
  // blank: a longest name of 12 makes 18. The name field below is label - 6, so the two must
  // change together.
  const int label = longest + 1 + 5;
  const std::vector<int> os = r.Options();
  const OptCols oc = OptColumns(OptTable::kOptValues, r.set.val_width, r.set.val_columns,
                                r.lay.width, label, 1, static_cast<int>(os.size()));
  const int cw = oc.width;
  const int per_line = oc.columns;
  for (const std::vector<int>& block : Blocks(os, per_line, r.set.val_break)) {
    BeginSection(r, "OPTION VALUES");
    r.out.HeadLine();
    Label(r, "Option:", label);
    for (std::size_t i = 0; i < block.size(); ++i) {
      Wrap(r, i, per_line, label, true);
      r.out.Field(Piece(Cut(kb.opt[block[i]].text.Name(), cw - 1), mark::kUnder), cw - 1);
      r.out.Blanks(1);
    }
    r.out.EndLine();
    r.out.EndHeader();
    // The count restarts with each block, so an attribute has the same number in all of them.
    int n = 0;
    for (int a : basics) {
      r.out.Text(Num(++n, 3) + ". ");
      r.out.Field(Piece(kb.A(a).text.Name()), label - 6);
      r.out.Blanks(1);
      for (std::size_t i = 0; i < block.size(); ++i) {
        Wrap(r, i, per_line, label, false);
        // Basic attributes are read in group 1, as in WriteEvalList.
        r.out.Markup(r.OptValField(a, block[i], 1, cw - 1), cw - 1);
        r.out.Blanks(1);
      }
      r.out.EndLine();
    }
    r.out.SectionEnd();
  }
}

// Turns the table round: options are the rows, and attributes the columns. With group mode on,
// each option has a row per group; otherwise a non-basic attribute gets a column per group.
void WriteEvalList(Report& r) {
  KnowledgeBase& kb = r.kb;
  const std::vector<int> gs = r.Groups();
  const std::vector<int> os = r.Options();
  const int g = static_cast<int>(gs.size());
  const bool non_basic = std::any_of(r.lay.atts.begin(), r.lay.atts.end(),
                                     [&](int a) { return kb.A(a).kind != model::kBasic; });
  // When just one of several groups takes part and a non-basic attribute is shown, the group is
  // named in the title and the group column is left out.
  const bool titled = g == 1 && kb.grp_count > 1 && non_basic;
  const bool group_mode = r.set.list_group_mode != 0;
  int ow = 0;
  for (int o : os) ow = std::max<int>(ow, kb.opt[o].text.name_len);
  // At least 7 positions, for the heading "Option" and a blank. The group column below has 6 for
  // "Group" in the same way.
  ow = std::max(ow + 1, 7);
  int gw = 0;
  if (group_mode && kb.grp_count > 1 && !titled) {
    for (int grp : gs) gw = std::max<int>(gw, kb.grp[grp].name_len);
    gw = std::max(gw + 1, 6);
  }
  // Must equal what a row writes before its first value: 5 for the number, then the option and
  // group fields. Option names up to 10 and group names up to 4 characters give 11 + 5 + 6 = 22.
  const int label = ow + 5 + gw;
  // The columns: an attribute and the group it shows (0: the row's group).
  struct Col {
    int att;
    int grp;
    // Set when the attribute has a column for each group, which lets the header write its name
    // once across them.
    bool spread;
  };
  std::vector<Col> cols;
  for (int a : r.lay.atts) {
    const bool basic = kb.A(a).kind == model::kBasic;
    if (basic || group_mode || g <= 1) {
      // A basic attribute takes group 1, group mode leaves the group to the row, and a single
      // group is filled in directly.
      cols.push_back({a, basic ? 1 : (group_mode ? 0 : (g == 1 ? gs[0] : 0)), false});
    } else {
      for (int grp : gs) cols.push_back({a, grp, true});
    }
  }
  const OptCols oc = OptColumns(OptTable::kEvalList, r.set.list_width, r.set.list_columns,
                                r.lay.width, label, g, static_cast<int>(cols.size()));
  const int cw = oc.width;
  const std::size_t per_line = static_cast<std::size_t>(oc.columns);

  BeginSection(r, "EVALUATION RESULTS" +
                      (titled ? " for group " + kb.grp[gs[0]].Name() : std::string()));
  for (std::size_t first = 0; first < std::max<std::size_t>(cols.size(), 1); first += per_line) {
    const std::size_t end = std::min(cols.size(), first + per_line);
    r.out.HeadLine();
    if (first == 0) {
      r.out.Blanks(5);
      r.out.Field(Piece("Option", mark::kSub), ow);
      if (gw > 0) r.out.Field(Piece("Group", mark::kSub), gw);
    } else {
      r.out.Blanks(label);
    }
    for (std::size_t c = first; c < end;) {
      // Adjacent columns of one attribute are joined under one name. The run stops at the end of
      // the line, so an attribute that wraps has its name repeated on the next header line.
      std::size_t next = c + 1;
      while (next < end && cols[next].spread && cols[next].att == cols[c].att) ++next;
      const int w = static_cast<int>(next - c) * cw - 1;
      r.out.Field(Piece(Cut(kb.A(cols[c].att).text.Name(), w), mark::kUnder), w);
      r.out.Blanks(1);
      c = next;
    }
    r.out.EndLine();
    // The group names only in a block where an attribute spreads over group columns.
    if (std::any_of(cols.begin() + first, cols.begin() + end,
                    [](const Col& c) { return c.spread; })) {
      r.out.HeadLine();
      r.out.Blanks(label);
      for (std::size_t c = first; c < end; ++c) {
        if (cols[c].spread) {
          r.out.Field(Piece(Cut(kb.grp[cols[c].grp].Name(), cw - 1), mark::kUnder), cw - 1);
          r.out.Blanks(1);
        } else {
          r.out.Blanks(cw);
        }
      }
      r.out.EndLine();
    }
    r.out.EndHeader();
  }
  // Without group mode, or with no groups, a single 0 gives each option one row that belongs to no
  // group.
  const std::vector<int> row_groups = group_mode && g > 0 ? gs : std::vector<int>{0};
  for (int o : os) {
    for (int rg : row_groups) {
      // This is the option's own number in the knowledge base, not a running count, so the numbers
      // can have gaps when some options are left out.
      r.out.Text(Num(o, 3) + ". ");
      r.out.Field(Piece(kb.opt[o].text.Name()), ow - 1);
      r.out.Blanks(1);
      if (gw > 0) r.out.Field(Piece(kb.grp[rg].Name()), gw);
      for (std::size_t c = 0; c < cols.size(); ++c) {
        Wrap(r, c, static_cast<int>(per_line), label, false);
        int grp = cols[c].grp != 0 ? cols[c].grp : rg;
        // When neither the column nor the row names a group, a real group number must still be
        // passed on.
        if (grp == 0) grp = gs.empty() ? 1 : gs[0];
        r.out.Markup(r.OptValField(cols[c].att, o, grp, cw - 1), cw - 1);
        r.out.Blanks(1);
      }
      r.out.EndLine();
    }
  }
  r.out.SectionEnd();
}

}  // namespace kav::reports
