// The model's test harness: invariant checker, snapshots and builders.
#include "tests/model/model_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::model {

namespace {

// Builds small models, copies and compares them, and checks that a model is consistent.
// TakeSnapshot stores the tables with the bytes of the objects they refer to, and SnapshotDiff
// names the first part that differs. CheckModel starts from the trees and holds lists, slots and
// objects against them, while CheckDerived recomputes the rules that were not entered; these
// return an empty string when nothing is wrong. The builders at the end set up domains, functions
// and option values through locks that end with the helper, since held locks count as an error.
std::vector<std::uint8_t> Bytes(KnowledgeBase& kb, ObjHandle h) {
  const std::int32_t size = kb.store.ObjSize(h);
  auto* p = static_cast<std::uint8_t*>(kb.store.AccObj(h));
  std::vector<std::uint8_t> b(p, p + size);
  kb.store.RelObj(h);
  return b;
}

void Preorder(KnowledgeBase& kb, int a, std::vector<int>& out) {
  out.push_back(a);
  const AttRec& r = kb.A(a);
  // Only an aggregate keeps its lower attributes in links. A basic attribute uses the same fields
  // for its neighbours in the basic list and a chain for its predecessor, so following them here
  // would leave the tree.
  if (r.kind != kAggregate) return;
  for (int i = 1; i <= r.low_count; ++i) Preorder(kb, r.links[i], out);
}

// Leaves the enclosing function with the message, so it fits only functions that return a string.
// The second argument may be a chain of << pieces, and it is evaluated only when the condition
// fails.
#define KAV_REQUIRE(cond, what) \
  do {                          \
    if (!(cond)) {              \
      std::ostringstream os_;   \
      os_ << what;              \
      return os_.str();         \
    }                           \
  } while (0)

}  // namespace

Snapshot TakeSnapshot(KnowledgeBase& kb) {
  Snapshot s;
  s.att = kb.att;
  s.att_count = kb.att_count;
  s.first_basic = kb.first_basic;
  s.opt = kb.opt;
  s.opt_count = kb.opt_count;
  s.grp = kb.grp;
  s.grp_count = kb.grp_count;
  s.slots = kb.slots;
  s.slots_in_use = kb.slots_in_use;
  s.vec_capacity = kb.vec_capacity;
  s.text = kb.text;
  s.modified = kb.modified;
  s.opt_changed = kb.opt_changed;
  // Runs to max_att, not att_count, because records in use can lie behind free ones.
  for (int a = 1; a <= kb.max_att; ++a) {
    const AttRec& r = kb.A(a);
    if (r.free) continue;
    // Objects are filed under their handles, so equal bytes under a new handle still count as a
    // difference.
    if (r.dom > 0) s.objects[r.dom] = Bytes(kb, r.dom);
    for (ObjHandle h : r.fnc) {
      if (h > 0) s.objects[h] = Bytes(kb, h);
    }
  }
  for (int o = 1; o <= kb.opt_count; ++o) s.objects[kb.opt[o].vec] = Bytes(kb, kb.opt[o].vec);
  // The store's own count also notices an object that no record refers to any more.
  s.objects_in_use = kb.store.ObjectsInUse();
  return s;
}

std::string SnapshotDiff(const Snapshot& a, const Snapshot& b) {
  if (a.att != b.att) {
    // Attributes get a closer look so that the message can name the position of the first
    // differing record.
    for (std::size_t i = 0; i < a.att.size(); ++i) {
      if (!(a.att[i] == b.att[i])) return "attribute " + std::to_string(i);
    }
  }
  if (a.att_count != b.att_count || a.first_basic != b.first_basic) return "attribute counts";
  if (a.opt != b.opt || a.opt_count != b.opt_count) return "options";
  if (a.grp != b.grp || a.grp_count != b.grp_count) return "groups";
  if (a.slots != b.slots || a.slots_in_use != b.slots_in_use || a.vec_capacity != b.vec_capacity)
    return "slots";
  if (!(a.text == b.text) || a.modified != b.modified || a.opt_changed != b.opt_changed)
    return "text or flags";
  if (a.objects != b.objects || a.objects_in_use != b.objects_in_use) return "objects";
  return "";
}

