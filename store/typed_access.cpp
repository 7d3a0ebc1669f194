// Typed access: text records, the little-endian integers and reals inside objects, and the
// object locks.
#include "store/typed_access.h"

#include <algorithm>
#include <cstring>

#include "store/real48.h"

namespace kav::store {

// Decodes and encodes fixed byte layouts in place, keeping no decoded copy between calls. AccDom,
// AccFnc and AccVal lock an object through the store and wrap its address in a view. A setter does
// not tell the store, so ModObj must follow a change before the release, or an eviction can lose
// it. Each Acc call needs its own RelObj, which Locked supplies.
TextRec TextRec::Make(std::string_view n, std::string_view d) {
  TextRec t;
  n = n.substr(0, kNameLen);
  d = d.substr(0, kDescLen);
  std::copy(n.begin(), n.end(), t.name.begin());
  std::copy(d.begin(), d.end(), t.desc.begin());
  t.name_len = static_cast<std::uint8_t>(n.size());
  t.desc_len = static_cast<std::uint8_t>(d.size());
  return t;
}

void TextRec::Store(std::uint8_t* out) const {
  std::memcpy(out, name.data(), kNameLen);
  std::memcpy(out + kNameLen, desc.data(), kDescLen);
  out[78] = name_len;
  out[79] = desc_len;
}

TextRec TextRec::Load(const std::uint8_t* in) {
  TextRec t;
  std::memcpy(t.name.data(), in, kNameLen);
  std::memcpy(t.desc.data(), in + kNameLen, kDescLen);
  t.name_len = in[78];
  t.desc_len = in[79];
  return t;
}

std::int16_t GetInt16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// Keeps the low 16 bits: -2 becomes 0xFFFE, stored as FE FF, and GetInt16 reads -2 again; 65536
// would store 0.
void PutInt16(std::uint8_t* p, int value) {
  const auto u = static_cast<std::uint16_t>(value);
  p[0] = static_cast<std::uint8_t>(u & 0xFF);
  p[1] = static_cast<std::uint8_t>(u >> 8);
}

double FncView::Weight() const {
  return GetReal48(p_);
}
void FncView::SetWeight(double w) {
  PutReal48(w, p_);
}
// Argument 1 starts at byte 6, just after the overall weight, and argument 10 ends at byte 65.
double FncView::ArgWeight(int i) const {
  return GetReal48(p_ + kRealSize * i);
}
void FncView::SetArgWeight(int i, double w) {
  PutReal48(w, p_ + kRealSize * i);
}
double FncView::Determined() const {
  return GetReal48(p_ + 71);
}
void FncView::SetDetermined(double d) {
  PutReal48(d, p_ + 71);
}

// Rule 2 starts at 80 + 5 * 2 = 90, with low at 91 and high at 93; k is not checked here.
RuleRec FncView::Rule(int k) const {
  const std::uint8_t* r = p_ + kHeaderSize + kRuleSize * k;
  return RuleRec{r[0], GetInt16(r + 1), GetInt16(r + 3)};
}

void FncView::SetRule(int k, const RuleRec& rule) {
  std::uint8_t* r = p_ + kHeaderSize + kRuleSize * k;
  r[0] = rule.entered;
  PutInt16(r + 1, rule.low);
  PutInt16(r + 3, rule.high);
}

// Value 3 of slot 2 lies at 61 + 1 + 6 * 2 = 74, the 1 skipping the slot's flag.
double ValView::Mem(int s, int i) const {
  return GetReal48(ElemBytes(s) + 1 + kRealSize * (i - 1));
}
void ValView::SetMem(int s, int i, double m) {
  PutReal48(m, ElemBytes(s) + 1 + kRealSize * (i - 1));
}

ValElem ValView::Get(int s) const {
  ValElem e;
  e.flag = ElemBytes(s)[0];
  for (int i = 1; i <= 10; ++i) e.mem[i - 1] = Mem(s, i);
  return e;
}

// Memberships are rounded to 6-byte reals, so Get can return an element unequal to e: 0.1 comes
// back slightly changed.
void ValView::Put(int s, const ValElem& e) {
  ElemBytes(s)[0] = e.flag;
  for (int i = 1; i <= 10; ++i) SetMem(s, i, e.mem[i - 1]);
}

// The check precedes AccObj, so handle 0 is reported under this tag before any lock is taken.
DomView AccDom(ObjectStore& store, app::Errors& errors, ObjHandle h) {
  errors.IntErr(h > 0, "AccDom: Object");
  return DomView(static_cast<std::uint8_t*>(store.AccObj(h)));
}

FncView AccFnc(ObjectStore& store, app::Errors& errors, ObjHandle h) {
  errors.IntErr(h > 0, "AccFnc: Object");
  return FncView(static_cast<std::uint8_t*>(store.AccObj(h)));
}

ValView AccVal(ObjectStore& store, app::Errors& errors, ObjHandle h) {
  errors.IntErr(h > 0, "AccVal: Object");
  return ValView(static_cast<std::uint8_t*>(store.AccObj(h)));
}

}  // namespace kav::store
