// The reader of the ASCII interchange file. It reads the sections in the order the writer
// puts them, builds the trees, domains, chains, groups and options through the model's
// operations, fills function tables and option elements directly, and stops at the first
// error with the data input error report: the line, the section and a caret under the last
// character read.
//
// Once the accumulator is set nothing more is read: every loop asks Ok() first.
#include "files/ascii_load.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "files/ascii_lexer.h"
#include "files/kb_build.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"

namespace kav::files {

namespace {

using model::AttRec;
using model::KnowledgeBase;
using store::TextRec;

// Set once DataError has made its own report, so LoadAsc makes no second one for it.
constexpr int kDataError = -1;
// For a section missing, unknown or out of order. It carries no line or caret and is reported by
// LoadAsc through IoErrorReport.
constexpr int kFormatError = -2;

// Kinds of the data input error report.
constexpr int kUnknownParam = 0;
constexpr int kInvalidValue = 1;
constexpr int kNoAttribute = 2;
constexpr int kNoFunction = 3;
constexpr int kNoGroup = 4;
constexpr int kNoOption = 5;

// A letter's place in this string, counted from 1, is its index in KbSettings::sections, so the
// order must not change.
constexpr std::string_view kSectionLetters = "IKACDFEdgfoveX";
// Tells a parameter that was not given from a number read, since Integer() never gives a negative
// one.
constexpr int kNoValue = -1;

// One load of one file. Each section method begins with Enter and takes letters from P() until it
// gives -1; by then the next section line is the current one, so the caller's Is() can decide what
// follows. Subordinate sections (DOM, FNC, VAL) are read by the method of the section they belong
// to.
class AscLoader {
 public:
  // The reader must be open already, and the name must outlive the loader, which keeps only a
  // reference to it. The chain table has a place for each attribute number up to max_att, 0
  // included.
  AscLoader(KnowledgeBase& kb, platform::TextReader& in, const std::string& name)
      : kb_(kb),
        errors_(kb.errors),
        in_(in),
        lex_(in),
        name_(name),
        chain_src_(kb.max_att + 1, 0) {}

  void Run() {
    // An empty file fails at Fetch, any other kind of file at the tag.
    if (!lex_.Fetch() || !lex_.AtSection() || lex_.Tag() != "KAV") {
      ReadOrFail(kFormatError);
      return;
    }
    Header();
    if (Is("KKB")) Identification();
    while (Is("ATT")) Attribute();
    // Resolved only after the last ATT section, because a chain may name an attribute that comes
    // later in the file.
    if (Ok() && chains_ > 0) ResolveChains(kb_, chain_src_);
    while (Is("GRP")) Group();
    while (Is("OPT")) Option();
    if (Is("RPT")) Report();
    // A section that is unknown or out of place ends each loop above and arrives here: an ATT
    // after a GRP, for instance, gives kFormatError.
    if (Ok() && !Is("END")) ReadOrFail(kFormatError);
    // A read error looks like the end of the file to the lexer, so reaching "END" alone does not
    // prove the file was read whole.
    if (Ok() && in_.Error() != 0) errors_.SetIoResult(in_.Error());
  }

 private:
  bool Ok() const { return errors_.IoResult() == 0; }
  bool Is(std::string_view tag) const { return Ok() && lex_.AtSection() && lex_.Tag() == tag; }
  // The next parameter of the current section; -1 at its end or after an error.
  int P() { return Ok() ? lex_.NextParam() : -1; }

  // A read error that cut the file short is what gets reported, not what it led to.
  void ReadOrFail(int code) { errors_.SetIoResult(in_.Error() != 0 ? in_.Error() : code); }

