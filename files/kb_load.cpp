// The reader of the knowledge-base file. It refuses a file whose header announces more than
// the tables hold before it creates anything, rebuilds the trees, chains, groups and options
// through the model's operations, fills function headers, rules and option elements
// directly, and passes silently over records that no longer fit the rebuilt model.
//
// Once the accumulator is set nothing more is read and the current type is 7, so that every
// loop, which waits for a type of its own, ends.
#include "files/kb_load.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "files/kb_build.h"
#include "files/kb_records.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "store/real48.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;

constexpr int kFormatError = -2;

class Loader {
 public:
  Loader(KnowledgeBase& kb, store::RecFile& file)
      : kb_(kb), errors_(kb.errors), file_(file), chain_src_(kb.max_att + 1, 0) {}

  void Run() {
    Next();
    if (!Header()) return;
    Next();
    Settings();
    Attributes();
    Chains();
    Groups();
    Options();
    if (Ok() && rec_.tag != kTagEnd) Fail(kFormatError);
  }

 private:
  bool Ok() const { return errors_.IoResult() == 0; }
  bool Is(std::uint8_t tag) const { return type_ < kBadType && rec_.tag == tag; }

  void Fail(int code, std::string_view reason = {}) {
    if (Ok() && !reason.empty()) errors_.SetReason(reason);
    errors_.SetIoResult(code);
    type_ = kBadType;
  }

  // The next record becomes the current one. At the end of the file the type is 7 with the
  // accumulator clear: the end record is then missing, which the last step reports.
  void Next() {
    if (!file_.ReadRec(rec_)) {
      type_ = kBadType;
      return;
    }
    type_ = rec_.tag / 16;
    if (type_ >= kBadType) Fail(kFormatError);
  }

  // Checks the fields just read; false (and the file failed) when one was malformed.
  bool Good(const RecReader& r) {
    if (r.Bad()) Fail(kFormatError);
    return Ok();
  }

  // The records of one type up to the next of the given tag, or all of them.
  void SkipType(int type, int stop_tag = -1) {
    while (type_ == type && rec_.tag != stop_tag) Next();
  }

  bool Header() {
    if (!Is(kTagHeader)) {
      Fail(kFormatError);
      return false;
    }
    RecReader r(rec_);
    bool sig = true;
    for (char c : kProgName) sig = sig && r.Byte() == static_cast<std::uint8_t>(c);
    for (char c : kSignature) sig = sig && r.Byte() == static_cast<std::uint8_t>(c);
    sig = sig && r.Byte() == kHeaderLetter;
    if (!sig) {
      Fail(kFormatError);
      return false;
    }
    const int major = r.Byte();
    r.Byte();  // minor version
    KbSizes sz;
    sz.largest = r.Long();
    r.Word();  // attributes: the kinds' counts follow
    sz.widest = r.Word();
    sz.trees = r.Word();
    sz.largest_dom = r.Word();
    sz.groups = r.Word();
    sz.options = r.Word();
    r.Word();  // slots in use: what the rebuilt model holds is what counts
    sz.aggregates = r.Word();
    sz.basics = r.Word();
    sz.chains = r.Word();
    if (!Good(r)) return false;
    if (major >= 2) return Refuse("Invalid version");
    const std::string_view refused = CheckSizes(kb_, sz);
    if (!refused.empty()) return Refuse(refused);
    return true;
  }

  bool Refuse(std::string_view reason) {
    Fail(kLoadRefused, reason);
    return false;
  }

  void Settings() {
    if (!Is(kTagKbText)) return;
    {
      RecReader r(rec_);
      const TextRec t = r.Text();
      if (!Good(r)) return;
      kb_.text = t;
      Next();
    }
    model::KbSettings& s = kb_.settings;
    if (Is(kTagFncSettings)) {
      RecReader r(rec_);
      kb_.chk_setting = static_cast<std::uint8_t>(SetCodeValue(r.Byte()));
      s.further = static_cast<std::uint8_t>(SetCodeValue(r.Byte()));
      s.fnc_view = static_cast<std::uint8_t>(SetCodeValue(r.Byte()));
      Next();
    }
    if (Is(kTagEvalMethod)) {
      RecReader r(rec_);
      auto method = [](int b) { return static_cast<std::uint8_t>(b == 1 || b == 2 ? b : 0); };
      kb_.prop_comb = method(r.Byte());
      kb_.prop_norm = method(r.Byte());
      Next();
    }
    auto flag = [](int b) { return static_cast<std::uint8_t>(b != 0 ? 1 : 0); };
    if (Is(kTagUndefRules)) {
      RecReader r(rec_);
      s.undef_display = flag(r.Byte());
      s.undef_report = flag(r.Byte());
      Next();
    }
    if (Is(kTagSections)) {
      RecReader r(rec_);
      for (int i = 1; i <= model::kReportSections; ++i) s.sections[i] = flag(r.Byte());
      Next();
    }
    if (Is(kTagFormat)) {
      RecReader r(rec_);
      model::KbSettings f = s;
      f.width = static_cast<std::int16_t>(r.Word());
      f.align_basic = flag(r.Byte());
      f.top_down = flag(r.Byte());
      f.fnc_columns = static_cast<std::int16_t>(r.Word());
      f.tree_width = static_cast<std::int16_t>(r.Word());
      f.tree_columns = static_cast<std::int16_t>(r.Word());
      f.tree_break = flag(r.Byte());
      f.fnc_summary = flag(r.Byte());
      f.fnc_by_att = flag(r.Byte());
      f.val_width = static_cast<std::int16_t>(r.Word());
      f.val_columns = static_cast<std::int16_t>(r.Word());
      f.val_break = flag(r.Byte());
      f.list_width = static_cast<std::int16_t>(r.Word());
      f.list_columns = static_cast<std::int16_t>(r.Word());
      f.list_group_mode = flag(r.Byte());
      f.adv_by_group = flag(r.Byte());
      if (!Good(r)) return;
      if (!model::ReportFormatValid(f)) return Fail(kLoadRefused, "Bad report settings");
      s = f;
      Next();
    }
  }

