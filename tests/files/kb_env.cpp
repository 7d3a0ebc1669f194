// The knowledge-base environment and builders shared by the file tests, fuzz target and
// benchmark.
#include "tests/files/kb_env.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "files/ascii_save.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::files {

using model::KnowledgeBase;
using store::TextRec;

// Attributes are indexed by record but printed by number, and the elements as number and position,
// so two models that hold the same content in different records or slots give equal text. The
// preorder list is collected once and used again for the options, which keeps element lines in the
// same order as attribute lines.
std::string DumpModel(KnowledgeBase& kb, const DumpFnc& fnc, const DumpElem& elem) {
  std::ostringstream os;
  // Seventeen significant digits tell any two different doubles apart, which matters for a
  // callback that streams raw reals into os.
  os.precision(17);
  // Numbers and levels are fields of the attribute records, so both passes run before the loop
  // below prints them.
  model::NumAtts(kb);
  model::SetLevels(kb);
  // The brackets and the bar keep empty parts visible: a text with neither name nor description
  // prints as [|].
  auto text = [](const TextRec& t) { return "[" + t.Name() + "|" + t.Desc() + "]"; };
  // The int() casts matter for the one-byte fields, which a stream would otherwise write as
  // characters.
  os << "kb " << text(kb.text) << " chk " << int(kb.chk_setting) << " prop " << int(kb.prop_comb)
     << "," << int(kb.prop_norm) << " settings " << (kb.settings == model::KbSettings{}) << "\n";
  const model::KbSettings& s = kb.settings;
  os << int(s.further) << int(s.fnc_view) << int(s.undef_display) << int(s.undef_report) << " "
     << s.width << int(s.align_basic) << int(s.top_down) << s.fnc_columns << " " << s.tree_width
     << " " << s.tree_columns << int(s.tree_break) << int(s.fnc_summary) << int(s.fnc_by_att) << " "
     << s.val_width << " " << s.val_columns << int(s.val_break) << " " << s.list_width << " "
     << s.list_columns << int(s.list_group_mode) << int(s.adv_by_group) << " sections";
  // Sections count from 1, so index 0 is neither dumped here nor filled by Builder.
  for (int i = 1; i <= model::kReportSections; ++i) os << int(s.sections[i]);
  os << "\ngroups " << kb.grp_count;
  for (int g = 1; g <= kb.grp_count; ++g) os << " " << text(kb.grp[g]);
  std::vector<int> pre;
  model::Preorder(kb, model::kRoot, [&](int a) { pre.push_back(a); });
  for (int a : pre) {
    const model::AttRec& r = kb.A(a);
    // A chain shows its source, held in links[1], by number; other kinds show -1.
    os << "\natt " << r.number << " level " << r.level << " kind " << int(r.kind) << " "
       << text(r.text) << " src " << (r.kind == model::kChain ? kb.A(r.links[1]).number : -1)
       << " dom " << int(r.dom_type);
    if (r.dom != 0) {
      auto d = kb.LockDom(r.dom);
      if (r.dom_type == model::kDomContiguous) {
        os << " unit " << text(d->Unit()) << " dec " << d->Decimals();
      } else {
        os << " order " << d->Order();
        for (int v = 1; v <= d->Count(); ++v) os << " " << text(d->Value(v)) << d->Class(v);
      }
    }
    // Goes up to kMaxGroups rather than grp_count, so a function held under a group past the count
    // would show up as a difference.
    for (int g = 1; g <= model::kMaxGroups; ++g) {
      if (r.fnc[g] == 0) continue;
      os << "\n  fnc " << g;
      fnc(os, a, g);
    }
  }
  for (int o = 1; o <= kb.opt_count; ++o) {
    os << "\nopt " << text(kb.opt[o].text);
    auto v = kb.LockVal(kb.opt[o].vec);
    for (int a : pre) {
      // An attribute can own several slots; AttSlot turns the pair of attribute and k into the
      // slot that is read, and only k is printed.
      for (int k = 1; k <= model::SlotCount(kb, a); ++k) {
        const model::ValElem e = v->Get(model::AttSlot(kb, a, k));
        os << "\n  " << kb.A(a).number << "/" << k << " f" << int(e.flag);
        elem(os, a, e);
      }
    }
  }
  return os.str();
}

