// The 6-byte reals, the object views, the change tally and the attribute context.
#include "store/typed_access.h"

#include <cmath>
#include <cstring>
#include <random>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "store/change_tally.h"
#include "store/real48.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

using store::GetReal48;
using store::PutReal48;

// Pins down stored byte formats and the calls built on them. The 6-byte real is checked first,
// against fixed encodings and then seeded random input, so a failure repeats on the next run. The
// view tests write through setters into a plain byte vector and read the raw bytes back, because a
// changed offset would break stored data. The last test builds a small attribute tree and follows
// the locks: AccCtx takes them, and RelCtx must follow before the total returns to 0.
TEST(Real48, KnownEncodings) {
  struct Case {
    double value;
    std::array<std::uint8_t, 6> bytes;
  };
  // Byte 0 is the exponent plus 129, and the top bit of byte 5 is the sign. The leading 1 of the
  // mantissa is not stored: -0.75 is -1.5 * 2^-1, giving 128 and 0x80 | 0x40 = 0xC0.
  for (const Case& c : {Case{1.0, {129, 0, 0, 0, 0, 0}}, Case{0.0, {0, 0, 0, 0, 0, 0}},
                        Case{-1.0, {129, 0, 0, 0, 0, 0x80}}, Case{0.5, {128, 0, 0, 0, 0, 0}},
                        Case{3.0, {130, 0, 0, 0, 0, 0x40}}, Case{-0.75, {128, 0, 0, 0, 0, 0xC0}},
                        Case{1.0 + std::ldexp(1.0, -39), {129, 1, 0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.value);
    std::array<std::uint8_t, 6> b{};
    PutReal48(c.value, b.data());
    EXPECT_EQ(b, c.bytes);
    EXPECT_EQ(GetReal48(c.bytes.data()), c.value);
  }
}

TEST(Real48, EveryStoredRealRoundTripsExactly) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    std::array<std::uint8_t, 6> b{};
    const std::uint64_t r = rng();
    for (int k = 0; k < 6; ++k) b[k] = static_cast<std::uint8_t>(r >> (8 * k));
    if (b[0] == 0) b = {};  // every zero exponent reads as the one value 0
    std::array<std::uint8_t, 6> again{};
    PutReal48(GetReal48(b.data()), again.data());
    ASSERT_EQ(again, b) << i;
  }
}

TEST(Real48, DoublesStoreToTheNearestReal) {
  std::mt19937_64 rng(8);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) {
    const double x = u(rng);
    const double y = store::RoundReal48(x);
    // With 39 stored mantissa bits, neighbours lie 2^-39 apart relative to the power of two, so
    // the nearest one is at most half that away.
    ASSERT_LE(std::fabs(y - x), std::ldexp(std::fabs(x), -40)) << x;
  }
  EXPECT_EQ(store::RoundReal48(std::ldexp(1.0, -140)), 0.0);
  EXPECT_EQ(store::RoundReal48(NAN), 0.0);
  EXPECT_GT(store::RoundReal48(1e300), 1e38);
}

// RoundReal48 works on the double's bits; it must give what storing and reading back gives,
// for every kind of double: random bit patterns, ties, values near the range's ends.
TEST(Real48, RoundingIsStoringAndReadingBack) {
  const auto stored = [](double x) {
    std::uint8_t b[6];
    PutReal48(x, b);
    return GetReal48(b);
  };
  // Compares bits, since == would take 0.0 for -0.0 and fail a NaN against itself.
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  std::mt19937_64 rng(11);
  std::vector<double> xs{0.0, -0.0, 1.0, -1.0, INFINITY, -INFINITY, NAN, 0x1p-128, 0x1p-129,
                         -0x1p-129, 0x1.fffffffffffffp+126, 0x1.fffffffffffffp+127, 1e300,
                         std::ldexp(1.0, -1030)};
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = rng();
    // Half of them with the dropped bits at a tie, just below or just above it.
    if (i % 2 == 0) bits = (bits & ~std::uint64_t{0x1FFF}) | (0x1000 + (i / 2 % 3) - 1);
    // and most with exponents where the reals' range and the memberships are.
    if (i % 3 != 0) bits = (bits & ~(std::uint64_t{0x7FF} << 52)) | std::uint64_t(894 + rng() % 260) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    xs.push_back(x);
  }
  for (double x : xs) ASSERT_TRUE(same(store::RoundReal48(x), stored(x))) << std::hexfloat << x;
}

