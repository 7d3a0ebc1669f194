// The writer of the ASCII interchange file: the header line, the identification, the
// attributes with their domains in preorder, the groups with their functions, the options
// with one value section per attribute and slot, and the report settings.
#include "files/ascii_save.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "files/ascii_lexer.h"
#include "files/kb_walk.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/value_vectors.h"
#include "platform/files.h"
#include "store/file_names.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;

// SetLetter indexes this by a set code 0..6, so the order is part of the file format: code 0 is
// '-', 3 is 'E', 6 is 'T'.
constexpr std::string_view kSetCodeLetters = "-*+EOCT";
constexpr std::string_view kMethodLetters = "-FP";
// The report sections 1..14 by their letters.
constexpr std::string_view kSectionLetters = "IKACDFEdgfoveX";
// Upper bounds per call of Params, which may still break a batch earlier to keep the line length.
constexpr int kRulesPerLine = 12;
constexpr int kValuesPerLine = 6;

// A code outside 0..6 is written as '-', the same letter as code 0.
char SetLetter(int code) {
  return code >= 0 && code <= 6 ? kSetCodeLetters[code] : '-';
}
// The case of the letter carries the setting: Flag('d', 1) gives 'D' and Flag('d', 0) gives 'd'.
char Flag(char lower, int on) {
  return on ? static_cast<char>(lower - 'a' + 'A') : lower;
}
std::string Int(int v) {
  return std::to_string(v);
}

// The value a real has once written and read back: what decides whether it is written.
double AsWritten(double v) {
  // 0.0000004 is written as 0.000000 and comes back as 0, so callers drop it like a true zero;
  // 0.9999997 comes back as 1.
  return std::strtod(AscReal(v).c_str(), nullptr);
}

// What a text of object holds that the file cannot carry (CR or LF would end its line,
// character 26 the file), as "LF in the name of attribute "Price""; "" when nothing.
std::string TextFault(const store::TextRec& t, std::string_view object) {
  // The name is searched before the description and the first offending character wins, so the
  // message names one place only.
  const std::string name = t.Name(), desc = t.Desc();
  for (const auto& [text, part] : {std::pair{&name, "name"}, std::pair{&desc, "description"}}) {
    for (const char c : *text) {
      const char* what = c == '\r'     ? "CR"
                         : c == '\n'   ? "LF"
                         : c == '\x1a' ? "character 26"
                                       : nullptr;
      if (what != nullptr)
        return std::string(what) + " in the " + part + " of " + std::string(object);
    }
  }
  return "";
}

// The quoted name may be the very text that holds the refused character, so it goes through
// Visible before it enters the message.
std::string Quoted(const store::TextRec& t) { return "\"" + app::Visible(t.Name()) + "\""; }

// The first text of the model that the file cannot carry, in the order the file has them.
std::string ModelTextFault(KnowledgeBase& kb) {
  std::string fault = TextFault(kb.text, "the knowledge base");
  model::PreorderTrees(kb, [&](int a) {
    const AttRec& r = kb.A(a);
    // Once a fault is found the remaining visits do nothing, so the first one in file order is
    // kept.
    if (!fault.empty()) return;
    const std::string att = "attribute " + Quoted(r.text);
    fault = TextFault(r.text, att);
    if (!fault.empty() || r.dom == 0) return;
    auto d = kb.LockDom(r.dom);
    // Units and values are the only texts a domain brings to the file; one of any other type is
    // written without text and needs no check.
    if (r.dom_type == model::kDomContiguous) {
      fault = TextFault(d->Unit(), "the unit of " + att);
    } else if (r.dom_type == model::kDomDiscrete) {
      for (int v = 1; v <= d->Count() && fault.empty(); ++v)
        fault = TextFault(d->Value(v), "value " + Quoted(d->Value(v)) + " of " + att);
    }
  });
  for (int g = 1; g <= kb.grp_count && fault.empty(); ++g)
    fault = TextFault(kb.grp[g], "group " + Quoted(kb.grp[g]));
  for (int o = 1; o <= kb.opt_count && fault.empty(); ++o)
    fault = TextFault(kb.opt[o].text, "option " + Quoted(kb.opt[o].text));
  return fault;
}