std::string CheckDerived(KnowledgeBase& kb, int a, int g, bool* narrowed) {
  const AttRec& r = kb.A(a);
  const int n = DomSize(kb, a);
  int own = kOrderNone;
  if (r.dom != 0) own = kb.LockDom(r.dom)->Order();
  std::vector<int> count, order;  // the counting arguments
  for (int i = 1; i <= r.low_count; ++i) {
    const int x = r.links[i];
    const int c = DomSize(kb, x);
    // Arguments with fewer than two values do not add to the table. This also leaves out
    // contiguous domains, whose size is negative.
    if (c < 2) continue;
    count.push_back(c);
    order.push_back(kb.A(x).dom != 0 ? kb.LockDom(kb.A(x).dom)->Order() : kOrderNone);
  }
  auto f = kb.LockFnc(r.fnc[g]);
  const int size = f->RuleCount();
  std::vector<store::RuleRec> rules(size);
  std::vector<std::vector<int>> vals(size);
  for (int k = 0; k < size; ++k) {
    rules[k] = f->Rule(k);
    // Splits the rule index into argument values, the first argument fastest. With counts 3 and 2,
    // rule 4 gives 4 % 3 + 1 = 2, then 4 / 3 = 1 gives 1 % 2 + 1 = 2, so the values are 2 and 2.
    for (int rest = k, i = 0; i < static_cast<int>(count.size()); rest /= count[i], ++i) {
      vals[k].push_back(rest % count[i] + 1);
    }
  }
  // True when e is no better than x in any argument. An increasing argument needs e's value to be
  // at most x's, a decreasing one at least x's, and one without an order needs equal values. Two
  // rules can be unrelated in both directions.
  auto below = [&](int e, int x) {
    for (std::size_t i = 0; i < count.size(); ++i) {
      const int ve = vals[e][i], vx = vals[x][i];
      if (order[i] == kOrderNone ? ve != vx : (order[i] == kOrderIncreasing ? ve > vx : ve < vx)) {
        return false;
      }
    }
    return true;
  };
  std::vector<int> entered;
  for (int k = 0; k < size; ++k) {
    if (rules[k].entered) entered.push_back(k);
  }
  const int mode = f->ChkMode();
  // Mode 2 derives in any case, mode 1 only while the knowledge base's setting is on. Without an
  // order on the attribute's own domain there is nothing to derive from.
  bool derive = (mode == 2 || (mode == 1 && kb.chk_setting != 0)) && own != kOrderNone;
  for (int e : entered) {
    for (int x : entered) {
      if (e == x || !below(e, x)) continue;
      // A contradiction between two entered rules turns derivation off for the whole table. With
      // increasing order, e below x with e at 3..3 and x at 1..1 is one, because the better
      // arguments give the worse result.
      if (own == kOrderIncreasing ? rules[e].low > rules[x].high : rules[x].low > rules[e].high) {
        derive = false;
      }
    }
  }
  if (narrowed) *narrowed = false;
  for (int x = 0; x < size; ++x) {
    if (rules[x].entered) continue;
    // Starts from the full range and lets the entered rules tighten it. With one increasing
    // argument of three values, n = 3 and rule 0 entered as 2..2, rules 1 and 2 must both hold
    // 2..3. When derivation is off, the full range itself is expected.
    int lo = 1, hi = n;
    for (int e : entered) {
      if (!derive) break;
      // Increasing: the rules below bound the low, those above the high; Decreasing the other
      // way round.
      const bool under = below(e, x), over = below(x, e);
      if (own == kOrderIncreasing ? under : over) lo = std::max<int>(lo, rules[e].low);
      if (own == kOrderIncreasing ? over : under) hi = std::min<int>(hi, rules[e].high);
    }
    if (rules[x].low != lo || rules[x].high != hi) {
      std::ostringstream os;
      os << "rule " << x << " of " << a << " group " << g << " holds " << rules[x].low << ".."
         << rules[x].high << ", not " << lo << ".." << hi;
      return os.str();
    }
    // Tells the caller that at least one rule was really restricted, so a table of full ranges is
    // not mistaken for a test of the derivation.
    if (narrowed && (lo != 1 || hi != n)) *narrowed = true;
  }
  return "";
}