  // Keeps the first error only. The excerpt and column come from the lexer's present position, so
  // call it before reading further.
  void DataError(int kind) {
    if (!Ok()) return;
    if (in_.Error() != 0) {
      errors_.SetIoResult(in_.Error());
      return;
    }
    errors_.SetReason(sect_);
    errors_.DataInputError(kind, name_, lex_.LineNo(), lex_.Excerpt(), lex_.Column());
    errors_.SetIoResult(kDataError);
  }
  // A bad character where a value was due: read, so that the caret stands under it.
  void InvalidHere() {
    // At the end of the line there is nothing to take, and the caret stays under the last
    // character read.
    if (lex_.Peek() >= 0) lex_.Take();
    DataError(kInvalidValue);
  }
  // Ends the load with a reason but without line and caret; LoadAsc passes the code on to
  // IoErrorReport.
  void Refuse(std::string_view reason) {
    errors_.SetReason(reason);
    errors_.SetIoResult(kLoadRefused);
  }

  // Must run while the section line is still current, before the first P(). It notes the tag for
  // the error report and puts the reading position at the section's text.
  void Enter(std::string_view tag) {
    sect_ = std::string(tag);
    lex_.EnterSection();
  }

  void Header() {
    Enter("KAV");
    // The letter itself is not looked at; whatever follows it must be a version. "1.4" passes and
    // "2.0" is refused. "40000.1" is refused too: the digit that passes the limit stays unread, so
    // no "." comes next.
    for (int c = P(); c >= 0; c = P()) {
      const int major = lex_.Integer();
      if (!lex_.Accept('.') || major > 1) return Refuse("Invalid version");
      lex_.Integer();  // minor version
    }
  }

  // Gathers everything in locals that start from the model's present settings, so a parameter left
  // out keeps its value. The model takes them over only after the whole section was read and
  // CheckSizes had no objection.
  void Identification() {
    Enter("KKB");
    TextRec text = TextRec::Make(lex_.Rest(TextRec::kNameLen));
    std::string desc;
    KbSizes sz;
    std::uint8_t comb = kb_.prop_comb, norm = kb_.prop_norm;
    std::uint8_t chk = kb_.chk_setting;
    model::KbSettings s = kb_.settings;
    for (int c = P(); c >= 0; c = P()) {
      switch (c) {
        case 'D':
          desc = lex_.Rest(TextRec::kDescLen);
          break;
        case 'T':
          sz.trees = lex_.Integer();
          break;
        case 't':
          sz.widest = lex_.Integer();
          break;
        case 'A':
          // Read only to move past the digits; the number is not used.
          lex_.Integer();
          break;
        case 'a':
          sz.aggregates = lex_.Integer();
          break;
        case 'b':
          sz.basics = lex_.Integer();
          break;
        case 'c':
          sz.chains = lex_.Integer();
          break;
        case 'v':
          sz.largest_dom = lex_.Integer();
          break;
        case 'G':
          sz.groups = lex_.Integer();
          break;
        case 'O':
          sz.options = lex_.Integer();
          break;
        case 'o':
          lex_.Integer();
          break;
        case 'P': {
          // The position of the letter is the stored code: "-" 0, "F" 1, "P" 2. Two letters are
          // due, the first for prop_comb and the second for prop_norm, so "PF-" sets them to 1 and
          // 0.
          static constexpr std::string_view kMethods = "-FP";
          for (std::uint8_t* m : {&comb, &norm}) {
            const int l = lex_.Peek();
            const std::size_t i =
                l < 0 ? std::string_view::npos : kMethods.find(static_cast<char>(l));
            if (i == std::string_view::npos) return InvalidHere();
            lex_.Take();
            *m = static_cast<std::uint8_t>(i);
          }
          break;
        }
        case 'U': {
          // Both flags are read before either is stored: "UDu" gives undef_display 1 and
          // undef_report 0.
          const int d = lex_.CaseFlag('d');
          if (d < 0) return InvalidHere();
          const int u = lex_.CaseFlag('u');
          if (u < 0) return InvalidHere();
          s.undef_display = static_cast<std::uint8_t>(d);
          s.undef_report = static_cast<std::uint8_t>(u);
          break;
        }
        case 'M': {
          std::uint8_t* target = Setting(lex_.Peek(), {&chk, &s.further, &s.fnc_view});
          // The letter is still unread here because InvalidHere takes it itself; taking it earlier
          // would move the caret one character too far.
          if (target == nullptr) return InvalidHere();
          lex_.Take();
          const int code = lex_.SetCodeLetter();
          if (code < 0) return InvalidHere();
          *target = static_cast<std::uint8_t>(code);
          break;
        }
        case '=':
          sz.largest = lex_.Real();
          break;
        default:
          return DataError(kUnknownParam);
      }
    }
    if (!Ok()) return;
    // An empty answer means the sizes are accepted, any other text is the reason shown.
    const std::string_view refused = CheckSizes(kb_, sz);
    if (!refused.empty()) return Refuse(refused);
    kb_.text = TextRec::Make(text.Name(), desc);
    kb_.prop_comb = comb;
    kb_.prop_norm = norm;
    kb_.chk_setting = chk;
    kb_.settings = s;
  }

