// Rule explanations and the selective explanation of options.
#include "reports/explanation.h"

#include <vector>

#include "model/domain.h"
#include "model/rule_checks.h"
#include "model/value_vectors.h"
#include "reports/rule_table.h"
#include "reports/section_rows.h"
#include "reports/sections.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

void Line(Report& r, std::string_view text) {
  r.out.Text(text);
  r.out.EndLine();
}

// One bound's block: the heading naming the value, the rows of its source rules.
void BoundBlock(Report& r, const model::AttCtx& ctx, const RuleCols& cols, std::string_view which,
                int value, const std::vector<std::uint8_t>& flags) {
  r.out.Text(std::string(which) + " (" + ctx.domain.Value(value).Name() + ") is determined from:");
  r.out.EndLine();
  // The index into flags is the rule index itself and a nonzero entry marks a source, so the rows
  // come out in rule order.
  for (std::size_t k = 0; k < flags.size(); ++k) {
    if (flags[k]) RuleRow(r, ctx, cols, static_cast<int>(k));
  }
  r.out.EmptyLine();
}

// Whether a's element in option o for g has a positive membership on a value of class cls.
bool HasClass(KnowledgeBase& kb, int a, int o, int g, int cls) {
  const model::AttRec& rec = kb.A(a);
  // Only values of a discrete domain are asked for a class here; an attribute without a domain or
  // with another type is never marked.
  if (rec.dom == 0 || rec.dom_type != model::kDomDiscrete) return false;
  auto vec = kb.LockVal(kb.opt[o].vec);
  const store::ValElem e = model::GetElem(kb, a, g, *vec);
  // An undefined value says nothing for or against the option.
  if (model::IsUndef(e)) return false;
  auto d = kb.LockDom(rec.dom);
  // Values count from 1 and memberships from 0, so value 3 is weighed by mem[2]. One positive
  // membership is enough: an element spread over a good and a bad value puts the attribute under
  // both headings.
  for (int v = 1; v <= d->Count(); ++v) {
    if (d->Class(v) == cls && e.mem[v - 1] > 0) return true;
  }
  return false;
}

void MarkedBlocks(Report& r, int o, int g, int cls, std::string_view title) {
  KnowledgeBase& kb = r.kb;
  // Attribute numbers index this directly, hence the extra entry that makes max_att itself valid.
  std::vector<bool> marked(static_cast<std::size_t>(kb.max_att) + 1, false);
  bool any = false;
  // The whole tree is marked before anything is written, because the title line already has to say
  // whether there is nothing to list.
  model::PreorderTrees(kb, [&](int a) {
    marked[a] = HasClass(kb, a, o, g, cls);
    any = any || marked[a];
  });
  r.out.Marked(mark::kTitle, title);
  if (!any) {
    r.out.Text(": None");
    r.out.EndLine();
    return;
  }
  r.out.EndLine();
  r.out.EmptyLine();
  r.out.EmptyLine();
  r.out.Header({{-1, "Attribute"}, {r.lay.name_col, "Value"}});
  r.out.EndHeader();
  const int w = r.lay.width - r.lay.name_col;
  // Writes a and then its marked descendants, and stops at the first unmarked one on each path.
  // The lambda receives itself as an argument because it cannot name itself in its own body.
  auto descend = [&](auto&& self, int a) -> void {
    if (!marked[a]) return;
    AttLineStart(r, a);
    r.out.Markup(r.OptValField(a, o, g, w), w);
    r.out.EndLine();
    // Clearing the mark makes each attribute appear once: neither another path to it nor the outer
    // walk below will write it again.
    marked[a] = false;
    const model::AttRec& rec = kb.A(a);
    if (rec.kind != model::kAggregate) return;
    for (int i = 1; i <= rec.low_count; ++i) self(self, rec.links[i]);
  };
  // Parents come before children, so a marked child is normally written inside its parent's block.
  // If A and its child B are marked, its child C is not, and D below C is, the result is one block
  // with A and B and a second block starting at D.
  model::PreorderTrees(kb, [&](int a) {
    if (!marked[a]) return;
    r.out.EmptyLine();
    descend(descend, a);
  });
  r.out.EmptyLine();
}

}  // namespace