std::string CheckModel(KnowledgeBase& kb) {
  const int G = kb.grp_count;
  KAV_REQUIRE(G >= 1 && G <= kMaxGroups, "group count " << G);
  const AttRec& root = kb.A(kRoot);
  KAV_REQUIRE(!root.free && root.parent == 0, "root record");
  // A root with nothing below it is basic in kind, yet it is left out of the basic list further
  // down.
  KAV_REQUIRE(root.kind == (root.low_count > 0 ? kAggregate : kBasic), "root kind");
  KAV_REQUIRE(root.dom == 0 && root.fnc_type == 0, "root has a domain or functions");

  // Trees: every record in use reached once, parents and kinds agree with the lists.
  std::vector<int> pre;
  Preorder(kb, kRoot, pre);
  // A record reached by two paths appears twice in the preorder but once in the set, so the sizes
  // differ.
  std::set<int> seen(pre.begin(), pre.end());
  KAV_REQUIRE(seen.size() == pre.size(), "an attribute reached twice");
  int in_use = 0;
  // Counting the records not marked free finds those that no tree reaches.
  for (int a = 1; a <= kb.max_att; ++a) in_use += kb.A(a).free ? 0 : 1;
  KAV_REQUIRE(
      in_use == kb.att_count && in_use == static_cast<int>(pre.size()),
      "attribute count " << kb.att_count << " records " << in_use << " in trees " << pre.size());
  for (int a : pre) {
    const AttRec& r = kb.A(a);
    KAV_REQUIRE(!r.free, "free record " << a << " in a tree");
    if (r.kind == kAggregate) {
      KAV_REQUIRE(r.low_count >= 1 && r.low_count <= kMaxLow, "aggregate " << a << " count");
      for (int i = 1; i <= r.low_count; ++i) {
        KAV_REQUIRE(kb.A(r.links[i]).parent == a, "parent of " << r.links[i]);
      }
    } else {
      KAV_REQUIRE(r.low_count == 0, "leaf " << a << " has lower levels");
    }
    KAV_REQUIRE((r.dom != 0) == (r.dom_type != kDomUndefined), "domain type of " << a);
  }

  // Level lists in drawn order at every depth.
  std::vector<int> level{kRoot};
  // A level runs across parents: the last child of one attribute is linked to the first child of
  // the next aggregate at the same depth. The next level is collected in that drawn order while
  // the current one is checked.
  for (int depth = 0; !level.empty(); ++depth) {
    std::vector<int> next;
    for (std::size_t i = 0; i < level.size(); ++i) {
      const AttRec& r = kb.A(level[i]);
      KAV_REQUIRE(r.lev_prev == (i > 0 ? level[i - 1] : 0) &&
                      r.lev_next == (i + 1 < level.size() ? level[i + 1] : 0),
                  "level list at depth " << depth << " around " << level[i]);
      if (r.kind == kAggregate) {
        for (int k = 1; k <= r.low_count; ++k) next.push_back(r.links[k]);
      }
    }
    level.swap(next);
  }

  // Basic list: the basic attributes of the trees in preorder.
  std::vector<int> basics;
  for (int a : pre) {
    if (a != kRoot && kb.A(a).kind == kBasic) basics.push_back(a);
  }
  KAV_REQUIRE(kb.first_basic == (basics.empty() ? 0 : basics.front()), "first basic");
  for (std::size_t i = 0; i < basics.size(); ++i) {
    const AttRec& r = kb.A(basics[i]);
    // For basic attributes links[1] is the previous and links[2] the next in the list, with 0 at
    // both ends.
    KAV_REQUIRE(r.links[1] == (i > 0 ? basics[i - 1] : 0) &&
                    r.links[2] == (i + 1 < basics.size() ? basics[i + 1] : 0),
                "basic list around " << basics[i]);
  }

  // Chains: predecessor links, linear lists from a basic or aggregate source, equal domains.
  for (int a : pre) {
    const AttRec& r = kb.A(a);
    if (r.chain_next != 0) {
      const AttRec& n = kb.A(r.chain_next);
      KAV_REQUIRE(!n.free && n.kind == kChain && n.links[1] == a, "chain next of " << a);
    }
    if (r.kind != kChain) continue;
    const int pred = r.links[1];
    KAV_REQUIRE(pred != 0 && !kb.A(pred).free && kb.A(pred).chain_next == a,
                "chain predecessor of " << a);
    int x = a, steps = 0;
    // A straight list cannot have more steps than there are attributes, so passing max_att proves
    // a circle. Without the bound the walk would not end.
    while (kb.A(x).kind == kChain && steps <= kb.max_att) {
      x = kb.A(x).links[1];
      ++steps;
    }
    KAV_REQUIRE(steps <= kb.max_att, "circular chain list at " << a);
    const AttRec& p = kb.A(pred);
    KAV_REQUIRE(r.dom_type == p.dom_type, "chain " << a << " domain type");
    if (r.dom != 0) {
      // Comparing with the direct predecessor is enough: if each link matches, the whole list
      // equals its source.
      KAV_REQUIRE(Bytes(kb, r.dom) == Bytes(kb, p.dom), "chain " << a << " domain");
    }
  }

  // Slots: one per basic attribute (group 1), one per group for the others.
  int expected = 0;
  for (int a : pre) {
    const AttRec& r = kb.A(a);
    // Chains count like aggregates here. A root, one aggregate and one chain with two basic
    // attributes under three groups need 3 * 3 + 2 = 11 slots.
    const int n = r.kind == kBasic ? 1 : G;
    expected += n;
    for (int g = 1; g <= kMaxGroups; ++g) {
      if (g > n) {
        KAV_REQUIRE(r.slot[g] == 0, "attribute " << a << " holds a slot for group " << g);
        continue;
      }
      const int s = r.slot[g];
      KAV_REQUIRE(s >= 1 && s <= kb.vec_capacity, "attribute " << a << " slot " << g << " = " << s);
      KAV_REQUIRE(kb.slots[s].att == a && kb.slots[s].grp == g,
                  "slot " << s << " registered to " << kb.slots[s].att << "/" << kb.slots[s].grp
                          << " not " << a << "/" << g);
    }
  }
  int registered = 0;
  // Goes through the whole table, so an entry left behind by a removed attribute or group raises
  // the count above the expected one.
  for (int s = 1; s <= kSlotTableSize; ++s) registered += kb.slots[s].att != 0 ? 1 : 0;
  KAV_REQUIRE(registered == expected && kb.slots_in_use == expected,
              "slots registered " << registered << " in use " << kb.slots_in_use << " expected "
                                  << expected);
  KAV_REQUIRE(kb.vec_capacity <= kb.max_vec_slots && kb.slots_in_use <= kb.max_vec_slots,
              "vector capacity");

  // Objects: distinct, of their sizes, none leaked, none locked.
  std::set<ObjHandle> handles;
  int objects = 0;
  // Counts owners and collects handles separately. If two owners hold the same handle, the set
  // stays smaller than the count, which is tested after the options.
  auto own = [&](ObjHandle h) {
    ++objects;
    handles.insert(h);
  };
  for (int a : pre) {
    const AttRec& r = kb.A(a);
    if (r.dom != 0) {
      own(r.dom);
      KAV_REQUIRE(kb.store.ObjSize(r.dom) == store::DomView::kSize, "domain size of " << a);
    }
    bool any = false;
    for (int g = 1; g <= kMaxGroups; ++g) {
      if (r.fnc[g] == 0) continue;
      any = true;
      own(r.fnc[g]);
      KAV_REQUIRE(r.kind == kAggregate && g <= G, "function of " << a << " group " << g);
      // The size is recomputed from the arguments, so a table that was not resized after a domain
      // changed is found here.
      const int size = FncSize(kb, a);
      const int n = DomSize(kb, a);
      auto f = kb.LockFnc(r.fnc[g]);
      KAV_REQUIRE(f->RuleCount() == size && size >= 2 &&
                      kb.store.ObjSize(r.fnc[g]) == store::FncView::Size(size),
                  "function of " << a << " has " << f->RuleCount() << " rules, not " << size);
      int entered = 0;
      for (int k = 0; k < size; ++k) {
        const store::RuleRec rule = f->Rule(k);
        entered += rule.entered;
        KAV_REQUIRE(rule.low >= 1 && rule.low <= rule.high && rule.high <= n,
                    "rule " << k << " of " << a);
      }
      KAV_REQUIRE(entered == f->Entered(), "entered count of " << a);
    }
    // The type has to follow from the handles: 1 with a function in some group, 0 with none.
    KAV_REQUIRE(r.fnc_type == (any ? 1 : 0), "function type of " << a);
  }
  KAV_REQUIRE(kb.opt_count >= 0 && kb.opt_count <= kb.max_opt, "option count");
  bool flagged = false;
  for (int o = 1; o <= kb.opt_count; ++o) {
    const ObjHandle h = kb.opt[o].vec;
    own(h);
    KAV_REQUIRE(kb.store.ObjSize(h) == store::ValView::Size(kb.vec_capacity), "vector size");
    auto v = kb.LockVal(h);
    for (int s = 1; s <= kb.vec_capacity; ++s) {
      // Flags in slots without an attribute are ignored.
      if (kb.slots[s].att == 0 || v->Flag(s) == 0) continue;
      flagged = true;
      // Flags imply one another upwards: a flagged element needs its group's flag, and that needs
      // opt_changed. The reverse is not required, so a group may stay flagged when no element is.
      KAV_REQUIRE(kb.opt[o].grp_flag[kb.slots[s].grp] == 1, "group flag of option " << o);
    }
  }
  KAV_REQUIRE(!flagged || kb.opt_changed, "options-changed flag");
  KAV_REQUIRE(kb.opt_count > 0 || !kb.opt_changed, "options-changed without options");
  KAV_REQUIRE(static_cast<int>(handles.size()) == objects && !handles.count(0), "shared handle");
  // The store's count includes two objects that belong to no attribute or option. Any other
  // difference means a leaked or a missing object.
  KAV_REQUIRE(kb.store.ObjectsInUse() - 2 == objects,
              "store holds " << kb.store.ObjectsInUse() - 2 << " objects, the model " << objects);
  KAV_REQUIRE(kb.store.TotalLocks() == 0, "locks held: " << kb.store.TotalLocks());
  return "";
}