  // The setting an "M" parameter names by its letter C, E or D; null for any other.
  static std::uint8_t* Setting(int letter, std::initializer_list<std::uint8_t*> ced) {
    // The list lives only for the call, but the pointer returned is one of its entries and points
    // at the caller's own variable.
    const std::size_t i = letter == 'C' ? 0 : letter == 'E' ? 1 : letter == 'D' ? 2 : 3;
    return i < 3 ? ced.begin()[i] : nullptr;
  }

  // Attributes come parent first, each with its level. cur_ and depth_ carry the place in the tree
  // from one ATT section to the next and have to change together.
  void Attribute() {
    Enter("ATT");
    const std::string name = lex_.Rest(TextRec::kNameLen);
    std::string desc;
    int level = kNoValue, number = kNoValue, chain = 0;
    for (int c = P(); c >= 0; c = P()) {
      switch (c) {
        case 'D':
          desc = lex_.Rest(TextRec::kDescLen);
          break;
        case 'L':
          level = lex_.Integer();
          break;
        case 'I':
          number = lex_.Integer();
          break;
        case 'C':
          chain = lex_.Integer();
          break;
        default:
          return DataError(kUnknownParam);
      }
    }
    if (!Ok()) return;
    ++att_sections_;
    // Without an "I" the attribute's number is its place among the ATT sections: the third one
    // gets 3.
    if (number == kNoValue) number = att_sections_;
    // An attribute can go at most one level below the one before it. A missing "L" is still -1 and
    // is refused here as well.
    if (level < 1 || level > depth_) return DataError(kInvalidValue);
    // Climbs until cur_ is the parent wanted. After an attribute of level 3, depth_ is 4; for a
    // new level 2 it climbs twice, to the attribute of level 1.
    while (level < depth_) {
      cur_ = kb_.A(cur_).parent;
      --depth_;
    }
    // One past the last child, so siblings keep the order of the file.
    const int k = kb_.A(cur_).low_count + 1;
    if (model::CanInsAtt(kb_, cur_, k) != 0) return DataError(kNoAttribute);
    cur_ = model::InsAtt(kb_, cur_, k);
    ++depth_;
    AttRec& a = kb_.A(cur_);
    a.text = TextRec::Make(name, desc);
    a.number = static_cast<std::int16_t>(number);
    // The source is kept as the file's number for now; ResolveChains turns the numbers into links
    // later.
    if (chain > 0) {
      chain_src_[cur_] = chain;
      ++chains_;
    }
    if (Is("DOM")) Domain(cur_);
  }

  // The section's text begins with two letters, type and order, whose positions in the strings
  // below are the enum values. The order letter must be there for every type, though only a
  // discrete domain uses it.
  void Domain(int a) {
    Enter("DOM");
    static constexpr std::string_view kTypes = "?DC";   // by DomType
    static constexpr std::string_view kOrders = "~+-";  // by DomOrder
    const int t = lex_.Peek();
    const std::size_t type = t < 0 ? std::string_view::npos : kTypes.find(static_cast<char>(t));
    if (type == std::string_view::npos) return InvalidHere();
    lex_.Take();
    const int o = lex_.Peek();
    const std::size_t order = o < 0 ? std::string_view::npos : kOrders.find(static_cast<char>(o));
    if (order == std::string_view::npos) return InvalidHere();
    lex_.Take();
    if (type == model::kDomDiscrete) return Discrete(a, static_cast<int>(order));
    if (type == model::kDomContiguous) return Contiguous(a);
    // An undefined domain: no domain, and no parameters of its own.
    if (P() >= 0) DataError(kUnknownParam);
  }

