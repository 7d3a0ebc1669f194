// The writer of the knowledge-base file: header, settings, the trees with their domains, the
// groups with their utility functions, the options with their values, the end record.
#include "files/kb_save.h"

#include "files/kb_records.h"
#include "files/kb_walk.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/value_vectors.h"
#include "store/file_names.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;

// Writes the whole model as a sequence of tagged records, one at a time through a single shared
// buffer: starting a RecWriter discards the previous contents, so Put must come before the next
// record is begun. The order is fixed, because the loader reads in one pass and needs the trees
// before the functions and values that refer to attributes by number. Numbers and levels must
// therefore be up to date before Run. Write errors are not tested here but collected in the error
// state, which SaveBase examines after closing.
class Saver {
 public:
  Saver(KnowledgeBase& kb, store::RecFile& file) : kb_(kb), file_(file) {}

  void Run() {
    Header();
    Settings();
    model::PreorderTrees(kb_, [&](int a) { Attribute(a); });
    for (int g = 1; g <= kb_.grp_count; ++g) Group(g);
    for (int o = 1; o <= kb_.opt_count; ++o) Option(o);
    // The end record has no data; its tag alone tells the loader that the file is complete.
    RecWriter w(rec_, kTagEnd);
    Put();
  }

 private:
  void Put() { file_.WriteRec(rec_); }

  // The loader checks these sizes against its tables before it creates anything, so they must
  // describe the records that follow.
  void Header() {
    const model::TreeStatsRec st = TreeStats(kb_);
    const AttRec& root = kb_.A(model::kRoot);
    RecWriter w(rec_, kTagHeader);
    w.Chars(kProgName);
    w.Chars(kSignature);
    w.Byte(kHeaderLetter);
    w.Byte(kMajorVersion);
    w.Byte(kMinorVersion);
    w.Long(st.largest_object);
    w.Word(st.aggregates + st.basics + st.chains);
    w.Word(st.widest);
    w.Word(root.kind == model::kAggregate ? root.low_count : 0);
    w.Word(st.largest_domain);
    w.Word(kb_.grp_count);
    w.Word(kb_.opt_count);
    w.Word(kb_.slots_in_use);
    w.Word(st.aggregates);
    w.Word(st.basics);
    w.Word(st.chains);
    Put();
  }

  // The loader tests for these records one after another in this order; one out of place would
  // stay unread and end in a format error.
  void Settings() {
    const model::KbSettings& s = kb_.settings;
    {
      RecWriter w(rec_, kTagKbText);
      w.Text(kb_.text);
      Put();
    }
    {
      RecWriter w(rec_, kTagFncSettings);
      w.Byte(SetCodeByte(kb_.chk_setting));
      w.Byte(SetCodeByte(s.further));
      w.Byte(SetCodeByte(s.fnc_view));
      Put();
    }
    {
      RecWriter w(rec_, kTagEvalMethod);
      w.Byte(kb_.prop_comb);
      w.Byte(kb_.prop_norm);
      Put();
    }
    {
      RecWriter w(rec_, kTagUndefRules);
      w.Byte(s.undef_display);
      w.Byte(s.undef_report);
      Put();
    }
    {
      RecWriter w(rec_, kTagSections);
      for (int i = 1; i <= model::kReportSections; ++i) w.Byte(s.sections[i]);
      Put();
    }
    RecWriter w(rec_, kTagFormat);
    w.Word(s.width);
    w.Byte(s.align_basic);
    w.Byte(s.top_down);
    w.Word(s.fnc_columns);
    w.Word(s.tree_width);
    w.Word(s.tree_columns);
    w.Byte(s.tree_break);
    w.Byte(s.fnc_summary);
    w.Byte(s.fnc_by_att);
    w.Word(s.val_width);
    w.Word(s.val_columns);
    w.Byte(s.val_break);
    w.Word(s.list_width);
    w.Word(s.list_columns);
    w.Byte(s.list_group_mode);
    w.Byte(s.adv_by_group);
    Put();
  }