void ExplainRule(Report& r, const model::AttCtx& ctx, int k) {
  // Rule indices run from 0 to RuleCount() - 1; anything else writes nothing, not even a section
  // heading.
  if (!ctx.function || !ctx.domain || k < 0 || k >= ctx.function.RuleCount()) return;
  // The same columns go to the header, the rule rows and the orders row, which keeps them aligned
  // with one another.
  const RuleCols cols = RuleLayout(r.kb, ctx, 1, r.lay.width - 8);
  BeginSection(r, "EXPLAINATION OF RULE");
  RuleHeader(r, ctx, cols);
  RuleRow(r, ctx, cols, k);
  r.out.EmptyLine();
  const model::AttRec& rec = r.kb.A(ctx.attribute);
  // The order of these tests matters: an entered rule needs no derivation, and without checking or
  // without a domain order there are no bounds to trace, so the sources are looked up only in the
  // last branch.
  if (ctx.function.Rule(k).entered) {
    Line(r, "The rule has been entered by the user.");
  } else if (ctx.function.ChkMode() == model::kSetNo) {
    Line(r, "The value is unknown due to DISABLED CONSISTENCY CHECKING.");
  } else if (ctx.domain.Order() == model::kOrderNone) {
    Line(r, "The value is unknown due to UNORDERED DOMAIN of " + rec.text.Name() + ".");
  } else {
    std::vector<std::uint8_t> worse, better;
    // Each call fills one flag per source rule and returns a count, which decides below whether
    // that bound gets a block.
    const int nw = model::LowSources(r.kb, ctx, k, worse);
    const int nb = model::HighSources(r.kb, ctx, k, better);
    // The sources of the worse end fix the low index of an Increasing domain and the high
    // index of a Decreasing one: each heading names the value its rules fix.
    const bool inc = ctx.domain.Order() == model::kOrderIncreasing;
    const store::RuleRec rule = ctx.function.Rule(k);
    // For a Decreasing domain the two sets swap: better goes with rule.low and worse with
    // rule.high. The counts tested below must swap in the same way, or a heading could appear
    // without rows.
    const std::vector<std::uint8_t>& at_low = inc ? worse : better;
    const std::vector<std::uint8_t>& at_high = inc ? better : worse;
    if ((inc ? nw : nb) > 0) BoundBlock(r, ctx, cols, "Lower bound", rule.low, at_low);
    if ((inc ? nb : nw) > 0) BoundBlock(r, ctx, cols, "Higher bound", rule.high, at_high);
    // One bound may have sources while the other has none; the orders are then still shown, after
    // the single block.
    if (nw + nb > 0) {
      Line(r, "The bounds follow from the declared DOMAIN ORDERS:");
      OrdersRow(r, ctx, cols);
      r.out.EmptyLine();
    } else {
      Line(r, "The value is unknown since there are");
      Line(r, "NO other ENTERED RULES that affect this rule.");
    }
  }
  r.out.SectionEnd();
}

void UndefinedRules(Report& r, const model::AttCtx& ctx) {
  if (!ctx.function || !ctx.domain) return;
  const RuleCols cols = RuleLayout(r.kb, ctx, 1, r.lay.width - 8);
  std::string title = "UNDEFINED RULES";
  if (r.kb.grp_count >= 2) title += " for group " + r.kb.grp[ctx.group].Name();
  BeginSection(r, title);
  RuleHeader(r, ctx, cols);
  for (int k = 0; k < ctx.function.RuleCount(); ++k) {
    // When every rule is entered the section still appears, with its header and no rows.
    if (!ctx.function.Rule(k).entered) RuleRow(r, ctx, cols, k);
  }
  r.out.SectionEnd();
}

void SelectiveExplanation(Report& r, int o, int g) {
  std::string title = "SELECTIVE EXPLANATION OF OPTION " + r.kb.opt[o].text.Name();
  if (r.kb.grp_count > 1) title += " for group " + r.kb.grp[g].Name();
  BeginSection(r, title);
  // Each call computes its own marks, so what the first list has written does not affect the
  // second.
  MarkedBlocks(r, o, g, model::kClsGood, "ADVANTAGES");
  MarkedBlocks(r, o, g, model::kClsBad, "DISADVANTAGES");
  r.out.SectionEnd();
}

void WriteAdvantages(Report& r) {
  const std::vector<int> gs = r.Groups();
  const std::vector<int> os = r.Options();
  // With options 1 and 2 and groups 1 and 2, the set flag gives option 1 in groups 1 and 2, then
  // option 2 in both. The other branch gives options 1 and 2 in group 1, then both in group 2.
  if (r.set.adv_by_group) {
    for (int o : os) {
      for (int g : gs) SelectiveExplanation(r, o, g);
    }
  } else {
    for (int g : gs) {
      for (int o : os) SelectiveExplanation(r, o, g);
    }
  }
}

}  // namespace kav::reports
