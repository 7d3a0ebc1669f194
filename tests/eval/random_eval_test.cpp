// Incremental evaluation against evaluation from scratch, over random knowledge bases with
// several groups, chains and options and random changes: after every change the incremental
// EvalAll must give exactly the vectors that evaluating every element gives (each basic value
// normalised once), a second EvalAll must change nothing, and FindCycle must report a cycle
// exactly when there is one.
#include <cstring>
#include <random>
#include <sstream>

#include "eval/batch_plan.h"
#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "eval/propagation.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tests/eval/eval_fixture.h"

namespace kav::eval {
namespace {

using namespace model;

// The state evaluation works on.
struct Saved {
  // Entry o - 1 holds the whole value vector of option o as raw bytes, flags included, so two
  // states can be compared byte for byte.
  std::vector<std::vector<std::uint8_t>> vec;
  // Also indexed by o - 1, as the options themselves count from 1.
  std::vector<std::array<std::uint8_t, kMaxGroups + 1>> grp_flag;
  bool opt_changed = false;
  bool modified = false;
};

// Drives one knowledge base: Build makes a random one, Step applies at most one random change, and
// Verify then compares the evaluators on the result. The random draws come from the seed alone, so
// a failing seed and step can be run again. The public counters at the end are what
// RandomEvalTest::Run adds up.
class RandomEval {
 public:
  RandomEval(EvalTest& t, KnowledgeBase& kb, unsigned seed) : t_(t), kb_(kb), rng_(seed) {}

