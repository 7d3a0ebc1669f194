// Typed access to store objects: views with getters and setters over the exact byte layouts
// of domains (812 bytes), utility functions (an 80-byte header and 5 bytes per rule) and
// option value vectors (61 bytes per slot), the model's text record, and the locks that give
// the views. Integers inside objects are little-endian; reals are 6-byte reals. A view is
// valid only while its object is locked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/errors.h"
#include "store/object_store.h"

namespace kav::store {

// A name (20 characters) and a description (58), blank-padded, with a length byte each.
struct TextRec {
  static constexpr int kNameLen = 20;
  static constexpr int kDescLen = 58;
  static constexpr int kBytes = 80;

  TextRec() {
    name.fill(' ');
    desc.fill(' ');
  }
  // Cuts name and description to their widths.
  static TextRec Make(std::string_view name, std::string_view desc = {});
  std::string Name() const { return std::string(name.data(), name_len); }
  std::string Desc() const { return std::string(desc.data(), desc_len); }
  // The 80 bytes as they lie in an object: name, description, name length, description length.
  void Store(std::uint8_t* out) const;
  static TextRec Load(const std::uint8_t* in);
  bool operator==(const TextRec&) const = default;

  std::array<char, kNameLen> name;
  std::array<char, kDescLen> desc;
  std::uint8_t name_len = 0;
  std::uint8_t desc_len = 0;
};

std::int16_t GetInt16(const std::uint8_t* p);
void PutInt16(std::uint8_t* p, int value);

// DomObj: value count, order, 10 value texts, 10 classes. A contiguous domain keeps its unit
// in the first value text and its number of decimals in the first two bytes of the second.
class DomView {
 public:
  static constexpr int kSize = 812;
  static constexpr int kMaxValues = 10;

  DomView() = default;
  explicit DomView(std::uint8_t* p) : p_(p) {}
  explicit operator bool() const { return p_ != nullptr; }
  std::uint8_t* Bytes() const { return p_; }

  int Count() const { return p_[0]; }
  void SetCount(int n) { p_[0] = static_cast<std::uint8_t>(n); }
  int Order() const { return p_[1]; }
  void SetOrder(int order) { p_[1] = static_cast<std::uint8_t>(order); }
  TextRec Value(int v) const { return TextRec::Load(p_ + ValueOffset(v)); }
  void SetValue(int v, const TextRec& t) { t.Store(p_ + ValueOffset(v)); }
  int Class(int v) const { return p_[kClassOffset + v - 1]; }
  void SetClass(int v, int c) { p_[kClassOffset + v - 1] = static_cast<std::uint8_t>(c); }
  TextRec Unit() const { return Value(1); }
  void SetUnit(const TextRec& t) { SetValue(1, t); }
  int Decimals() const { return GetInt16(p_ + ValueOffset(2)); }
  void SetDecimals(int d) { PutInt16(p_ + ValueOffset(2), d); }

 private:
  static constexpr int kClassOffset = 802;
  static int ValueOffset(int v) { return 2 + (v - 1) * TextRec::kBytes; }
  std::uint8_t* p_ = nullptr;
};

// One elementary rule: entered flag, low and high value index.
struct RuleRec {
  std::uint8_t entered = 0;
  std::int16_t low = 0;
  std::int16_t high = 0;
  bool operator==(const RuleRec&) const = default;
};

// FncObj header: weight W, weights w1..w10, representation, rule count, entered count,
// determinedness, consistency setting, further setting, presentation; then the rules.
class FncView {
 public:
  static constexpr int kHeaderSize = 80;
  static constexpr int kRuleSize = 5;
  static std::int32_t Size(int rules) { return kHeaderSize + kRuleSize * rules; }

  FncView() = default;
  explicit FncView(std::uint8_t* p) : p_(p) {}
  explicit operator bool() const { return p_ != nullptr; }
  std::uint8_t* Bytes() const { return p_; }

  double Weight() const;
  void SetWeight(double w);
  double ArgWeight(int i) const;  // i = 1..10
  void SetArgWeight(int i, double w);
  int Repr() const { return p_[66]; }
  void SetRepr(int r) { p_[66] = static_cast<std::uint8_t>(r); }
  int RuleCount() const { return GetInt16(p_ + 67); }
  void SetRuleCount(int n) { PutInt16(p_ + 67, n); }
  int Entered() const { return GetInt16(p_ + 69); }
  void SetEntered(int n) { PutInt16(p_ + 69, n); }
  double Determined() const;
  void SetDetermined(double d);
  int ChkMode() const { return p_[77]; }
  void SetChkMode(int m) { p_[77] = static_cast<std::uint8_t>(m); }
  int Further() const { return p_[78]; }
  void SetFurther(int f) { p_[78] = static_cast<std::uint8_t>(f); }
  int View() const { return p_[79]; }
  void SetView(int v) { p_[79] = static_cast<std::uint8_t>(v); }

  RuleRec Rule(int k) const;  // k = 0..RuleCount() - 1
  void SetRule(int k, const RuleRec& r);

 private:
  std::uint8_t* p_ = nullptr;
};

// A copy of one value-vector element.
struct ValElem {
  static constexpr int kSize = 61;
  std::uint8_t flag = 0;  // needs evaluation
  std::array<double, 10> mem{};
  bool operator==(const ValElem&) const = default;
};

// ValVec: one 61-byte element per slot, slot s at byte (s - 1) * 61: the needs-evaluation byte
// and the memberships of values 1..10.
class ValView {
 public:
  static std::int32_t Size(int capacity) { return ValElem::kSize * capacity; }

  ValView() = default;
  explicit ValView(std::uint8_t* p) : p_(p) {}
  explicit operator bool() const { return p_ != nullptr; }
  std::uint8_t* Bytes() const { return p_; }
  std::uint8_t* ElemBytes(int s) const { return p_ + (s - 1) * ValElem::kSize; }

  int Flag(int s) const { return ElemBytes(s)[0]; }
  void SetFlag(int s, int f) { ElemBytes(s)[0] = static_cast<std::uint8_t>(f); }
  double Mem(int s, int i) const;  // i = 1..10
  void SetMem(int s, int i, double m);
  ValElem Get(int s) const;
  void Put(int s, const ValElem& e);

 private:
  std::uint8_t* p_ = nullptr;
};

// Lock and view an object; a handle that is not positive is an internal error.
DomView AccDom(ObjectStore& store, app::Errors& errors, ObjHandle h);
FncView AccFnc(ObjectStore& store, app::Errors& errors, ObjHandle h);
ValView AccVal(ObjectStore& store, app::Errors& errors, ObjHandle h);

// Holds one lock for its lifetime; Mod() marks the object changed before the release.
template <class View>
class Locked {
 public:
  Locked(ObjectStore& store, ObjHandle h, View v) : store_(store), h_(h), v_(v) {}
  ~Locked() { store_.RelObj(h_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  View& operator*() { return v_; }
  View* operator->() { return &v_; }
  void Mod() { store_.ModObj(h_); }
  ObjHandle Handle() const { return h_; }

 private:
  ObjectStore& store_;
  ObjHandle h_;
  View v_;
};

}  // namespace kav::store