std::string InternalTag(const std::function<void()>& f) {
  try {
    // Other exceptions pass through to the test. When nothing is thrown, the fixed text below
    // makes the failed comparison readable.
    f();
  } catch (const app::InternalError& e) {
    return e.tag;
  }
  return "(no internal error)";
}

// Passes strict, so fatal errors throw and a missing directory stops the run.
ModelTest::ModelTest(std::size_t arena_size) : KbSandbox("kav_model_test_", arena_size, true) {}

ModelTest::~ModelTest() = default;

void ModelTest::GiveDom(int a, int n, int order) {
  MakeDom(kb(), a, n < 0 ? kDomContiguous : kDomDiscrete);
  // A negative n only selects a contiguous domain; its amount is not used, and the domain stays as
  // MakeDom left it.
  if (n < 0) return;
  // Follows the chain list and writes the same values into each copy, since a chain's domain must
  // match its source byte for byte. The list has to end in 0.
  for (int x = a; x != 0; x = kb().A(x).chain_next) {
    auto d = kb().LockDom(kb().A(x).dom);
    d->SetCount(n);
    d->SetOrder(order);
    for (int v = 1; v <= n; ++v) d->SetValue(v, TextRec::Make("v" + std::to_string(v)));
    d.Mod();
  }
}

void ModelTest::GiveFnc(int a, int g, const std::vector<std::array<int, 3>>& entered) {
  int size = 0;
  const ErrCode rc = CreDisFnc(kb(), a, g, 0, size);
  // A warning that asks for confirmation is accepted like success, because the helper goes ahead
  // without asking.
  ASSERT_TRUE(rc == 0 || rc == app::kConfirmWarning) << rc;
  CreFnc(kb(), a, g, 0, size);
  auto f = kb().LockFnc(kb().A(a).fnc[g]);
  for (const auto& e : entered) {
    // An entry holds the rule's index from 0, then its low and high. Rules not listed stay as
    // CreFnc made them; nothing is derived from the entered ones here.
    f->SetRule(e[0],
               store::RuleRec{1, static_cast<std::int16_t>(e[1]), static_cast<std::int16_t>(e[2])});
  }
  // The stored count must equal the number of entered rules, so an index may appear only once in
  // the list.
  f->SetEntered(static_cast<int>(entered.size()));
  f.Mod();
}