  // The domain is made first and its values are appended as they are read, so an error midway
  // leaves the values up to that point.
  void Discrete(int a, int order) {
    model::MakeDom(kb_, a, model::kDomDiscrete);
    model::SetDomOrd(kb_, a, order);
    int count = 0;
    std::string last;
    for (int c = P(); c >= 0; c = P()) {
      if (c == 'B' || c == 'N' || c == 'G') {
        if (count == model::kMaxValues) return DataError(kUnknownParam);
        // The name is remembered because a "D" after it replaces the whole text record, name
        // included.
        last = lex_.Rest(TextRec::kNameLen);
        ++count;
        model::AddDomVal(kb_, a, count, TextRec::Make(last), false);
        model::PutDomCls(kb_, a, count,
                         c == 'B'   ? model::kClsBad
                         : c == 'G' ? model::kClsGood
                                    : model::kClsNone);
      } else if (c == 'D' && count > 0) {
        // Belongs to the value read last; a "D" before the first value is refused as an unknown
        // parameter.
        model::SetDomVal(kb_, a, count, TextRec::Make(last, lex_.Rest(TextRec::kDescLen)));
      } else {
        return DataError(kUnknownParam);
      }
    }
  }

  void Contiguous(int a) {
    model::MakeDom(kb_, a, model::kDomContiguous);
    // Stays at two when the section has no "d".
    int decimals = 2;
    std::string unit, desc;
    for (int c = P(); c >= 0; c = P()) {
      switch (c) {
        case 'd':
          decimals = lex_.Integer();
          break;
        case 'N':
          unit = lex_.Rest(TextRec::kNameLen);
          break;
        case 'D':
          desc = lex_.Rest(TextRec::kDescLen);
          break;
        default:
          return DataError(kUnknownParam);
      }
    }
    // Stored in one go at the end, since "d", "N" and "D" may come in any order.
    if (Ok()) model::SetConDom(kb_, a, TextRec::Make(unit, desc), decimals);
  }

  void Group() {
    Enter("GRP");
    const std::string name = lex_.Rest(TextRec::kNameLen);
    std::string desc;
    for (int c = P(); c >= 0; c = P()) {
      if (c != 'D') return DataError(kUnknownParam);
      desc = lex_.Rest(TextRec::kDescLen);
    }
    if (!Ok()) return;
    // The count is tested first, so CanAddGrp is not asked once the maximum is reached.
    if (kb_.grp_count >= model::kMaxGroups || model::CanAddGrp(kb_) != 0) {
      return DataError(kNoGroup);
    }
    model::AddGrp(kb_, TextRec::Make(name, desc));
    // The new group is the last one, and the FNC sections that follow belong to it.
    const int g = kb_.grp_count;
    while (Is("FNC")) Function(g);
  }