TEST(TypedAccess, ViewsUseTheExactLayouts) {
  std::vector<std::uint8_t> dom(store::DomView::kSize, 0);
  store::DomView d(dom.data());
  d.SetCount(3);
  d.SetOrder(kOrderDecreasing);
  d.SetValue(2, TextRec::Make("good", "fine"));
  d.SetClass(10, 2);
  EXPECT_EQ(dom[0], 3);
  EXPECT_EQ(dom[1], 2);
  // Values count from 1 and take 80 bytes each after the two header bytes, so value 2 starts at
  // 82.
  EXPECT_EQ(std::memcmp(&dom[2 + 80], "good", 4), 0);
  EXPECT_EQ(dom[2 + 80 + 78], 4);
  EXPECT_EQ(dom[2 + 80 + 79], 4);
  // Ten value slots end at 802, and class 10 is the tenth byte from there.
  EXPECT_EQ(dom[811], 2);
  // The decimals share the bytes of value 2 and overwrite its text: 300 = 1 * 256 + 44, low byte
  // first.
  d.SetDecimals(300);
  EXPECT_EQ(dom[82], 44);
  EXPECT_EQ(dom[83], 1);

  std::vector<std::uint8_t> fnc(store::FncView::Size(2), 0);
  store::FncView f(fnc.data());
  f.SetArgWeight(10, 1.0);
  f.SetRepr(0);
  f.SetRuleCount(2);
  f.SetView(5);
  f.SetRule(1, store::RuleRec{1, 2, 3});
  EXPECT_EQ(fnc[60], 129);
  EXPECT_EQ(fnc[67], 2);
  EXPECT_EQ(fnc[79], 5);
  // Rules count from 0 and take 5 bytes from offset 80: one byte, then two 2-byte numbers. Two
  // rules therefore end at 90.
  EXPECT_EQ(fnc[85], 1);
  EXPECT_EQ(fnc[86], 2);
  EXPECT_EQ(fnc[88], 3);
  EXPECT_EQ(fnc.size(), 90u);

  std::vector<std::uint8_t> vec(store::ValView::Size(2), 0);
  store::ValView v(vec.data());
  v.SetFlag(2, 1);
  v.SetMem(2, 10, 1.0);
  EXPECT_EQ(vec[61], 1);
  // A vector entry is a flag byte and ten 6-byte reals, 61 bytes; membership 10 follows nine
  // reals, or 54 bytes.
  EXPECT_EQ(vec[61 + 1 + 54], 129);
  EXPECT_EQ(v.Get(2).mem[9], 1.0);
}

TEST(ChgTally, CountsNotesAndKinds) {
  store::ChgTally t;
  t.NoteChg(store::kChgFnc, store::kChgDelete, 0);
  t.NoteChg(store::kChgFnc, store::kChgDelete, -3);
  // Amounts of zero or less leave the tally untouched, notes included.
  EXPECT_EQ(t, store::ChgTally{});
  t.NoteChg(store::kChgFnc, store::kChgDelete, 2);
  t.NoteChg(store::kChgFnc, store::kChgDelete, 1);
  t.NoteChg(store::kChgOpt, store::kChgChange, 4);
  EXPECT_EQ(t.count[store::kChgFnc][store::kChgDelete], 3);
  // Notes count the accepted calls, not their amounts; kinds count the distinct pairs, here two.
  EXPECT_EQ(t.notes, 3);
  EXPECT_EQ(t.ChgKinds(), 2);
  t.ClrChg();
  EXPECT_EQ(t, store::ChgTally{});
}

using ContextTest = ModelTest;

TEST_F(ContextTest, DomSizeSameDomAndContexts) {
  const int agg = Ins(kRoot);
  const int x = Ins(agg), y = Ins(agg), z = Ins(agg);
  GiveDom(agg, 3);
  GiveDom(x, 3, kOrderIncreasing);
  GiveDom(y, 3, kOrderNone);
  GiveDom(z, -1);
  EXPECT_EQ(DomSize(kb(), agg), 3);
  // A domain stored with count -1 reads as -2, which keeps it apart from -1 for no domain at all.
  EXPECT_EQ(DomSize(kb(), z), -2);
  EXPECT_EQ(DomSize(kb(), kRoot), -1);  // undefined although it has lower levels
  EXPECT_FALSE(SameDom(kb(), x, y));
  EXPECT_TRUE(SameDom(kb(), x, agg));
  // A missing domain agrees with any here, while x and y differ by order alone.
  EXPECT_TRUE(SameDom(kb(), x, kRoot));
  EXPECT_FALSE(SameDom(kb(), x, z));

  const int w = Ins(agg);  // no domain
  AttCtx ctx;
  AccCtx(kb(), agg, 1, ctx);
  EXPECT_TRUE(ctx.domain);
  EXPECT_FALSE(ctx.function);
  EXPECT_EQ(ctx.low_count[3], -2);
  EXPECT_EQ(ctx.low_count[4], -1);
  EXPECT_EQ(ctx.low_order[2], kOrderNone);
  EXPECT_EQ(ctx.low_order[4], 0);
  EXPECT_FALSE(ctx.low_dom[4]);
  EXPECT_EQ(ctx.last_rule, -1);
  // One lock each for the domains of agg, x, y and z; w has none to lock.
  EXPECT_EQ(kb().store.TotalLocks(), 4);
  RelCtx(kb(), ctx);
  EXPECT_EQ(kb().store.TotalLocks(), 0);

  AccCtx(kb(), w, 1, ctx);  // nothing to lock
  EXPECT_EQ(kb().store.TotalLocks(), 0);
  RelCtx(kb(), ctx);
  EXPECT_EQ(DscX(kb(), z), 3);
  EXPECT_EQ(InternalTag([&] { DscX(kb(), kRoot); }), "DscX: Connection");
  EXPECT_EQ(InternalTag([&] { AccCtx(kb(), 0, 1, ctx); }), "AccCtx: Attribute");
  EXPECT_EQ(InternalTag([&] { store::AccDom(kb().store, kb().errors, 0); }), "AccDom: Object");
  EXPECT_EQ(InternalTag([&] { store::AccFnc(kb().store, kb().errors, -1); }), "AccFnc: Object");
  EXPECT_EQ(InternalTag([&] { store::AccVal(kb().store, kb().errors, 0); }), "AccVal: Object");
  ExpectSound();
}

}  // namespace
}  // namespace kav::model