store::RuleRec ModelTest::Rule(int a, int g, int k) {
  // Needs an existing function, unlike RuleCount, which answers 0 without one.
  auto f = kb().LockFnc(kb().A(a).fnc[g]);
  return f->Rule(k);
}

int ModelTest::RuleCount(int a, int g) {
  if (kb().A(a).fnc[g] == 0) return 0;
  auto f = kb().LockFnc(kb().A(a).fnc[g]);
  return f->RuleCount();
}

void ModelTest::SetElem(int o, int a, int g, const std::vector<double>& mem, int flag) {
  auto v = kb().LockVal(kb().opt[o].vec);
  const int s = AttSlot(kb(), a, g);
  ValElem e;
  ClrElem(e);
  // A shorter list leaves the remaining memberships as ClrElem set them. It must not be longer
  // than the element.
  for (std::size_t i = 0; i < mem.size(); ++i) e.mem[i] = mem[i];
  e.flag = static_cast<std::uint8_t>(flag);
  v->Put(s, e);
  // The group comes from the slot table and not from g, because a basic attribute's slot is
  // registered to group 1 even when another group is asked for. Raising both upper flags keeps the
  // rule CheckModel tests.
  if (flag) kb().opt[o].grp_flag[kb().slots[s].grp] = 1, kb().opt_changed = true;
  v.Mod();
}

std::vector<double> ModelTest::Elem(int o, int a, int g, int n) {
  auto v = kb().LockVal(kb().opt[o].vec);
  // GetElem looks the element up by attribute and group, so a basic attribute gives the same
  // values for any group.
  const ValElem e = GetElem(kb(), a, g, *v);
  return std::vector<double>(e.mem.begin(), e.mem.begin() + n);
}

int ModelTest::Ins(int p, int k) {
  // Place 0 stands for appending after the last lower attribute. The result is the number of the
  // new attribute, which the tests use from then on.
  if (k == 0) k = kb().A(p).low_count + 1;
  EXPECT_EQ(CanInsAtt(kb(), p, k), 0);
  return InsAtt(kb(), p, k);
}

}  // namespace kav::model