// Supplies the two callbacks of DumpModel. Reals pass through AscReal, so values that differ by
// less than the written precision compare equal after a save and load.
std::string DumpKif(KnowledgeBase& kb) {
  auto real = [](double v) { return AscReal(v); };
  return DumpModel(
      kb,
      [&](std::ostream& os, int a, int g) {
        auto f = kb.LockFnc(kb.A(a).fnc[g]);
        os << " W " << real(f->Weight());
        // Prints all kMaxLow weights, also those past the attribute's own lower levels, so the
        // line has the same shape for every function.
        for (int i = 1; i <= model::kMaxLow; ++i) os << " " << real(f->ArgWeight(i));
        os << " repr " << f->Repr() << " entered " << f->Entered() << " det "
           << real(f->Determined()) << " M " << f->ChkMode() << f->Further() << f->View()
           << " rules";
        for (int k = 0; k < f->RuleCount(); ++k) {
          const store::RuleRec q = f->Rule(k);
          os << " " << int(q.entered) << ":" << q.low << "-" << q.high;
        }
      },
      [&](std::ostream& os, int a, const model::ValElem& e) {
        // What a file carries of an element: undefined or not, and the memberships of the
        // attribute's values (the value of a contiguous one).
        const int n = model::DomSize(kb, a);
        // DomSize gives -2 for a contiguous domain, whose one number sits in mem[0]. A defined
        // element with four values shows 4 memberships, a contiguous one shows 1, and any other
        // negative size shows none.
        const int shown = model::IsUndef(e) ? 0 : n == -2 ? 1 : std::max(n, 0);
        os << (model::IsUndef(e) ? " undefined" : " defined");
        for (int i = 0; i < shown; ++i) os << " " << real(e.mem[i]);
      });
}

// Dumps of unequal length differ at the first line that only one of them has. Whole lines are
// compared; just the text in the message is cut to 300 characters.
std::string DumpDiff(const std::string& got, const std::string& want) {
  std::istringstream g(got), w(want);
  std::string a, b;
  for (int n = 1;; ++n) {
    const bool more_g = static_cast<bool>(std::getline(g, a));
    const bool more_w = static_cast<bool>(std::getline(w, b));
    if (!more_g && !more_w) return "";
    if (!more_g || !more_w || a != b) {
      return "line " + std::to_string(n) + ":\n  got:  " + a.substr(0, 300) +
             "\n  want: " + b.substr(0, 300);
    }
  }
}

// The stream-buffer iterator takes raw bytes, white space included. A file that cannot be opened
// comes back as an empty vector, just like an empty file, so a caller that needs contents must
// check for that, as ExamplesTest does.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string CrLf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

namespace {

// All draws come from one seeded generator, so adding, dropping or moving a single draw changes
// everything built after it for every seed. The standard leaves the distributions' algorithms
// open, so a seed repeats its result only with the same library.
class Builder {
 public:
  Builder(KnowledgeBase& kb, unsigned seed) : kb_(kb), rng_(seed) {}

  // Both ends are included and lo must not exceed hi, hence the size() - 1 in the picks from a
  // list.
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double U() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
  // A warning that asks for confirmation counts as a yes, so the builder also goes where a user
  // would have had to agree.
  bool Ok(app::ErrCode rc) { return rc == 0 || rc == app::kConfirmWarning; }

  // Bytes 32 to 254 leave out control characters, line ends among them, but include non-ASCII
  // bytes. The length may be 0.
  std::string Word(int max_len) {
    const int n = R(0, max_len);
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(R(32, 254)));
    return s;
  }
  TextRec Text() { return TextRec::Make(Word(R(0, 1) ? 20 : 25), R(0, 2) ? Word(60) : ""); }

  // Returns a copy without the root, so callers can change the model while looping over it; Run
  // adds the root itself and so has a parent to draw even in an empty tree.
  std::vector<int> InUse() {
    std::vector<int> v;
    for (int a = 2; a <= kb_.max_att; ++a) {
      if (!kb_.A(a).free) v.push_back(a);
    }
    return v;
  }

