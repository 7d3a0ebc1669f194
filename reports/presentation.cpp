// Presentations of a utility function and the complex-rule search.
#include "reports/presentation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/settings.h"
#include "model/update_function.h"
#include "reports/rule_table.h"
#include "reports/text_pieces.h"

namespace kav::reports {

namespace {

using model::ArgVec;
using model::RuleTable;

// The rules of a table with their argument vectors and the index steps of each argument.
class BoxSearch {
 public:
  BoxSearch(const RuleTable& t, bool undef) : t_(t), undef_(undef) {
    const int n = static_cast<int>(t.rules.size());
    vec_.resize(n);
    ok_.resize(n);
    covered_.resize(n);
    int step = 1;
    for (int p = 1; p <= model::kFncArgs; ++p) {
      if (t.arg_count[p] < 2) continue;
      args_.push_back(p);
      step_.push_back(step);
      step *= t.arg_count[p];
    }
    // The argument vectors in index order: the first counting argument runs fastest.
    ArgVec x{};
    for (int p : args_) x[p] = 1;
    for (int k = 0; k < n; ++k) {
      vec_[k] = x;
      for (int p : args_) {
        if (x[p] < t.arg_count[p]) {
          ++x[p];
          break;
        }
        x[p] = 1;
      }
    }
  }

  std::vector<RuleBox> Run(int v) {
    std::vector<RuleBox> found;
    const int n = static_cast<int>(t_.rules.size());
    for (int k = 0; k < n; ++k) {
      const model::TblRule& r = t_.rules[k];
      // Without undefined rules the derived ones need no cover and no box may hold them.
      ok_[k] = r.low <= v && v <= r.high && (undef_ || r.entered);
      covered_[k] = !undef_ && !r.entered;
    }
    for (int seed = First(0); seed < n; seed = First(seed + 1)) {
      // Which boxes from the seed hold only rules of the value does not change as rules get
      // covered: find them once, in the order the candidates are tried.
      std::vector<std::pair<RuleBox, int>>& valid = valid_;
      valid.clear();
      for (int c : Candidates(seed)) {
        RuleBox box = Span(seed, c);
        int uncovered = 0, rules = 0;
        if (Valid(box, uncovered, rules)) valid.emplace_back(box, rules);
      }
      while (true) {
        const RuleBox* best = nullptr;
        int best_uncovered = 0, best_rules = 0;
        for (const auto& [box, rules] : valid) {
          int uncovered = 0;
          Walk(box, [&](int k) {
            uncovered += covered_[k] ? 0 : 1;
            return true;
          });
          if (uncovered > best_uncovered || (uncovered == best_uncovered && rules > best_rules)) {
            best = &box;
            best_uncovered = uncovered;
            best_rules = rules;
          }
        }
        if (best_uncovered == 0) break;
        Walk(*best, [&](int k) {
          covered_[k] = true;
          return true;
        });
        found.push_back(*best);
      }
    }
    return found;
  }

 private:
  // The rules at least as good as the seed in every ordered argument and equal in the others
  // that may end a valid box, last first. A box holds the lines from the seed along each
  // argument, so each argument reaches only as far as its line keeps to the value.
  const std::vector<int>& Candidates(int seed) {
    RuleBox reach;
    for (std::size_t i = 0; i < args_.size(); ++i) {
      const int p = args_[i];
      const int x = vec_[seed][p];
      int lo = x, hi = x;
      if (t_.arg_order[p] == model::kOrderIncreasing) {
        while (hi < t_.arg_count[p] && ok_[seed + (hi + 1 - x) * step_[i]]) ++hi;
      } else if (t_.arg_order[p] == model::kOrderDecreasing) {
        while (lo > 1 && ok_[seed - (x - lo + 1) * step_[i]]) --lo;
      }
      reach.low[p] = lo;
      reach.high[p] = hi;
    }
    std::vector<int>& found = candidates_;
    found.clear();
    Walk(reach, [&](int k) {
      if (ok_[k]) found.push_back(k);
      return true;
    });
    std::sort(found.rbegin(), found.rend());
    return found;
  }

  // The first uncovered rule from k on whose interval holds v.
  int First(int k) const {
    const int n = static_cast<int>(t_.rules.size());
    while (k < n && (covered_[k] || !ok_[k])) ++k;
    return k;
  }

  // The box between two rules; with a Decreasing argument the candidate may lie below the
  // seed, so each range runs from the lower index to the higher.
  RuleBox Span(int a, int b) const {
    RuleBox box;
    for (int p : args_) {
      box.low[p] = std::min(vec_[a][p], vec_[b][p]);
      box.high[p] = std::max(vec_[a][p], vec_[b][p]);
    }
    return box;
  }