  // Reads one function in two phases. While h is 0 only an "I" is accepted, which finds the
  // attribute and creates the function; after that the other parameters fill it in, and a second
  // "I" is an error.
  void Function(int g) {
    Enter("FNC");
    if (lex_.Peek() != 'D') {
      if (lex_.Peek() >= 0) lex_.Take();
      return DataError(kUnknownParam);
    }
    lex_.Take();
    if (lex_.Peek() != 'I') return InvalidHere();
    lex_.Take();
    int a = 0, size = 0, values = 0, rules = 0, entered = 0;
    store::ObjHandle h = 0;
    for (int c = P(); c >= 0; c = P()) {
      if (h == 0) {
        if (c != 'I') return DataError(kUnknownParam);
        if (!model::FindAtt(kb_, lex_.Integer(), a)) return DataError(kInvalidValue);
        // The root, a basic attribute or one that already has a function in this group gets an
        // error without asking CreDisFnc. A code that merely wants confirmation does not stop the
        // load.
        const app::ErrCode rc =
            a == model::kRoot || kb_.A(a).fnc[g] != 0 || kb_.A(a).kind != model::kAggregate
                ? app::ErrCode{1}
                : model::CreDisFnc(kb_, a, g, 0, size);
        if (rc != 0 && rc != app::kConfirmWarning) return DataError(kNoFunction);
        model::CreFnc(kb_, a, g, 0, size);
        h = kb_.A(a).fnc[g];
        values = model::DomSize(kb_, a);
        continue;
      }
      auto f = kb_.LockFnc(h);
      switch (c) {
        case 'W': {
          const double w = lex_.Real();
          if (!IsWeight(w)) return DataError(kInvalidValue);
          f->SetWeight(w);
          break;
        }
        case 'w': {
          // The form is "w2=35.5": argument 2, counted from 1, gets weight 35.5.
          const int i = lex_.Integer();
          if (i < 1 || i > kb_.A(a).low_count) return DataError(kInvalidValue);
          if (!lex_.Accept('=')) return InvalidHere();
          const double w = lex_.Real();
          if (!IsWeight(w)) return DataError(kInvalidValue);
          f->SetArgWeight(i, w);
          break;
        }
        case 'S':
          // Changes nothing: it checks that the table size in the file agrees with the one that
          // follows from the domains already read.
          if (lex_.Integer() != size) return DataError(kInvalidValue);
          break;
        case 'd':
          f->SetDetermined(lex_.Real());
          break;
        case 'M': {
          const int which = lex_.Peek();
          if (which != 'C' && which != 'E' && which != 'D') return InvalidHere();
          lex_.Take();
          const int code = lex_.SetCodeLetter();
          if (code < 0) return InvalidHere();
          if (which == 'C') f->SetChkMode(code);
          if (which == 'E') f->SetFurther(code);
          if (which == 'D') f->SetView(code);
          break;
        }
        case 'R':
        case 'r': {
          // Rules have no number in the file; each takes the next place in the table, counted from
          // 0. More than the table holds is an error, fewer is not.
          if (rules >= size) return DataError(kUnknownParam);
          const int low = lex_.Integer();
          // "R2:4" gives the interval 2 to 4 and "r3" the interval 3 to 3. A number too large
          // reads as 0 and so fails the test on low or on the order of the two.
          const int high = lex_.Accept(':') ? lex_.Integer() : low;
          if (low < 1 || low > high || high > values) return DataError(kInvalidValue);
          const int e = c == 'R' ? 1 : 0;
          f->SetRule(rules++,
                     store::RuleRec{static_cast<std::uint8_t>(e), static_cast<std::int16_t>(low),
                                    static_cast<std::int16_t>(high)});
          // Counts the "R" rules only: after R, r, R it is 2.
          entered += e;
          break;
        }
        default:
          return DataError(kUnknownParam);
      }
      // Written after each parameter, so the function's count agrees with the rules stored so far.
      f->SetEntered(entered);
      f.Mod();
    }
    // Catches a section that ends before any "I", which would otherwise pass as read without a
    // function.
    if (Ok() && h == 0) DataError(kUnknownParam);
  }

  void Option() {
    Enter("OPT");
    const std::string name = lex_.Rest(TextRec::kNameLen);
    std::string desc;
    for (int c = P(); c >= 0; c = P()) {
      if (c != 'D') return DataError(kUnknownParam);
      desc = lex_.Rest(TextRec::kDescLen);
    }
    if (!Ok()) return;
    if (kb_.opt_count >= kb_.max_opt) return DataError(kNoOption);
    const int o = kb_.opt_count + 1;
    model::AddOpt(kb_, o);
    model::SetOptText(kb_, o, TextRec::Make(name, desc));
    // Done before the values are read; flags set from here on come from the VAL sections and
    // FlagUnread.
    kb_.opt[o].grp_flag.fill(0);
    while (Is("VAL")) Value(o);
    // After an error too, so that the model stays sound as far as it was built.
    auto v = kb_.LockVal(kb_.opt[o].vec);
    // Value locks the same vector for itself, so this lock is taken only after the loop over the
    // VAL sections.
    FlagUnread(kb_, o, *v);
    v.Mod();
  }