  void Attribute(int a) {
    const AttRec& r = kb_.A(a);
    {
      RecWriter w(rec_, kTagAtt);
      // The tree shape is carried by level and order alone: levels 1, 2, 2, 1 mean a tree with two
      // children, then a second tree.
      w.Word(r.level);
      w.Byte(r.kind == model::kAggregate ? kFileAggregate
                                         : (r.kind == model::kChain ? kFileChain : kFileBasic));
      // The source may come later in the file, so only its number is stored and the loader links
      // chains after all trees are read.
      w.Word(r.kind == model::kChain ? kb_.A(r.links[1]).number : 0);
      w.Text(r.text);
      Put();
    }
    if (r.dom == 0) return;
    auto d = kb_.LockDom(r.dom);
    const bool discrete = r.dom_type == model::kDomDiscrete;
    {
      RecWriter w(rec_, kTagDom);
      w.Byte(r.dom_type);
      w.Word(discrete ? d->Count() : 0);
      w.Byte(d->Order());
      Put();
    }
    if (!discrete) {
      RecWriter w(rec_, kTagConDom);
      w.Word(d->Decimals());
      w.Text(d->Unit());
      Put();
      return;
    }
    for (int v = 1; v <= d->Count(); ++v) {
      RecWriter w(rec_, kTagDomVal);
      // Classes are stored one higher, 0 as 1; the loader subtracts it again.
      w.Byte(d->Class(v) + 1);
      w.Text(d->Value(v));
      Put();
    }
  }

  void Group(int g) {
    {
      RecWriter w(rec_, kTagGroup);
      w.Text(kb_.grp[g]);
      Put();
    }
    ForEachFnc(kb_, g, [&](int a) { Function(a, g); });
  }

  void Function(int a, int g) {
    const AttRec& r = kb_.A(a);
    auto f = kb_.LockFnc(r.fnc[g]);
    kb_.IntErr(f->Repr() == 0, "SaveFnc: Represent.");
    {
      RecWriter w(rec_, kTagFnc);
      w.Word(r.number);
      w.Byte(1);
      w.Byte(f->Repr() + 1);
      w.Real(f->Weight());
      // No count is stored: the loader takes weights for as long as a full real remains in the
      // record, so they must come last.
      for (int i = 1; i <= r.low_count; ++i) w.Real(f->ArgWeight(i));
      Put();
    }
    {
      RecWriter w(rec_, kTagRules);
      // The loader skips the function when this count differs from the size it computes from the
      // rebuilt domains.
      w.Word(f->RuleCount());
      w.Real(f->Determined());
      w.Byte(SetCodeByte(f->ChkMode()));
      w.Byte(SetCodeByte(f->Further()));
      w.Byte(SetCodeByte(f->View()));
      Put();
    }
    // A rule carries no index; its place in the sequence is its number, so every rule is written,
    // entered or not.
    for (int k = 0; k < f->RuleCount(); ++k) {
      const store::RuleRec rule = f->Rule(k);
      RecWriter w(rec_, kTagRule);
      w.Byte(rule.entered);
      w.Byte(rule.low);
      w.Byte(rule.high);
      Put();
    }
  }

  void Option(int o) {
    {
      RecWriter w(rec_, kTagOpt);
      w.Text(kb_.opt[o].text);
      Put();
    }
    ForEachElem(kb_, o, [&](int a, int k, const model::ValElem& e) {
      const AttRec& r = kb_.A(a);
      const int n = model::DomSize(kb_, a);
      const bool undef = model::IsUndef(e);
      RecWriter w(rec_, kTagOptVal);
      w.Word(r.number);
      w.Word(k);
      w.Byte(e.flag);
      w.Byte(undef ? 1 : 0);
      // A contiguous value uses index 0, which the loader puts into the first element.
      if (!undef && r.dom_type == model::kDomContiguous) {
        w.Byte(0);
        w.Real(e.mem[0]);
      } else if (!undef) {
        for (int i = 1; i <= n; ++i) {
          // Zero memberships are left out, as the loader clears the element first: 0, 0.4, 1.0
          // becomes the pairs 2, 0.4 and 3, 1.0.
          if (e.mem[i - 1] > 0) {
            w.Byte(i);
            w.Real(e.mem[i - 1]);
          }
        }
      }
      Put();
    });
  }

  KnowledgeBase& kb_;
  store::RecFile& file_;
  RecBuf rec_;
};

}  // namespace

int SaveBase(KnowledgeBase& kb, const std::string& name) {
  app::Errors& errors = kb.errors;
  errors.ClearIoResult();
  // The loader numbers attributes by their order in the file, so the numbers used by chains,
  // functions and values must match that order.
  model::NumAtts(kb);
  model::SetLevels(kb);
  store::RecFile file(errors);
  file.OpenRec(name, store::kRecWrite);
  // Only a file this call created may be deleted after a failure, and never a device.
  const bool created = file.IsOpen() && file.IsRegular();
  if (errors.IoResult() == 0) Saver(kb, file).Run();
  file.CloseRec();
  // Tested after the close, so that an error recorded while closing also counts as a failed save;
  // the model then stays marked as modified.
  if (errors.IoResult() != 0) {
    file.Abandon();
    if (created) store::DelFile(name);
    return errors.IoResult();
  }
  kb.modified = false;
  return 0;
}

}  // namespace kav::files