  // The order matters: domains and chains need attributes, functions need the domains, groups and
  // final kinds, and option elements are shaped by the domain sizes and slots. Changing the tree
  // later would leave functions or elements that no longer fit.
  void Run() {
    Settings();
    kb_.text = Text();
    const int atts = R(0, 24);
    for (int i = 0; i < atts; ++i) {
      std::vector<int> parents = InUse();
      parents.push_back(model::kRoot);
      const int p = parents[R(0, static_cast<int>(parents.size()) - 1)];
      // Positions run one past the last child, so a parent with 2 children gets a k from 1 to 3,
      // where 3 appends.
      const int k = R(1, kb_.A(p).low_count + 1);
      // A refused insertion is skipped, not retried, so atts is an upper limit on the attributes
      // added.
      if (model::CanInsAtt(kb_, p, k) == 0) {
        const int a = model::InsAtt(kb_, p, k);
        kb_.A(a).text = Text();
      }
    }
    for (int a : InUse()) Domain(a);
    // The count is drawn once, in the initialiser; a draw in the condition would be repeated on
    // each pass.
    for (int i = R(0, 4); i > 0; --i) Chain();
    for (int g = R(1, 5); kb_.grp_count < g && model::CanAddGrp(kb_) == 0;) {
      model::AddGrp(kb_, Text());
    }
    if (R(0, 3) == 0) model::SetGrpText(kb_, 1, Text());
    for (int a : InUse()) {
      // Tested after the chains are set, since only attributes that are still aggregates take a
      // function.
      if (kb_.A(a).kind != model::kAggregate) continue;
      for (int g = 1; g <= kb_.grp_count; ++g) {
        if (R(0, 3) != 0) Function(a, g);
      }
    }
    for (int o = R(0, kb_.max_opt); o > 0; --o) Option();
  }

  void Settings() {
    model::KbSettings& s = kb_.settings;
    kb_.chk_setting = static_cast<std::uint8_t>(R(0, 2));
    kb_.prop_comb = static_cast<std::uint8_t>(R(0, 2));
    kb_.prop_norm = static_cast<std::uint8_t>(R(0, 2));
    s.further = static_cast<std::uint8_t>(R(0, 6));
    s.fnc_view = static_cast<std::uint8_t>(R(0, 6));
    s.undef_display = static_cast<std::uint8_t>(R(0, 1));
    s.undef_report = static_cast<std::uint8_t>(R(0, 1));
    for (int i = 1; i <= model::kReportSections; ++i)
      s.sections[i] = static_cast<std::uint8_t>(R(0, 1));
    s.width = static_cast<std::int16_t>(R(40, 255));
    s.align_basic = static_cast<std::uint8_t>(R(0, 1));
    s.top_down = static_cast<std::uint8_t>(R(0, 1));
    s.fnc_columns = static_cast<std::int16_t>(R(0, 5));
    // The widths as the Report menu allows them; the draws stay those the seeds were made with.
    s.tree_width = static_cast<std::int16_t>(R(0, 300) % (model::kMaxColumnWidth + 1));
    s.tree_columns = static_cast<std::int16_t>(R(0, 9));
    s.tree_break = static_cast<std::uint8_t>(R(0, 1));
    s.fnc_summary = static_cast<std::uint8_t>(R(0, 1));
    s.fnc_by_att = static_cast<std::uint8_t>(R(0, 1));
    s.val_width = static_cast<std::int16_t>(R(0, 32767) % (model::kMaxColumnWidth + 1));
    s.val_columns = static_cast<std::int16_t>(R(0, 9));
    s.val_break = static_cast<std::uint8_t>(R(0, 1));
    s.list_width = static_cast<std::int16_t>(R(0, 30));
    s.list_columns = static_cast<std::int16_t>(R(0, 9));
    s.list_group_mode = static_cast<std::uint8_t>(R(0, 1));
    s.adv_by_group = static_cast<std::uint8_t>(R(0, 1));
  }