  void Attributes() {
    int cur = model::kRoot;
    int depth = 1;
    int number = 0;
    while (Is(kTagAtt)) {
      ++number;
      RecReader r(rec_);
      const int level = r.Word();
      r.Byte();  // the kind follows from the trees and the chains
      const int src = r.Word();
      const TextRec text = r.Text();
      if (!Good(r)) return;
      if (level < 1 || level > depth) return BadTree();
      while (level < depth) {
        cur = kb_.A(cur).parent;
        --depth;
      }
      // The header's sizes guarantee room; a file whose records exceed them stops here
      // rather than overflow a table.
      const int k = kb_.A(cur).low_count + 1;
      if (model::CanInsAtt(kb_, cur, k) != 0) return BadTree();
      cur = model::InsAtt(kb_, cur, k);
      ++depth;
      AttRec& a = kb_.A(cur);
      a.text = text;
      a.number = static_cast<std::int16_t>(number);
      if (src > 0) {
        chain_src_[cur] = src;
        ++chains_;
      }
      Next();
      Domain(cur);
    }
  }

  void BadTree() { Fail(kLoadRefused, "Bad tree structure"); }

  void Domain(int a) {
    if (!Is(kTagDom)) return;
    RecReader r(rec_);
    int type = r.Byte();
    r.Word();  // the values are counted as they come
    int order = r.Byte();
    if (!Good(r)) return;
    if (type != model::kDomDiscrete && type != model::kDomContiguous) type = model::kDomUndefined;
    if (order > model::kOrderDecreasing) order = model::kOrderNone;
    Next();
    if (type != model::kDomUndefined) model::MakeDom(kb_, a, type);
    // A contiguous domain has no order.
    if (type == model::kDomDiscrete) model::SetDomOrd(kb_, a, order);
    if (type == model::kDomDiscrete) {
      int count = 0;
      while (Is(kTagDomVal)) {
        RecReader v(rec_);
        const int code = v.Byte();
        const TextRec text = v.Text();
        if (!Good(v)) return;
        if (count < model::kMaxValues) {
          ++count;
          model::AddDomVal(kb_, a, count, text, false);
          model::PutDomCls(kb_, a, count, code >= 1 && code <= 3 ? code - 1 : 1);
        }
        Next();
      }
    } else if (Is(kTagConDom)) {
      RecReader c(rec_);
      const int decimals = c.Word();
      const TextRec unit = c.Text();
      if (!Good(c)) return;
      if (type == model::kDomContiguous) model::SetConDom(kb_, a, unit, decimals);
      Next();
    }
  }

  void Chains() {
    if (Ok() && chains_ > 0) ResolveChains(kb_, chain_src_);
  }

  void Groups() {
    int i = 0;
    while (Is(kTagGroup)) {
      ++i;
      RecReader r(rec_);
      const TextRec text = r.Text();
      if (!Good(r)) return;
      Next();
      if (i > model::kMaxGroups) {
        SkipType(5);
        continue;
      }
      if (kb_.grp_count < i) {
        // More groups than the header announced may not fit the vectors.
        if (model::CanAddGrp(kb_) != 0) return Fail(kLoadRefused, "Too many groups");
        model::AddGrp(kb_, text);
      }
      Functions(i);
    }
    // The model always has a group, even when the file brings none.
    if (Ok() && kb_.grp_count == 0) model::AddGrp(kb_, TextRec{});
  }

