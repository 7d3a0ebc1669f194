// The sections about utility functions: their summary table and the functions themselves,
// each with its summary block and its presentation.
#include <algorithm>
#include <vector>

#include "model/consistency.h"
#include "model/utility_function.h"
#include "reports/presentation.h"
#include "reports/section_rows.h"
#include "reports/sections.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

// Writes the table that sums up the functions of all groups, and the functions one by one. Both go
// over the groups given by r.Groups() and ask HasFnc before a function is locked, as an attribute
// may have one in some groups and none in others. The table shares its lines among the groups in
// cells of 17 columns, going on to further lines when they do not fit. The functions come as
// sections of their own, after a heading section that is closed at once.
bool HasFnc(const Report& r, int a, int g) {
  const model::AttRec& rec = r.kb.A(a);
  return rec.kind == model::kAggregate && rec.fnc[g] != 0;
}

// A function without rules counts as 0 instead of dividing by zero; 3 of 12 gives 0.25.
double Share(int part, int whole) {
  return whole > 0 ? static_cast<double>(part) / whole : 0.0;
}

// Size, entered percentage and determinedness of a's function in g, or "<undefined>".
void FncCell(Report& r, int a, int g) {
  // Both forms of the cell take 17 columns, as the header "  Rules  Def  Det" does: 6 blanks and
  // 11 characters here, 7 + 4 + 1 + 4 + 1 below. Change one and the others must follow.
  if (!HasFnc(r, a, g)) {
    r.out.Blanks(6);
    r.out.Text("<undefined>");
    return;
  }
  auto f = r.kb.LockFnc(r.kb.A(a).fnc[g]);
  const int entered = f->Entered();
  r.out.Text(Num(entered, 7) + Num(model::Percent(Share(entered, f->RuleCount())), 4) + "%" +
             Num(model::Percent(f->Determined()), 4) + "%");
}

void SummaryBlock(Report& r, int a, int g) {
  auto f = r.kb.LockFnc(r.kb.A(a).fnc[g]);
  const int rules = f->RuleCount();
  const int entered = f->Entered();
  auto label = [&](std::string_view text) {
    r.out.Text(text);
    // The longest label, "Consistency checking:", has 21 characters, so 22 leaves one blank after
    // it.
    r.out.PadTo(22);
  };
  BeginSection(r, "UTILITY FUNCTION SUMMARY");
  label("Attribute:");
  r.out.Marked(mark::kHigh, r.kb.A(a).text.Name());
  r.out.EndLine();
  if (r.kb.grp_count > 1) {
    label("Group:");
    r.out.Marked(mark::kHigh, r.kb.grp[g].Name());
    r.out.EndLine();
  }
  label("Defined rules:");
  r.out.Text(std::to_string(entered) + " of " + std::to_string(rules) + " (" +
             std::to_string(model::Percent(Share(entered, rules))) + "%)");
  r.out.EndLine();
  label("Function determined:");
  r.out.Text(std::to_string(model::Percent(f->Determined())) + "%");
  r.out.EndLine();
  label("Consistency checking:");
  r.out.Text(SetCodeName(f->ChkMode()));
  r.out.EndLine();
  label("Presentation method:");
  r.out.Text(SetCodeName(f->View()));
  r.out.EndLine();
  r.out.SectionEnd();
}

// The caller must have found the function with HasFnc, because SummaryBlock locks it without
// asking.
void Function(Report& r, int a, int g, bool group_named) {
  if (r.set.fnc_summary) SummaryBlock(r, a, g);
  PresentFnc(r, a, g, group_named);
}

}  // namespace

void WriteFncSummary(Report& r) {
  const std::vector<int> gs = r.Groups();
  const int nc = r.lay.name_col;
  int per_line = r.set.fnc_columns;
  // A setting of 0 means as many groups as fit after the name and the 6 columns of the size: width
  // 80 and name_col 23 leave 51, which is 3 groups. At least 1 is kept, since per_line is a
  // divisor below.
  if (per_line == 0) per_line = std::max((r.lay.width - nc - 6) / 17, 1);
  BeginSection(r, "SUMMARY OF UTILITY FUNCTIONS");
  if (r.kb.grp_count > 1) {
    r.out.HeadLine();
    r.out.Blanks(nc);
    r.out.Field(Piece().Add2("Group:", mark::kHigh, mark::kUnder), 6);
    for (std::size_t i = 0; i < gs.size(); ++i) {
      if (i > 0 && i % per_line == 0) {
        r.out.EndLine();
        r.out.HeadLine();
        r.out.Blanks(nc + 6);
      }
      r.out.Blanks(2);
      // Two blanks and a name cut to 15 make the 17 columns of a group's cell.
      r.out.Field(Piece(Cut(r.kb.grp[gs[i]].Name(), 15), mark::kUnder), 15);
    }
    r.out.EndLine();
  }
  r.out.HeadLine();
  r.out.Marked(mark::kSub, "Attribute");
  r.out.PadTo(nc);
  r.out.Marked(mark::kSub, "  Size");
  // The column labels are written once, for the fullest line; the groups on continuation lines use
  // the same columns.
  const int shown = std::min<int>(per_line, static_cast<int>(gs.size()));
  for (int i = 0; i < shown; ++i) r.out.Marked(mark::kSub, "  Rules  Def  Det");
  r.out.EndLine();
  r.out.EndHeader();
  r.out.EmptyLine();
  SubtreeRows(r, model::kRoot, [&](int a) {
    AttLineStart(r, a);
    if (r.kb.A(a).kind == model::kAggregate) {
      bool undefined = false, few = false;
      const std::int64_t size = model::FncProduct(r.kb, a, &undefined, &few);
      if (size <= 1) {
        r.out.Blanks(6);
      } else if (undefined || few) {
        // The "?" takes the sixth column, so the size keeps its width when a domain leaves it
        // uncertain.
        r.out.Text(Num(size, 5) + "?");
      } else {
        r.out.Text(Num(size, 6));
      }
      for (std::size_t i = 0; i < gs.size(); ++i) {
        // Starts a new line under the same attribute before the cell that would not fit: with 3
        // per line, the fourth group goes below the first. The 6 blanks skip the size column.
        if (i > 0 && i % per_line == 0) {
          r.out.EndLine();
          TreeCont(r, a);
          r.out.Blanks(6);
        }
        FncCell(r, a, gs[i]);
      }
    }
    r.out.EndLine();
  });
  r.out.SectionEnd();
}

void WriteFunctions(Report& r) {
  const std::vector<int> gs = r.Groups();
  // The attributes taking part are the whole list, with a function or without.
  const bool plural = r.lay.atts.size() > 1 || gs.size() > 1;
  // When set, the groups are the outer loop and each gets its own heading; otherwise one heading
  // covers all and the groups of an attribute stand together. Only a heading that names the group
  // passes true on for group_named.
  if (r.set.fnc_by_att) {
    for (int g : gs) {
      BeginSection(r, std::string("UTILITY FUNCTION") +
                          (plural ? "S for group " + r.kb.grp[g].Name() : ""));
      r.out.SectionEnd();
      for (int a : r.lay.atts) {
        if (HasFnc(r, a, g)) Function(r, a, g, plural);
      }
    }
  } else {
    BeginSection(r, std::string("UTILITY FUNCTION") + (plural ? "S" : ""));
    r.out.SectionEnd();
    for (int a : r.lay.atts) {
      for (int g : gs) {
        if (HasFnc(r, a, g)) Function(r, a, g, false);
      }
    }
  }
}

}  // namespace kav::reports