  // Builds one element in a local and puts it into the option's vector only when the whole section
  // has been read and checked. Without "I" and "G" it is slot 1 of the root.
  void Value(int o) {
    Enter("VAL");
    model::ValElem e;
    e.flag = 0;
    e.mem.fill(0.0);
    int a = model::kRoot;
    int k = 1;
    bool flag = false;
    for (int c = P(); c >= 0; c = P()) {
      switch (c) {
        case 'E':
          // Only remembered here: the element is put with flag 0, so flagging it before the Put
          // would be undone.
          flag = true;
          break;
        case '*':
          // A "V" after it still changes its single entry: "*V2=0.5" leaves 1 everywhere but at
          // the second value.
          e.mem.fill(1.0);
          break;
        case 'G':
          // Slot 1 of the root and of a basic attribute exists even in a model without groups.
          k = lex_.Integer();
          if (k > std::max(kb_.grp_count, 1)) return DataError(kInvalidValue);
          break;
        case 'I':
          if (!model::FindAtt(kb_, lex_.Integer(), a)) return DataError(kInvalidValue);
          break;
        case 'V':
          // Depends on the attribute known so far, so for a contiguous one the "I" must come
          // before the "V". Its number goes into the first entry as it is, with no membership
          // test.
          if (kb_.A(a).dom_type == model::kDomContiguous) {
            e.mem[0] = lex_.Real();
          } else {
            const int i = lex_.Integer();
            if (i < 1 || i > model::kMaxValues) return DataError(kInvalidValue);
            // Value indexes count from 1 in the file and from 0 here: "V3" puts 1.0 in mem[2],
            // "V3=0.25" puts 0.25 there.
            e.mem[i - 1] = lex_.Accept('=') ? lex_.Real() : 1.0;
            if (!IsMembership(e.mem[i - 1])) return DataError(kInvalidValue);
          }
          break;
        default:
          return DataError(kUnknownParam);
      }
    }
    if (!Ok()) return;
    // Tested after the loop because "G" and "I" may come in either order and the number of slots
    // depends on the attribute. This also refuses group 0.
    if (k < 1 || k > model::SlotCount(kb_, a)) return DataError(kInvalidValue);
    // A "V" read while an earlier "I" named a contiguous attribute is a value, not a membership.
    if (kb_.A(a).dom_type != model::kDomContiguous &&
        !std::all_of(e.mem.begin(), e.mem.end(), IsMembership))
      return DataError(kInvalidValue);
    const int s = model::AttSlot(kb_, a, k);
    auto v = kb_.LockVal(kb_.opt[o].vec);
    v->Put(s, e);
    if (flag) model::FlagElem(kb_, o, *v, s);
    v.Mod();
  }