  void Functions(int g) {
    while (Is(kTagFnc)) {
      RecReader r(rec_);
      const int number = r.Word();
      const int fnc_type = r.Byte();
      const int repr = r.Byte() == 2 ? 1 : 0;
      const double w = r.Real();
      std::array<double, model::kMaxLow + 1> args{};
      int nargs = 0;
      while (nargs < model::kMaxLow && r.Remaining() >= store::kRealSize) args[++nargs] = r.Real();
      if (!Good(r)) return;
      if (!IsWeight(w) || !std::all_of(args.begin() + 1, args.begin() + 1 + nargs, IsWeight))
        return Fail(kLoadRefused, "Invalid weight");
      Next();
      int a = 0;
      if (!model::FindAtt(kb_, number, a) || kb_.A(a).fnc[g] != 0 || fnc_type != 1 || repr != 0 ||
          !Is(kTagRules)) {
        SkipType(5, kTagFnc);
        continue;
      }
      RecReader t(rec_);
      const int rules = t.Word();
      const double determined = t.Real();
      const int chk = SetCodeValue(t.Byte());
      const int further = SetCodeValue(t.Byte());
      const int view = SetCodeValue(t.Byte());
      if (!Good(t)) return;
      int size = 0;
      const app::ErrCode rc = model::CreDisFnc(kb_, a, g, 0, size);
      if ((rc != 0 && rc != app::kConfirmWarning) || rules != size) {
        SkipType(5, kTagFnc);
        continue;
      }
      model::CreFnc(kb_, a, g, 0, size);
      const int values = model::DomSize(kb_, a);
      auto f = kb_.LockFnc(kb_.A(a).fnc[g]);
      f->SetWeight(w);
      // Only the arguments' weights: the writers write no other.
      const int taken = std::min<int>(nargs, kb_.A(a).low_count);
      for (int i = 1; i <= taken; ++i) f->SetArgWeight(i, args[i]);
      f->SetDetermined(determined);
      f->SetChkMode(chk);
      f->SetFurther(further);
      f->SetView(view);
      Next();
      int entered = 0;
      for (int k = 0; Is(kTagRule); ++k) {
        RecReader q(rec_);
        const int e = q.Byte() != 0 ? 1 : 0;
        const int low = q.Byte();
        const int high = q.Byte();
        // A rule outside the attribute's values stays as created: derived, full interval.
        if (k < size && low >= 1 && low <= high && high <= values) {
          f->SetRule(k, store::RuleRec{static_cast<std::uint8_t>(e), static_cast<std::int16_t>(low),
                                       static_cast<std::int16_t>(high)});
          entered += e;
        }
        Next();
      }
      f->SetEntered(entered);
      f.Mod();
    }
  }

  void Options() {
    int i = 0;
    while (Is(kTagOpt)) {
      ++i;
      RecReader r(rec_);
      const TextRec text = r.Text();
      if (!Good(r)) return;
      Next();
      if (kb_.opt_count >= kb_.max_opt) {
        SkipType(6);
        continue;
      }
      const int o = kb_.opt_count + 1;
      model::AddOpt(kb_, o);
      model::SetOptText(kb_, o, text);
      Values(o);
    }
  }

  void Values(int o) {
    kb_.opt[o].grp_flag.fill(0);
    auto v = kb_.LockVal(kb_.opt[o].vec);
    while (Is(kTagOptVal)) {
      RecReader r(rec_);
      const int number = r.Word();
      const int k = r.Word();
      const int flag = r.Byte();
      const int undef = r.Byte();
      if (!Good(r)) return;
      int a = 0;
      if (k >= 1 && k <= kb_.grp_count && model::FindAtt(kb_, number, a) &&
          k <= model::SlotCount(kb_, a)) {
        const int s = model::AttSlot(kb_, a, k);
        model::ValElem e = v->Get(s);
        if (model::IsUndef(e)) {
          e.flag = 0;
          if (undef == 0) {
            // All ten, a contiguous value too: a value of 1.0 or more in the first alone
            // would read as undefined.
            e.mem.fill(0.0);
            const bool value = kb_.A(a).dom_type == model::kDomContiguous;
            while (r.Remaining() > 0) {
              const int idx = r.Byte();
              const double m = r.Real();
              if (!value && !IsMembership(m)) return Fail(kLoadRefused, "Invalid membership");
              e.mem[idx >= 1 && idx <= model::kMaxValues ? idx - 1 : 0] = m;
            }
          }
          v->Put(s, e);
          if (flag != 0) model::FlagElem(kb_, o, *v, s);
        }
      }
      Next();
    }
    FlagUnread(kb_, o, *v);
    v.Mod();
  }

  KnowledgeBase& kb_;
  app::Errors& errors_;
  store::RecFile& file_;
  RecBuf rec_;
  int type_ = kBadType;
  // The chain source each attribute read from the file, by attribute; 0 none.
  std::vector<int> chain_src_;
  int chains_ = 0;
};

}  // namespace

int LoadBase(KnowledgeBase& kb, const std::string& name) {
  app::Errors& errors = kb.errors;
  StartLoad(kb);
  store::RecFile file(errors);
  file.OpenRec(name, store::kRecRead);
  RefuseIrregular(errors);
  if (errors.IoResult() == 0) Loader(kb, file).Run();
  file.CloseRec();
  file.Abandon();
  const int rc = errors.IoResult();
  if (rc != 0) {
    errors.IoErrorReport(name);
    // The accumulator stays for the caller; the model is empty again.
    model::NewBase(kb);
  }
  kb.modified = false;
  kb.tally.ClrChg();
  return rc;
}

}  // namespace kav::files