// Each member function writes one kind of section; a section opens with a line that starts with a
// blank and a keyword, and its details follow on lines that start with a letter or '='. Write
// results are not looked at here: SaveAsc takes the outcome from Close.
class AscWriter {
 public:
  AscWriter(KnowledgeBase& kb, platform::TextWriter& out) : kb_(kb), out_(out) {}

  // Needs the numbers and levels that SaveAsc refreshes first. Attributes come before groups and
  // options because functions and values refer to them by number.
  void Run() {
    Line(" KAV I" + Int(1) + "." + Int(5));
    Identification();
    model::PreorderTrees(kb_, [&](int a) { Attribute(a); });
    for (int g = 1; g <= kb_.grp_count; ++g) Group(g);
    for (int o = 1; o <= kb_.opt_count; ++o) Option(o);
    Report();
  }

 private:
  void Line(std::string_view s) { out_.WriteLine(s); }

  // Parameters joined by blanks, continued on a new line where one would pass 127 characters.
  void Params(const std::vector<std::string>& params) {
    std::string line;
    for (const std::string& p : params) {
      // The 1 is the joining blank: with 120 characters on the line, a parameter of 6 still fits
      // 127, one of 7 starts a new line. A parameter is never split, and an empty list writes no
      // line at all.
      if (!line.empty() && line.size() + 1 + p.size() > kAscLineMax) {
        Line(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += p;
    }
    if (!line.empty()) Line(line);
  }

  void Identification() {
    const model::TreeStatsRec st = TreeStats(kb_);
    const AttRec& root = kb_.A(model::kRoot);
    const model::KbSettings& s = kb_.settings;
    Line(" KKB " + kb_.text.Name());
    Line("D" + kb_.text.Desc());
    // The root is not counted as an attribute: T is the number of its direct children, or 0 when
    // it is not an aggregate.
    std::vector<std::string> counts{"T" + Int(root.kind == model::kAggregate ? root.low_count : 0),
                                    "t" + Int(st.widest),
                                    "A" + Int(st.aggregates + st.basics + st.chains)};
    // The counts of the three kinds are left out when zero; the other counts are written even
    // then.
    if (st.aggregates > 0) counts.push_back("a" + Int(st.aggregates));
    if (st.basics > 0) counts.push_back("b" + Int(st.basics));
    if (st.chains > 0) counts.push_back("c" + Int(st.chains));
    counts.push_back("v" + Int(st.largest_domain));
    counts.push_back("G" + Int(kb_.grp_count));
    counts.push_back("O" + Int(kb_.opt_count));
    counts.push_back("o" + Int(kb_.slots_in_use));
    Params(counts);
    auto method = [](int m) { return m >= 0 && m <= 2 ? kMethodLetters[m] : '-'; };
    // Combination method 1 with normalisation method 0 gives "PF-"; undefined display on and
    // report off gives "UDu".
    Params({std::string("P") + method(kb_.prop_comb) + method(kb_.prop_norm),
            std::string("U") + Flag('d', s.undef_display) + Flag('u', s.undef_report),
            std::string("MC") + SetLetter(kb_.chk_setting),
            std::string("ME") + SetLetter(s.further), std::string("MD") + SetLetter(s.fnc_view)});
    Line("=" + AscReal(st.largest_object));
  }

  void Attribute(int a) {
    const AttRec& r = kb_.A(a);
    Line(" ATT " + r.text.Name());
    Line("D" + r.text.Desc());
    // In preorder the level alone fixes each attribute's parent, so no parent is written. The
    // number is what chains, functions and values use to name the attribute.
    Params({"L" + Int(r.level), "I" + Int(r.number)});
    // For a chain, links[1] is the source attribute. It is written by number since the source may
    // come later in the file.
    if (r.kind == model::kChain) Line("C" + Int(kb_.A(r.links[1]).number));
    if (r.dom == 0) return;
    auto d = kb_.LockDom(r.dom);
    static constexpr std::string_view kOrders = "~+-";
    // Orders 0, 1 and 2 give '~', '+' and '-'; anything else falls back to '~'.
    const char order = d->Order() >= 0 && d->Order() <= 2 ? kOrders[d->Order()] : '~';
    if (r.dom_type == model::kDomContiguous) {
      const store::TextRec unit = d->Unit();
      // A unit "km" with two decimals and order 0 gives " DOM C~ d2Nkm"; the name comes last, as
      // it runs to the end of the line.
      Line(std::string(" DOM C") + order + " d" + Int(d->Decimals()) + "N" + unit.Name());
      if (unit.desc_len > 0) Line("D" + unit.Desc());
      return;
    }
    if (r.dom_type != model::kDomDiscrete) {
      Line(std::string(" DOM ?") + order);
      return;
    }
    Line(std::string(" DOM D") + order);
    static constexpr std::string_view kClasses = "BNG";
    for (int v = 1; v <= d->Count(); ++v) {
      const store::TextRec t = d->Value(v);
      const int c = d->Class(v);
      // Classes 0, 1 and 2 give B, N and G, and any other class N. Values carry no index, so their
      // line order is their numbering.
      Line(std::string(1, c >= 0 && c <= 2 ? kClasses[c] : 'N') + t.Name());
      if (t.desc_len > 0) Line("D" + t.Desc());
    }
  }

  void Group(int g) {
    Line(" GRP " + kb_.grp[g].Name());
    Line("D" + kb_.grp[g].Desc());
    ForEachFnc(kb_, g, [&](int a) { Function(a, g); });
  }

  void Function(int a, int g) {
    const AttRec& r = kb_.A(a);
    auto f = kb_.LockFnc(r.fnc[g]);
    // The lines below hold a plain rule list, which goes with representation 0.
    kb_.IntErr(f->Repr() == 0, "SaveFnc: Represent.");
    Line(" FNC DI I" + Int(r.number));
    std::vector<std::string> weights;
    // Tested as written, so no weight appears as 0.000000. Argument weights carry their index,
    // which lets zeros be skipped: 0.3, 0, 0.7 gives "w1=0.300000 w3=0.700000".
    if (AsWritten(f->Weight()) > 0) weights.push_back("W" + AscReal(f->Weight()));
    for (int i = 1; i <= r.low_count; ++i) {
      const double w = f->ArgWeight(i);
      if (AsWritten(w) > 0) weights.push_back("w" + Int(i) + "=" + AscReal(w));
    }
    Params(weights);
    Params({"S" + Int(f->RuleCount()), "d" + AscReal(f->Determined()),
            std::string("MC") + SetLetter(f->ChkMode()),
            std::string("ME") + SetLetter(f->Further()), std::string("MD") + SetLetter(f->View())});
    std::vector<std::string> rules;
    for (int k = 0; k < f->RuleCount(); ++k) {
      const store::RuleRec q = f->Rule(k);
      // Upper case marks an entered rule, lower case a derived one: "R2:4" is entered with
      // interval 2..4, "r3" derived with the single value 3. Rules have no index, so none may be
      // skipped or reordered.
      std::string p = (q.entered ? "R" : "r") + Int(q.low);
      if (q.high != q.low) p += ":" + Int(q.high);
      rules.push_back(std::move(p));
      if (static_cast<int>(rules.size()) == kRulesPerLine) {
        Params(rules);
        rules.clear();
      }
    }
    // Writes the remainder; with a rule count that is a multiple of 12 the list is empty and no
    // line results.
    Params(rules);
  }

  void Option(int o) {
    Line(" OPT " + kb_.opt[o].text.Name());
    Line("D" + kb_.opt[o].text.Desc());
    ForEachElem(kb_, o, [&](int a, int k, const model::ValElem& e) {
      const AttRec& r = kb_.A(a);
      const int n = model::DomSize(kb_, a);
      const bool undef = model::IsUndef(e);
      std::string head = " VAL";
      if (e.flag != 0) head += " E";
      if (undef) head += " *";
      Line(head + " G" + Int(k) + " I" + Int(r.number));
      // The '*' in the heading already says the element is undefined, so no value line follows.
      if (undef) return;
      if (r.dom_type == model::kDomContiguous) {
        // A contiguous value sits in the first element of mem and is written even when zero or
        // negative.
        Line("V" + AscReal(e.mem[0]));
        return;
      }
      std::vector<std::string> vals;
      for (int i = 1; i <= n; ++i) {
        const double m = AsWritten(e.mem[i - 1]);
        if (m <= 0) continue;
        // A bare "V" means full membership: 1, 0, 0.25 gives "V1 V3=0.250000". The comparison uses
        // the value as read back, so 0.9999997 is written bare too.
        vals.push_back("V" + Int(i) + (m < 1.0 ? "=" + AscReal(e.mem[i - 1]) : ""));
        if (static_cast<int>(vals.size()) == kValuesPerLine) {
          Params(vals);
          vals.clear();
        }
      }
      Params(vals);
    });
  }

  void Report() {
    const model::KbSettings& s = kb_.settings;
    std::string sections;
    for (int i = 1; i <= model::kReportSections; ++i) {
      // Only sections switched on add their letter; with none on and width 80 the line is " RPT R
      // W80".
      if (s.sections[i]) sections += kSectionLetters[i - 1];
    }
    Line(" RPT R" + sections + " W" + Int(s.width));
    // Flags and numbers are packed into one parameter per topic: tree break off, width 80 and 3
    // columns give "Ebw80c3".
    Params({std::string("T") + Flag('a', s.align_basic) + Flag('t', s.top_down),
            "Fc" + Int(s.fnc_columns),
            std::string("E") + Flag('b', s.tree_break) + "w" + Int(s.tree_width) + "c" +
                Int(s.tree_columns),
            std::string("f") + Flag('s', s.fnc_summary) + Flag('a', s.fnc_by_att),
            std::string("e") + Flag('g', s.list_group_mode) + "w" + Int(s.list_width) + "c" +
                Int(s.list_columns),
            std::string("v") + Flag('b', s.val_break) + "w" + Int(s.val_width) + "c" +
                Int(s.val_columns),
            std::string("X") + Flag('g', s.adv_by_group)});
  }

  KnowledgeBase& kb_;
  platform::TextWriter& out_;
};

}  // namespace

std::string AscReal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  // A value that rounds to zero is written without its sign.
  if (buf[0] == '-' && std::strtod(buf, nullptr) == 0.0) return std::string(buf + 1);
  return buf;
}

int SaveAsc(KnowledgeBase& kb, const std::string& name) {
  app::Errors& errors = kb.errors;
  errors.ClearIoResult();
  // Numbers and levels are brought up to date before writing, since the file expresses the tree
  // and all references through them.
  model::NumAtts(kb);
  model::SetLevels(kb);
  // Such a text would come back cut short, or end the file: nothing is written.
  if (const std::string fault = ModelTextFault(kb); !fault.empty()) {
    // This return comes before Create, so an existing file of that name keeps its contents.
    errors.SetReason(fault, fault.size());
    errors.SetIoResult(app::kTextRefused);
    return errors.IoResult();
  }
  platform::TextWriter out;
  const int rc = out.Create(name);
  if (rc != 0) {
    errors.SetIoResult(rc);
    return errors.IoResult();
  }
  AscWriter(kb, out).Run();
  // A device or pipe written to by name is never erased.
  const bool regular = out.IsRegular();
  // Close comes before DelFile, as an open file cannot be deleted on every platform, and its code
  // is the only sign here of a failed write.
  const int close = out.Close();
  if (close != 0) {
    errors.SetIoResult(close);
    if (regular) store::DelFile(name);
  }
  return errors.IoResult();
}

}  // namespace kav::files