  bool Valid(const RuleBox& box, int& uncovered, int& rules) const {
    return Walk(box, [&](int k) {
      if (!ok_[k]) return false;
      ++rules;
      uncovered += covered_[k] ? 0 : 1;
      return true;
    });
  }

  // Visits every rule of the box, first argument fastest, while f returns true.
  template <class F>
  bool Walk(const RuleBox& box, F f) const {
    const std::size_t d = args_.size();
    std::array<int, model::kFncArgs> cur{};
    int k = 0;
    for (std::size_t i = 0; i < d; ++i) {
      cur[i] = box.low[args_[i]];
      k += (cur[i] - 1) * step_[i];
    }
    while (true) {
      if (!f(k)) return false;
      std::size_t i = 0;
      for (; i < d; ++i) {
        if (cur[i] < box.high[args_[i]]) {
          ++cur[i];
          k += step_[i];
          break;
        }
        k -= (cur[i] - box.low[args_[i]]) * step_[i];
        cur[i] = box.low[args_[i]];
      }
      if (i == d) return true;
    }
  }

  const RuleTable& t_;
  bool undef_;
  std::vector<ArgVec> vec_;
  std::vector<std::uint8_t> ok_;
  std::vector<std::uint8_t> covered_;
  std::vector<int> args_;
  std::vector<int> step_;
  // Kept from seed to seed so that their room is reused.
  std::vector<int> candidates_;
  std::vector<std::pair<RuleBox, int>> valid_;
};

int CountNotEntered(const model::AttCtx& ctx) {
  int n = 0;
  for (int k = 0; k < ctx.function.RuleCount(); ++k) n += ctx.function.Rule(k).entered ? 0 : 1;
  return n;
}

}  // namespace

std::vector<RuleBox> ComplexRules(const RuleTable& t, int v, bool undef) {
  return BoxSearch(t, undef).Run(v);
}

int PresentView(const Report& r, int fnc_view) {
  int view = r.lay.view;
  if (view == 0) view = fnc_view == model::kSetDefault ? r.set.fnc_view : fnc_view;
  return view == model::kSetOrdered || view == model::kSetComplex ? view : model::kSetElementary;
}

void PresentFnc(Report& r, int a, int g, bool group_named) {
  model::AttCtx ctx;
  model::AccCtx(r.kb, a, g, ctx);
  if (!ctx.function || !ctx.domain) {
    model::RelCtx(r.kb, ctx);
    return;
  }
  const int view = PresentView(r, ctx.function.View());
  const bool undef = r.lay.undef;
  const RuleCols cols = RuleLayout(r.kb, ctx, view == model::kSetComplex ? 2 : 1, r.lay.width);
  std::string title = view == model::kSetComplex   ? "COMPLEX RULES"
                      : view == model::kSetOrdered ? "ELEMENTARY RULES ordered by utility"
                                                   : "ELEMENTARY RULES";
  if (r.kb.grp_count > 1 && !group_named) title += " for group " + r.kb.grp[g].Name();
  r.out.SectionStart();
  r.out.Title(title);
  RuleHeader(r, ctx, cols);
  const int n = ctx.function.RuleCount();
  const int values = ctx.value_count;
  auto shown = [&](int k) { return undef || ctx.function.Rule(k).entered; };
  if (view == model::kSetElementary) {
    for (int k = 0; k < n; ++k) {
      if (shown(k)) RuleRow(r, ctx, cols, k);
    }
  } else if (view == model::kSetOrdered) {
    r.out.SectionEnd();
    for (int v = 1; v <= values; ++v) {
      bool any = false;
      for (int k = 0; k < n; ++k) {
        const store::RuleRec rule = ctx.function.Rule(k);
        if (!shown(k) || rule.low > v || v > rule.high) continue;
        RuleRow(r, ctx, cols, k, v);
        any = true;
      }
      if (any) r.out.EmptyLine();
    }
  } else {
    model::RuleTable t;
    model::CtxTable(ctx, t);
    BoxSearch search(t, undef);
    int number = 0;
    for (int v = 1; v <= values; ++v) {
      const std::vector<RuleBox> boxes = search.Run(v);
      for (const RuleBox& b : boxes) ComplexRow(r, cols, ++number, b.low, b.high, v);
      if (!boxes.empty()) r.out.EmptyLine();
    }
  }
  const int missing = CountNotEntered(ctx);
  if (!undef && missing > 0) {
    r.out.Blanks(RuleCols::kFirst - 3);
    r.out.Text("+ " + std::to_string(missing) + " undefined elementary rule" +
               (missing > 1 ? "s" : ""));
    r.out.EndLine();
  }
  r.out.SectionEnd();
  model::RelCtx(r.kb, ctx);
}

}  // namespace kav::reports