  // Both ends are included, and lo must not exceed hi.
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  template <class V>
  auto Pick(const V& v) {
    // v must not be empty, as the upper bound would then be -1; callers test for that or pass a
    // list that has at least one entry.
    return v[R(0, static_cast<int>(v.size()) - 1)];
  }
  std::vector<int> InTrees() {
    std::vector<int> out;
    for (int a = 2; a <= kb_.max_att; ++a) {
      if (!kb_.A(a).free) out.push_back(a);
    }
    return out;
  }
  std::vector<int> OfKind(int kind) {
    std::vector<int> out;
    // The list is a copy taken now. A change of the tree or of chains can alter kinds, so callers
    // ask again after each change.
    for (int a : InTrees()) {
      if (kb_.A(a).kind == kind) out.push_back(a);
    }
    return out;
  }
  // A request for confirmation counts as permission: only the remaining codes stop the operation.
  bool Ok(ErrCode rc) { return rc == 0 || rc == app::kConfirmWarning; }
  // A check must leave the model as it was, the tally aside.
  template <class F>
  ErrCode Check(F f) {
    const Snapshot before = TakeSnapshot(kb_);
    kb_.tally.ClrChg();
    const ErrCode rc = f();
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb_)), "") << what_.str();
    return rc;
  }
  // A third of them crisp: one value of membership 1.
  std::vector<double> Values() {
    std::vector<double> m(10);
    if (R(0, 2) == 0) {
      // The 1 falls among the first four values, the largest domain Build gives. In a domain of
      // two values, an index of 2 or 3 leaves both of its own memberships 0, which brings up the
      // zero maximum and zero sum cases.
      m[R(0, 3)] = 1.0;
      return m;
    }
    // About one third are thousandths, which mostly need rounding when stored; the others are
    // quarters (0, 0.25, 0.5, 0.75, 1), which are exact in binary and often tie.
    for (double& x : m) x = R(0, 2) == 0 ? R(0, 1000) / 1000.0 : R(0, 4) / 4.0;
    return m;
  }

  // Replaces one rule of a's function for group g, which must exist. It sets no evaluation flags;
  // a caller changing a function that was already evaluated has to do that itself.
  void RandomRule(int a, int g) {
    const int n = DomSize(kb_, a);
    auto f = kb_.LockFnc(kb_.A(a).fnc[g]);
    const int k = R(0, f->RuleCount() - 1);
    const store::RuleRec old = f->Rule(k);
    // A rule that is not entered spans the whole domain, 1 to n. One draw in four leaves it so;
    // the others get a range lo to hi with 1 <= lo <= hi <= n.
    store::RuleRec r{0, 1, static_cast<std::int16_t>(n)};
    if (R(0, 3) != 0) {
      const int lo = R(1, n);
      r = store::RuleRec{1, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(R(lo, n))};
    }
    f->SetRule(k, r);
    // The count of entered rules moves by the difference: entering an empty rule adds 1, clearing
    // an entered one subtracts 1, and replacing one entered rule by another leaves it alone.
    f->SetEntered(f->Entered() + r.entered - old.entered);
    f.Mod();
  }
  void CreateFnc(int a, int g) {
    int size = 0;
    // An existing function is kept as it is, and a refused creation is passed over without a
    // failure.
    if (kb_.A(a).fnc[g] != 0 || !Ok(Check([&] { return CreDisFnc(kb_, a, g, 0, size); }))) return;
    what_ << " CreFnc " << a << "/" << g;
    CreFnc(kb_, a, g, 0, size);
    // The start value is drawn once, so 0 to 6 rules are set; the same rule may be drawn more than
    // once.
    for (int i = R(0, 6); i > 0; --i) RandomRule(a, g);
  }
  void SetChainOf(int a) {
    const int s = Pick(InTrees());
    // The order matters: CanChain is asked only when a itself may become a chain. No test for a
    // cycle is made here, as Verify handles knowledge bases with and without one.
    if (s == a || !Ok(Check([&] { return CanChainSrc(kb_, a); })) ||
        !Ok(Check([&] { return CanChain(kb_, a, s); })))
      return;
    what_ << " SetChain " << a << " of " << s;
    SetChain(kb_, a, s);
  }

  // The order follows what each stage reads: domains go to attributes already inserted, chains are
  // made of attributes that are still basic, and functions go to the attributes that are
  // aggregates once the tree stands. Values come after the options that hold them.
  void Build() {
    for (int i = R(0, 3); i > 0; --i) AddGroup();
    for (int i = R(6, 20); i > 0; --i) InsertAtt();
    for (int a : InTrees()) {
      // One attribute in ten gets no domain, about 9% get a single value, and the other 81% get
      // two to four values.
      const int n = R(0, 9) == 0 ? 0 : R(0, 9) == 0 ? 1 : R(2, 4);
      if (n > 0) t_.GiveDom(a, n);
    }
    for (int i = R(0, 4); i > 0; --i) {
      // Read again in every round, because an attribute that became a chain is no longer basic.
      const auto basics = OfKind(kBasic);
      if (!basics.empty()) SetChainOf(Pick(basics));
    }
    for (int a : OfKind(kAggregate)) {
      for (int g = 1; g <= kb_.grp_count; ++g) {
        // About a quarter of the aggregate and group pairs are left without a function, so
        // undefined results take part as well.
        if (R(0, 3) != 0) CreateFnc(a, g);
      }
    }
    for (int i = R(1, 4); i > 0; --i) AddOpt(kb_, kb_.opt_count + 1);
    for (int o = 1; o <= kb_.opt_count; ++o) {
      for (int a : OfKind(kBasic)) t_.SetElem(o, a, 1, Values(), 1);
    }
    SetMethod();
  }
  void AddGroup() {
    if (Ok(Check([&] { return CanAddGrp(kb_); }))) AddGrp(kb_, TextRec::Make("g"));
  }
  void InsertAtt() {
    // The root is in the list from the start, so Pick has something to choose even when there is
    // no other attribute.
    std::vector<int> places{kRoot};
    for (int a : InTrees()) {
      if (kb_.A(a).kind != kChain) places.push_back(a);
    }
    const int p = Pick(places);
    // Positions run from 1 to one past the last lower-level attribute, so the new one can also go
    // at the end.
    const int k = R(1, kb_.A(p).low_count + 1);
    if (Ok(Check([&] { return CanInsAtt(kb_, p, k); }))) {
      what_ << " InsAtt " << p << "," << k;
      InsAtt(kb_, p, k);
    }
  }
  void SetMethod() {
    // Only these pairs are methods. EvalAll refuses the other pairs, and Verify would then fail
    // where it expects an evaluation.
    static constexpr int kMethods[3][2] = {{1, 0}, {1, 1}, {2, 2}};
    const auto& m = kMethods[R(0, 2)];
    what_ << " method " << m[0] << m[1];
    SetPropagation(kb_, m[0], m[1]);
  }

  // The 25 draws weight the changes: a new basic value has four of them, most structural changes
  // have one. Draws 23 and 24 change nothing, so Verify also meets a knowledge base that was just
  // evaluated. Operations with a check run only when it permits them.
  void Step() {
    what_.str("");
    const int G = kb_.grp_count;
    // The two groups may be the same, so copying, joining or moving a group onto itself is put to
    // the checks too.
    const int g = R(1, G), h = R(1, G);
    switch (R(0, 24)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const auto basics = OfKind(kBasic);
        if (basics.empty() || kb_.opt_count == 0) break;
        const int a = Pick(basics), o = R(1, kb_.opt_count);
        what_ << " value " << o << "/" << a;
        t_.SetElem(o, a, 1, Values(), 1);
        break;
      }
      case 4:
      case 5: {
        const auto aggs = OfKind(kAggregate);
        if (aggs.empty()) break;
        const int a = Pick(aggs);
        if (kb_.A(a).fnc[g] == 0) {
          CreateFnc(a, g);
        } else {
          what_ << " rule " << a << "/" << g;
          RandomRule(a, g);
          // RandomRule sets no flags, so without this call the incremental pass would keep results
          // of the old rule and differ from the pass from scratch.
          FlagAttAll(kb_, a, g);
        }
        break;
      }
      case 6: {
        const auto aggs = OfKind(kAggregate);
        if (aggs.empty()) break;
        const int a = Pick(aggs);
        what_ << " DelFnc " << a << "/" << g;
        DelFnc(kb_, a, g);
        break;
      }
      case 7:
        what_ << " AddGrp";
        AddGroup();
        break;
      case 8:
        what_ << " InsGrp " << g;
        if (Ok(Check([&] { return CanInsGrp(kb_, g); }))) InsGrp(kb_, g, TextRec::Make("i"));
        break;
      case 9:
        what_ << " DelGrp " << g;
        if (G >= 2 && Ok(Check([&] { return CanDelGrp(kb_, g); }))) DelGrp(kb_, g);
        break;
      case 10:
        what_ << " CopGrp " << g << " " << h;
        if (Ok(Check([&] { return CanCopGrp(kb_, g, h); }))) CopGrp(kb_, g, h);
        break;
      case 11:
        what_ << " JoinGrp " << g << " " << h;
        if (Ok(Check([&] { return CanJoinGrp(kb_, g, h); }))) JoinGrp(kb_, g, h);
        break;
      case 12:
        what_ << " MovGrp " << g << " " << h;
        if (Ok(Check([&] { return CanMovGrp(kb_, g, h); }))) MovGrp(kb_, g, h);
        break;
      case 13:
        SetMethod();
        break;
      case 14: {
        const int o = R(1, kb_.opt_count + 1);
        what_ << " AddOpt " << o;
        // InsOpt is only the check, despite its name; AddOpt makes the change. The same holds for
        // DelOpt and RemOpt below.
        if (Ok(Check([&] { return InsOpt(kb_, o); }))) AddOpt(kb_, o);
        break;
      }
      case 15: {
        if (kb_.opt_count == 0) break;
        const int o = R(1, kb_.opt_count);
        what_ << " RemOpt " << o;
        if (Ok(Check([&] { return DelOpt(kb_, o); }))) RemOpt(kb_, o);
        break;
      }
      case 16: {
        if (kb_.opt_count == 0) break;
        // from and to may be equal, and these three operations are called without a check before
        // them.
        const int from = R(1, kb_.opt_count), to = R(1, kb_.opt_count);
        const int which = R(0, 2);
        what_ << " Cop/Join/MovOpt " << which << " " << from << " " << to;
        if (which == 0) CopOpt(kb_, from, to);
        if (which == 1) JoinOpt(kb_, from, to);
        if (which == 2) MovOpt(kb_, from, to);
        break;
      }
      case 17:
      case 18: {
        const auto basics = OfKind(kBasic);
        if (!basics.empty()) SetChainOf(Pick(basics));
        break;
      }
      case 19: {
        const auto chains = OfKind(kChain);
        if (chains.empty()) break;
        const int a = Pick(chains);
        what_ << " ClrChain " << a;
        if (Ok(Check([&] { return CanClrChain(kb_, a); }))) ClrChain(kb_, a);
        break;
      }
      case 20:
        InsertAtt();
        break;
      case 21: {
        const auto all = InTrees();
        // The limit looks at the number before the deletion. One subtree can still hold all the
        // attributes, and deleting it leaves the root with nothing below it, a case VerifyBatch
        // allows for.
        if (all.size() < 4) break;
        const int a = Pick(all);
        what_ << " DelTree " << a;
        if (Ok(Check([&] { return CanDelTree(kb_, a); }))) DelTree(kb_, a);
        break;
      }
      case 22:
        what_ << " SetGrpText " << g;
        SetGrpText(kb_, g, TextRec::Make(std::string(R(0, 20), 'n')));
        break;
      default:
        break;
    }
    history_.push_back(what_.str());
    // Only the last six steps are kept, for the message that Describe builds.
    if (history_.size() > 6) history_.erase(history_.begin());
    ASSERT_EQ(CheckModel(kb_), "") << what_.str();
  }

  // Exact reachability over tree and chain links.
  std::vector<int> Links(int a) {
    // Links count from 1: an aggregate has its lower-level attributes in 1 to low_count, a chain
    // has its source in 1, and a basic attribute leads nowhere.
    const AttRec& r = kb_.A(a);
    if (r.kind == kAggregate)
      return std::vector<int>(r.links.begin() + 1, r.links.begin() + 1 + r.low_count);
    if (r.kind == kChain) return {r.links[1]};
    return {};
  }
  bool Reaches(int from, int to) {
    // The search starts from the links of from, not from itself, so Reaches(a, a) holds only if
    // some path returns to a. With A = 2 and its lower-level chain 3 of A, the stack goes {3},
    // then {2}, and 2 is found.
    std::vector<int> stack = Links(from);
    std::vector<bool> seen(kb_.max_att + 1, false);
    while (!stack.empty()) {
      const int x = stack.back();
      stack.pop_back();
      if (x == to) return true;
      if (seen[x]) continue;
      // Marking visited attributes ends the search even when it runs into a cycle that does not
      // contain to.
      seen[x] = true;
      for (int y : Links(x)) stack.push_back(y);
    }
    return false;
  }
  bool AnyCycle() {
    // Starts at 1, not at 2 as InTrees does, so that attribute 1 is tested as well.
    for (int a = 1; a <= kb_.max_att; ++a) {
      if (!kb_.A(a).free && Reaches(a, a)) return true;
    }
    return false;
  }

  Saved Save() {
    Saved s;
    for (int o = 1; o <= kb_.opt_count; ++o) {
      auto v = kb_.LockVal(kb_.opt[o].vec);
      s.vec.emplace_back(v->Bytes(), v->Bytes() + ValView::Size(kb_.vec_capacity));
      s.grp_flag.push_back(kb_.opt[o].grp_flag);
    }
    s.opt_changed = kb_.opt_changed;
    s.modified = kb_.modified;
    return s;
  }
  // The options and the vector capacity must be those of the Save call; Verify runs only
  // evaluations and flagging between the two.
  void Restore(const Saved& s) {
    for (int o = 1; o <= kb_.opt_count; ++o) {
      auto v = kb_.LockVal(kb_.opt[o].vec);
      std::memcpy(v->Bytes(), s.vec[o - 1].data(), s.vec[o - 1].size());
      v.Mod();
      kb_.opt[o].grp_flag = s.grp_flag[o - 1];
    }
    kb_.opt_changed = s.opt_changed;
    kb_.modified = s.modified;
  }
  std::string Describe(int o, int s, const Saved& a, const Saved& b) {
    std::ostringstream os;
    for (const std::string& h : history_) os << "after" << h << "\n";
    const int att = kb_.slots[s].att;
    os << what_.str() << ": option " << o << " slot " << s << " attribute " << att << " kind "
       << int(kb_.A(att).kind) << " group " << kb_.slots[s].grp << " method " << int(kb_.prop_comb)
       << int(kb_.prop_norm) << " d " << DomSize(kb_, att) << " parent " << kb_.A(att).parent
       << " chain next " << kb_.A(att).chain_next << "\n";
    for (const Saved* x : {&a, &b}) {
      // The view needs a pointer to mutable bytes; the saved state is only read here.
      ValView v(const_cast<std::uint8_t*>(x->vec[o - 1].data()));
      os << "  flag " << v.Flag(s) << ":";
      for (int i = 1; i <= 10; ++i) os << " " << v.Mem(s, i);
      os << "\n";
    }
    return os.str();
  }

  // A basic value that needs no evaluation is normalised already: normalising it again moves
  // no membership by more than the rounding of the stored reals.
  void BasicsNormalised(const Saved& x) {
    // Without normalisation, values stay as entered and there is nothing to test.
    if (kb_.prop_norm == kNormNone) return;
    for (int o = 1; o <= kb_.opt_count; ++o) {
      ValView v(const_cast<std::uint8_t*>(x.vec[o - 1].data()));
      for (int s = 1; s <= kb_.vec_capacity; ++s) {
        const int att = kb_.slots[s].att;
        const int d = att != 0 ? DomSize(kb_, att) : 0;
        // Left out are free slots, attributes that are not basic, elements still waiting for
        // evaluation, and attributes with no values to normalise.
        if (att == 0 || kb_.A(att).kind != kBasic || v.Flag(s) != 0 || d <= 0) continue;
        const ValElem e = v.Get(s);
        ValElem again = e;
        Normalise(kb_.prop_norm, d, again);
        for (int j = 0; j < d; ++j) {
          ASSERT_NEAR(again.mem[j], e.mem[j], 0x1p-38) << what_.str() << ": option " << o
                                                       << " attribute " << att << " value " << j + 1;
        }
      }
    }
  }

  // First compares FindCycle with the plain search of AnyCycle. With a cycle, EvalAll must refuse
  // and change nothing. Otherwise the incremental pass, the pass from scratch and the batch plan
  // all work from the same saved start, and their results must agree. The scratch results stay in
  // the knowledge base for the next step.
  void Verify() {
    const int found = FindCycle(kb_);
    ASSERT_EQ(found != 0, AnyCycle()) << what_.str();
    if (found != 0) {
      // Finding a cycle is not enough: the attribute named must lie on one, not merely lead to
      // one.
      ASSERT_TRUE(Reaches(found, found)) << what_.str() << " names " << found;
      const Snapshot before = TakeSnapshot(kb_);
      EXPECT_FALSE(EvalAll(kb_));
      EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb_)), "") << what_.str();
      ++cycles_;
      return;
    }
    const Saved start = Save();
    ASSERT_NO_FATAL_FAILURE(BasicsNormalised(start));
    ASSERT_TRUE(EvalAll(kb_));
    const Saved incremental = Save();
    // Puts back the values and flags from before the incremental pass; otherwise the second pass
    // would start from values already normalised.
    Restore(start);
    // From scratch: every aggregate and chain element anew, and each basic value normalised
    // once, as the incremental pass does. Dividing a normalised value by its sum again may
    // move it by the last bit.
    for (int o = 1; o <= kb_.opt_count; ++o) {
      auto v = kb_.LockVal(kb_.opt[o].vec);
      for (int s = 1; s <= kb_.vec_capacity; ++s) {
        const int att = kb_.slots[s].att;
        if (att != 0 && (kb_.A(att).kind != kBasic || v->Flag(s) != 0)) FlagElem(kb_, o, *v, s);
      }
    }
    // A new option is flagged in all five groups; a group added later shows that flag even
    // where it has nothing to evaluate, so the pass from scratch looks at every option.
    kb_.opt_changed = true;
    ASSERT_TRUE(EvalAll(kb_));
    const Saved scratch = Save();
    // The batch gets start, not the incremental result, because the flags in start tell which
    // basic values still need normalising.
    ASSERT_NO_FATAL_FAILURE(VerifyBatch(start, scratch));
    for (int o = 1; o <= kb_.opt_count; ++o) {
      for (int s = 1; s <= kb_.vec_capacity; ++s) {
        if (kb_.slots[s].att == 0) continue;
        // Slots count from 1, so slot 3 begins at 2 * kSize. The comparison is exact, with no
        // tolerance, and the first byte must be 0 besides, so equal elements with that byte set
        // would still fail.
        const std::uint8_t* a = incremental.vec[o - 1].data() + (s - 1) * ValElem::kSize;
        const std::uint8_t* b = scratch.vec[o - 1].data() + (s - 1) * ValElem::kSize;
        ASSERT_TRUE(std::memcmp(a, b, ValElem::kSize) == 0 && a[0] == 0)
            << Describe(o, s, incremental, scratch);
      }
      // Only the groups in use are looked at; a flag beyond grp_count may remain set.
      for (int g = 1; g <= kb_.grp_count; ++g)
        ASSERT_EQ(kb_.opt[o].grp_flag[g], 0) << what_.str() << " option " << o << " group " << g;
    }
    ASSERT_FALSE(kb_.opt_changed);
    const Snapshot before = TakeSnapshot(kb_);
    // The repeated evaluation has nothing flagged, so it must leave the whole model as it is, not
    // just the vectors.
    ASSERT_TRUE(EvalAll(kb_));
    ASSERT_EQ(SnapshotDiff(before, TakeSnapshot(kb_)), "") << what_.str();
    ASSERT_EQ(CheckModel(kb_), "");
    ++evaluated_;
  }

  // The batch plan, given each option's basic values as entered (start), gives every element
  // exactly as the evaluation did (done): the options in order and again backwards, in one
  // row state, so that crisp results computed for one option serve another.
  void VerifyBatch(const Saved& start, const Saved& done) {
    const BatchPlan plan(kb_);
    // One row serves all options and both passes. Anything it carries over from an earlier option
    // wrongly shows up as a difference below.
    BatchRow row(plan);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 1; i <= kb_.opt_count; ++i) {
        // With three options the passes visit 1, 2, 3 and then 3, 2, 1, so each option also
        // follows a different one than before.
        const int o = pass == 0 ? i : kb_.opt_count + 1 - i;
        ValView entered(const_cast<std::uint8_t*>(start.vec[o - 1].data()));
        // The basic attributes form a list through links[2], ended by 0. Their element of group 1
        // is the one to set, as it serves every group.
        for (int b = kb_.first_basic; b != 0; b = kb_.A(b).links[2]) {
          const int s = AttSlot(kb_, b, 1);
          // Normalised once, as the pass does: a value normalised before is left as it is.
          ValElem e = entered.Get(s);
          const bool flagged = e.flag != 0;
          // Cleared in either case, since the finished elements compared below have no flag set;
          // the old flag is kept aside to decide on normalising.
          e.flag = 0;
          if (flagged) plan.FinishBasic(DomSize(kb_, b), e);
          row.Set(s, e);
        }
        row.Eval();
        std::vector<std::uint8_t> got(ValView::Size(kb_.vec_capacity));
        ValView view(got.data());
        for (int s = 1; s <= kb_.vec_capacity; ++s) {
          // A root whose trees are all gone keeps what its slot held: nothing a row gives.
          const int att = kb_.slots[s].att;
          if (att == 0 || (att == kRoot && kb_.A(kRoot).kind == kBasic)) continue;
          // Put brings the result into its stored form, so the comparison is between stored bytes
          // and not between doubles that may carry more digits.
          view.Put(s, row.Get(s));
          // Counts the results that have a crisp number, over both passes, so that Run can tell
          // whether such results occurred at all.
          crisp_results_ += row.CrispId(s) >= 0;
          const std::uint8_t* want = done.vec[o - 1].data() + (s - 1) * ValElem::kSize;
          ASSERT_TRUE(std::memcmp(view.ElemBytes(s), want, ValElem::kSize) == 0)
              << "batch pass " << pass << " " << Describe(o, s, done, done) << " batch:"
              << [&] {
                   std::ostringstream os;
                   for (double m : row.Get(s).mem) os << " " << m;
                   return os.str();
                 }();
        }
        ++batch_rows_;
      }
    }
  }

  int cycles_ = 0;
  int evaluated_ = 0;
  int batch_rows_ = 0;
  int crisp_results_ = 0;
  // Describes the current change for failure messages; Step empties it first, so after Build it
  // holds the whole construction until the first step.
  std::ostringstream what_;
  std::vector<std::string> history_;

 private:
  EvalTest& t_;
  KnowledgeBase& kb_;
  std::mt19937 rng_;
};