  // Of five equally likely draws, 0 leaves the attribute without a domain, 1 makes a contiguous
  // one and 2 to 4 a discrete one. A check such as CreDom comes before its performer MakeDom.
  void Domain(int a) {
    const int type = R(0, 4);
    if (type == 0 || kb_.A(a).dom != 0) return;
    if (type == 1) {
      if (!Ok(model::CreDom(kb_, a, model::kDomContiguous))) return;
      model::MakeDom(kb_, a, model::kDomContiguous);
      model::SetConDom(kb_, a, Text(), R(0, 6));
      return;
    }
    if (!Ok(model::CreDom(kb_, a, model::kDomDiscrete))) return;
    model::MakeDom(kb_, a, model::kDomDiscrete);
    model::SetDomOrd(kb_, a, R(0, 2));
    // Usually 1 to 4 values; one time in eleven the count is drawn from 0 to 10, which lets in
    // empty and full domains. Small domains matter because a function's rule count is the product
    // of its arguments' sizes.
    const int n = R(0, 10) == 0 ? R(0, 10) : R(1, 4);
    for (int v = 1; v <= n; ++v) {
      // Stops at the first refusal, because the next v would no longer directly follow the last
      // value.
      if (!Ok(model::InsDomVal(kb_, a, v))) break;
      model::AddDomVal(kb_, a, v, Text(), true);
    }
    // Read back from the model, since the loop above may have ended before n.
    const int count = model::DomSize(kb_, a);
    for (int v = 1; v <= count; ++v) {
      const int cls = R(0, 2);
      if (model::SetDomCls(kb_, a, v, cls) == 0) model::PutDomCls(kb_, a, v, cls);
    }
  }

  // Both picks come from the same list, so they can coincide; such a pair, or one the checks
  // refuse, is dropped and fewer chains result than were drawn.
  void Chain() {
    std::vector<int> v = InUse();
    if (v.size() < 2) return;
    const int a = v[R(0, static_cast<int>(v.size()) - 1)];
    const int s = v[R(0, static_cast<int>(v.size()) - 1)];
    if (a == s || model::CanChainSrc(kb_, a) != 0) return;
    if (model::CanChain(kb_, a, s) == 0) model::SetChain(kb_, a, s);
  }

  void Function(int a, int g) {
    int size = 0;
    // CreDisFnc also fills in size, the number of rules, which CreFnc and the rule loop below
    // depend on.
    if (kb_.A(a).fnc[g] != 0 || !Ok(model::CreDisFnc(kb_, a, g, 0, size))) return;
    model::CreFnc(kb_, a, g, 0, size);
    const int n = model::DomSize(kb_, a);
    auto f = kb_.LockFnc(kb_.A(a).fnc[g]);
    f->SetWeight(U() * 10);
    for (int i = 1; i <= kb_.A(a).low_count; ++i) f->SetArgWeight(i, U());
    f->SetDetermined(U());
    f->SetChkMode(R(0, 2));
    f->SetFurther(R(0, 6));
    f->SetView(R(0, 6));
    int entered = 0;
    for (int k = 0; k < size; ++k) {
      const int low = R(1, n);
      // Drawn from low upwards so that the bounds never cross: with n = 4 and low = 3, high is 3
      // or 4.
      const int high = R(low, n);
      const int e = R(0, 2) == 0 ? 1 : 0;
      entered += e;
      f->SetRule(k, store::RuleRec{static_cast<std::uint8_t>(e), static_cast<std::int16_t>(low),
                                   static_cast<std::int16_t>(high)});
    }
    // Must equal the number of rules whose entered mark is 1, which is why it is tallied in the
    // loop.
    f->SetEntered(entered);
    // Mod() follows the last write here, in Option and in BuildLargestKb; the dumps only read and
    // lock without it.
    f.Mod();
  }

  void Option() {
    if (model::InsOpt(kb_, kb_.opt_count + 1) != 0) return;
    // Taken before AddOpt, which is what adds the option under this number.
    const int o = kb_.opt_count + 1;
    model::AddOpt(kb_, o);
    model::SetOptText(kb_, o, Text());
    auto v = kb_.LockVal(kb_.opt[o].vec);
    for (int s = 1; s <= kb_.vec_capacity; ++s) {
      const int a = kb_.slots[s].att;
      if (a == 0) continue;
      model::ValElem e;
      // Stays as it is when pick is 0 or the attribute has no values, which gives the undefined
      // elements.
      model::ClrElem(e);
      const int n = model::DomSize(kb_, a);
      const int pick = R(0, 3);
      if (n == -2 && pick != 0) {
        e.mem.fill(0.0);
        // Spreads from -300 up to just below 700, so negative numbers are covered too.
        e.mem[0] = (U() - 0.3) * 1000;
      } else if (n > 0 && pick != 0) {
        e.mem.fill(0.0);
        if (pick == 1) {
          e.mem[R(0, n - 1)] = 1.0;  // a single value
        } else {
          // Memberships are independent: they need not add up to 1, and all of them may be 0.
          for (int i = 0; i < n; ++i) e.mem[i] = R(0, 2) == 0 ? 0.0 : U();
        }
      }
      e.flag = 0;
      v->Put(s, e);
      // FlagElem is handed the vector and the slot, not e, so the element has to be stored first.
      if (R(0, 2) == 0) model::FlagElem(kb_, o, *v, s);
    }
    v.Mod();
  }