  // Unlike Identification, it writes each setting as soon as it is read, so those read before an
  // error stay changed. The helpers below report their own errors and return false, upon which the
  // caller has only to stop.
  void Report() {
    Enter("RPT");
    model::KbSettings& s = kb_.settings;
    auto flag = [&](char lower, std::uint8_t& out) {
      const int f = lex_.CaseFlag(lower);
      if (f < 0) {
        InvalidHere();
        return false;
      }
      out = static_cast<std::uint8_t>(f);
      return true;
    };
    // A number within the range the Report menu allows.
    auto number = [&](int low, int high, std::int16_t& out) {
      const int v = lex_.Integer();
      if (v < low || v > high) {
        DataError(kInvalidValue);
        return false;
      }
      out = static_cast<std::int16_t>(v);
      return true;
    };
    // "w" and "c" with their integers, in any order.
    auto width_columns = [&](std::int16_t& width, std::int16_t& columns) {
      // Takes as many of the two as follow; neither is required, and the last of a repeated one
      // counts.
      for (int l = lex_.Peek(); l == 'w' || l == 'c'; l = lex_.Peek()) {
        lex_.Take();
        if (!(l == 'w' ? number(0, model::kMaxColumnWidth, width)
                       : number(0, model::kMaxReportColumns, columns)))
          return false;
      }
      return true;
    };
    for (int c = P(); c >= 0; c = P()) {
      switch (c) {
        case 'R': {
          // Sections not listed are switched off, so the letters give the complete choice.
          s.sections.fill(0);
          std::size_t next = 0;
          for (int l = lex_.Peek(); l > 0; l = lex_.Peek()) {
            // Searching from the last match onwards accepts the letters only in the order of
            // kSectionLetters: "IAd" sets entries 1, 3 and 8. A letter out of order or repeated
            // stays unread and is then taken as the next parameter.
            const std::size_t i = kSectionLetters.find(static_cast<char>(l), next);
            if (i == std::string_view::npos) break;
            s.sections[i + 1] = 1;
            next = i + 1;
            lex_.Take();
          }
          break;
        }
        case 'W':
          if (!number(model::kMinReportWidth, model::kMaxReportWidth, s.width)) return;
          break;
        case 'T':
          // Both letters are due in this order; when the first fails, the second is not read,
          // which keeps the caret in place.
          if (!flag('a', s.align_basic) || !flag('t', s.top_down)) return;
          break;
        case 'F':
          if (!lex_.Accept('c')) return InvalidHere();
          if (!number(0, model::kMaxReportColumns, s.fnc_columns)) return;
          break;
        case 'E':
          if (!flag('b', s.tree_break) || !width_columns(s.tree_width, s.tree_columns)) return;
          break;
        case 'f':
          if (!flag('s', s.fnc_summary) || !flag('a', s.fnc_by_att)) return;
          break;
        case 'e':
          if (!flag('g', s.list_group_mode) || !width_columns(s.list_width, s.list_columns))
            return;
          break;
        case 'v':
          if (!flag('b', s.val_break) || !width_columns(s.val_width, s.val_columns)) return;
          break;
        case 'X':
          if (!flag('g', s.adv_by_group)) return;
          break;
        default:
          return DataError(kUnknownParam);
      }
    }
  }

  KnowledgeBase& kb_;
  app::Errors& errors_;
  // Kept beside the lexer because only the reader can tell a read error from the end of the file.
  platform::TextReader& in_;
  AscLexer lex_;
  const std::string& name_;
  std::string sect_ = "KAV";
  // The attribute the next one is placed under, and its depth.
  int cur_ = model::kRoot;
  // The level a child of cur_ would have, hence 1 while cur_ is the root.
  int depth_ = 1;
  int att_sections_ = 0;
  // The chain source number each attribute read from the file, by attribute; 0 none.
  std::vector<int> chain_src_;
  // How many attributes have an entry in chain_src_; at 0 the resolving is skipped.
  int chains_ = 0;
};

}  // namespace

// Returns 0 or the code of the first error. A failed load leaves the model as far as it was built,
// so the caller must look at the result.
int LoadAsc(KnowledgeBase& kb, const std::string& name) {
  app::Errors& errors = kb.errors;
  StartLoad(kb);
  platform::TextReader in;
  // The result of opening goes into the same accumulator the loader uses, so a file that cannot be
  // opened skips the loader and is reported below.
  errors.SetIoResult(in.Open(name));
  RefuseIrregular(errors);
  if (errors.IoResult() == 0) AscLoader(kb, in, name).Run();
  in.Close();
  // Fetched before the reporting, so the caller gets the load's own code whatever the report does
  // with the accumulator.
  const int rc = errors.IoResult();
  kb.modified = false;
  if (rc != 0 && rc != kDataError) errors.IoErrorReport(name);
  kb.tally.ClrChg();
  return rc;
}

}  // namespace kav::files