class RandomEvalTest : public EvalTest {
 protected:
  explicit RandomEvalTest(std::size_t arena = platform::kDefaultArenaSize) : EvalTest(arena) {}
  // Runs the seeds first_seed to first_seed + bases - 1, each on a new knowledge base, verifying
  // once after Build and once after every step. The totals at the end guard against a run that
  // passes because the random changes never reached the interesting cases.
  void Run(unsigned first_seed, int bases, int steps) {
    int cycles = 0, evaluated = 0, groups_seen = 0, batch_rows = 0, crisp = 0;
    for (unsigned seed = first_seed; seed < first_seed + bases; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed);
      NewBase(kb());
      RandomEval r(*this, kb(), seed);
      ASSERT_NO_FATAL_FAILURE(r.Build());
      ASSERT_EQ(CheckModel(kb()), "");
      ASSERT_NO_FATAL_FAILURE(r.Verify());
      for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        ASSERT_NO_FATAL_FAILURE(r.Step());
        ASSERT_NO_FATAL_FAILURE(r.Verify());
        groups_seen = std::max(groups_seen, kb().grp_count);
        // ASSERT_NO_FATAL_FAILURE does not stop on a failed EXPECT, so this ends the run at the
        // first step that has one.
        if (HasFailure()) return;
      }
      cycles += r.cycles_;
      evaluated += r.evaluated_;
      batch_rows += r.batch_rows_;
      crisp += r.crisp_results_;
    }
    // The batch plan met many rows, and crisp results among them.
    EXPECT_GT(batch_rows, evaluated);
    // More than one crisp result for every ten rows, so sharing them between options is really
    // exercised.
    EXPECT_GT(crisp, batch_rows / 10);
    // The sequences must reach cycles, sound structures and several groups.
    EXPECT_GT(cycles, 0);
    // Most verifications must reach the comparison, as those that meet a cycle end early.
    EXPECT_GT(evaluated, cycles);
    EXPECT_GE(groups_seen, 3);
  }
};

TEST_F(RandomEvalTest, IncrementalEvaluationEqualsEvaluationFromScratch) {
  // Seeds 1 to 40, each verified 151 times, give 6040 verifications.
  Run(1, 40, 150);
}

// With little memory the vectors and functions move to the swap file and back meanwhile.
class RandomSwappingEvalTest : public RandomEvalTest {
 protected:
  RandomSwappingEvalTest() : RandomEvalTest(24000) {}
};

TEST_F(RandomSwappingEvalTest, IncrementalEvaluationEqualsEvaluationFromScratch) {
  // Seeds 101 to 108, so none of the sequences above is repeated.
  Run(101, 8, 150);
  // Without a write to the swap file the small arena would have tested nothing more than the run
  // above.
  EXPECT_GT(store_->SwapWrites(), 0);
}

}  // namespace
}  // namespace kav::eval