  KnowledgeBase& kb_;
  std::mt19937 rng_;
};

}  // namespace

// On a model that already has contents, as in BackupTest, a run adds to them: old attributes can
// become parents, while existing domains and functions are left alone.
void BuildRandomKb(KnowledgeBase& kb, unsigned seed) {
  Builder(kb, seed).Run();
}

// Calls the performers without asking the checks first, so the counts here must themselves stay
// within the limits and the model must start empty.
void BuildLargestKb(KnowledgeBase& kb) {
  // Four trees of one aggregate over five lower levels: 4 x 6 = 24 attributes. The
  // aggregates' arguments have 4, 4, 7, 7 and 1 values (784 rules, the rule limit).
  const int counts[] = {4, 4, 7, 7, 1};
  kb.text = TextRec::Make("LARGEST KB", std::string(58, 'd'));
  for (int t = 1; t <= 4; ++t) {
    const int top = model::InsAtt(kb, model::kRoot, t);
    kb.A(top).text = TextRec::Make("Aggregate " + std::to_string(t), std::string(58, 'a'));
    model::MakeDom(kb, top, model::kDomDiscrete);
    for (int v = 1; v <= 10; ++v) {
      model::AddDomVal(kb, top, v,
                       TextRec::Make("value " + std::to_string(v), std::string(58, 'v')), true);
    }
    for (int i = 1; i <= 5; ++i) {
      const int b = model::InsAtt(kb, top, i);
      kb.A(b).text = TextRec::Make("Basic " + std::to_string(t) + "." + std::to_string(i),
                                   std::string(58, 'b'));
      model::MakeDom(kb, b, model::kDomDiscrete);
      for (int v = 1; v <= counts[i - 1]; ++v) {
        model::AddDomVal(kb, b, v, TextRec::Make("v" + std::to_string(v), std::string(58, 'w')),
                         true);
      }
    }
  }
  while (kb.grp_count < model::kMaxGroups) model::AddGrp(kb, TextRec::Make("Group", "g"));
  for (int a = 2; a <= kb.max_att; ++a) {
    if (kb.A(a).free || kb.A(a).kind != model::kAggregate) continue;
    for (int g = 1; g <= kb.grp_count; ++g) {
      int size = 0;
      // Called for size; its return code is not looked at.
      model::CreDisFnc(kb, a, g, 0, size);
      model::CreFnc(kb, a, g, 0, size);
      auto f = kb.LockFnc(kb.A(a).fnc[g]);
      for (int k = 0; k < size; ++k) {
        // Cycles through the aggregate's ten values: rule 0 gets 1, rule 9 gets 10 and rule 783
        // gets 4. Using v for both bounds makes each rule a single value.
        const int v = 1 + k % 10;
        f->SetRule(k,
                   store::RuleRec{1, static_cast<std::int16_t>(v), static_cast<std::int16_t>(v)});
      }
      f->SetEntered(size);
      f.Mod();
    }
  }
  for (int o = 1; o <= kb.max_opt; ++o) {
    model::AddOpt(kb, o);
    model::SetOptText(kb, o, TextRec::Make("Option " + std::to_string(o), std::string(58, 'o')));
    auto v = kb.LockVal(kb.opt[o].vec);
    for (int s = 1; s <= kb.vec_capacity; ++s) {
      if (kb.slots[s].att == 0) continue;
      model::ValElem e;
      // Fills ten memberships, 0.1 to 1.0, whatever the domain; an attribute with 4 values uses
      // the first four, 0.1 to 0.4.
      for (int i = 0; i < 10; ++i) e.mem[i] = 0.1 * (i + 1);
      v->Put(s, e);
    }
    v.Mod();
  }
}

}  // namespace kav::files
