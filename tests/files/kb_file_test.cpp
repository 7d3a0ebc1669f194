// The knowledge-base file: the exact bytes of a small knowledge base, round trips of random
// ones, every refusal of the reader with its code and message, and the records it passes
// over silently.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <functional>

#include "eval/cycle.h"
#include "eval/evaluation.h"
#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_records.h"
#include "files/kb_save.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "store/real48.h"
#include "tests/files/kb_env.h"
#include "tests/model/model_fixture.h"

namespace kav::files {
namespace {

using Bytes = std::vector<std::uint8_t>;
using model::KnowledgeBase;
using store::TextRec;

// Field encodings written out independently of the writer.
Bytes W(int w) {
  // High byte first: 300 becomes {1, 44}. The arithmetic suits values from 0 to 65535, but the
  // reader refuses a word whose first byte is 128 or more, so usable words end at 32767.
  return {static_cast<std::uint8_t>(w / 256), static_cast<std::uint8_t>(w % 256)};
}
// Low byte first, the opposite of W: 812 becomes {44, 3, 0, 0}. Mixing up the two orders would
// shift the limits the header tests rely on.
Bytes L(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}
// Two strings, each behind its own length byte, so a missing description still costs a 0 byte:
// T("Car") is {3, 'C', 'a', 'r', 0}. A string longer than 255 would wrap its length byte.
Bytes T(const std::string& name, const std::string& desc = "") {
  Bytes b{static_cast<std::uint8_t>(name.size())};
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(static_cast<std::uint8_t>(desc.size()));
  b.insert(b.end(), desc.begin(), desc.end());
  return b;
}
// Six-byte reals with the exponent first, biased so that 129 stands for a factor of 1, and the
// sign in the top bit of the last byte. Zero is the exponent byte 0.
const Bytes kReal0{0, 0, 0, 0, 0, 0};
const Bytes kReal1{129, 0, 0, 0, 0, 0};
const Bytes kRealHalf{128, 0, 0, 0, 0, 0};
const Bytes kRealQuarter{127, 0, 0, 0, 0, 0};
// The last byte adds 0x40/128 = 0.5 to the implied 1, and exponent 128 halves the result: 1.5 *
// 0.5 = 0.75.
const Bytes kReal3Quarters{128, 0, 0, 0, 0, 0x40};
// Exponent 135 gives a factor of 64 and 0x71/128 is 0.8828125, so the value is 1.8828125 * 64 =
// 120.5.
const Bytes kReal120_5{135, 0, 0, 0, 0, 0x71};

// A braced part such as {1, 1} is taken as the bytes themselves, not as a count and a fill value,
// so single bytes and encoded fields can be mixed in one call.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A file as a list of records, to build and edit files record by record.
struct Rec {
  std::uint8_t tag;
  Bytes data;
};
using Recs = std::vector<Rec>;

// The length byte is computed here, so a test can grow or shrink a record's data without adjusting
// anything else. Data must stay within 255 bytes, or the length wraps and the following records
// are misread.
Bytes Join(const Recs& recs) {
  Bytes b;
  for (const Rec& r : recs) {
    b.push_back(r.tag);
    b.push_back(static_cast<std::uint8_t>(r.data.size()));
    b.insert(b.end(), r.data.begin(), r.data.end());
  }
  return b;
}

// The inverse of Join for well-formed input. The data range is taken from the length byte without
// a check against the end of b, so truncated files must not be passed in; those cases edit the raw
// bytes instead.
Recs Split(const Bytes& b) {
  Recs recs;
  for (std::size_t i = 0; i + 1 < b.size();) {
    const std::size_t n = b[i + 1];
    recs.push_back({b[i], Bytes(b.begin() + i + 2, b.begin() + i + 2 + n)});
    i += 2 + n;
  }
  return recs;
}

// Counts matches from 0, so nth = 1 is the second record with the tag. The decrement sits behind
// the tag test and therefore runs for matching records alone. A miss fails the test and returns
// index 0, the header, so that the caller can go on without leaving the list.
std::size_t Find(const Recs& recs, std::uint8_t tag, int nth = 0) {
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (recs[i].tag == tag && nth-- == 0) return i;
  }
  ADD_FAILURE() << "no record " << int(tag);
  return 0;
}

// Header fields from the largest object on: the words follow the long.
struct HeaderSizes {
  // The defaults describe SmallKb, which is why its expected file uses them unchanged. The 8 slots
  // follow from two groups: the root, Car and the chain Cost take one per group (6), the basic
  // attributes Price and Speed take one each (2).
  std::uint32_t largest = 812;
  int atts = 4, widest = 2, trees = 2, domain = 2, groups = 2, options = 2, slots = 8;
  int aggregates = 1, basics = 2, chains = 1;
};
Bytes Header(const HeaderSizes& h, int major = 1) {
  // The data is 10 fixed bytes, a long and ten words, 34 bytes in all. Tests that patch the raw
  // file count on this: the attribute count starts at data offset 14, which is file offset 16
  // after the tag and length.
  return Cat({{'K', 'A', 'V', 'K', 'K', 'B', 26, 'I', static_cast<std::uint8_t>(major), 5},
              L(h.largest),
              W(h.atts),
              W(h.widest),
              W(h.trees),
              W(h.domain),
              W(h.groups),
              W(h.options),
              W(h.slots),
              W(h.aggregates),
              W(h.basics),
              W(h.chains)});
}

// The settings records with the start-up values.
Recs DefaultSettings(const std::string& name, const std::string& desc) {
  // Together with the header before them, these records occupy indexes 1 to 6 of a split file, and
  // several tests reach them by index (recs[2] is 0x12, recs[6] is 0x1B). Adding or reordering one
  // means changing those tests. In 0x1B the width word is at data offset 0, the function columns
  // at 4 and the tree column width at 6.
  return {
      {0x11, T(name, desc)},
      {0x12, {1, 1, 32}},
      {0x13, {1, 0}},
      {0x14, {1, 1}},
      {0x1A, {1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0}},
      {0x1B,
       Cat({W(78), {0, 0}, W(1), W(12), W(0), {1, 1, 1}, W(12), W(0), {1}, W(12), W(0), {0, 1}})}};
}

// The small knowledge base: two trees (Car over Price and Speed; Cost, a chain of Price), a
// discrete and a contiguous domain, two groups with a function of Car each, two options with
// defined, distributed and undefined values.
class SmallKb {
 public:
  // The order of the steps matters: domains come before functions because the size of a rule table
  // follows from the argument domains, the second group must exist before it gets a function, and
  // options must exist before values are put into their vectors.
  explicit SmallKb(KnowledgeBase& kb) : kb_(kb) {
    kb.text = TextRec::Make("Cars", "Choice of a car");
    car = Ins(model::kRoot, "Car", "overall");
    price = Ins(car, "Price");
    speed = Ins(car, "Speed", "top speed");
    cost = Ins(model::kRoot, "Cost");
    Discrete(car, {"bad", "good"});
    Discrete(price, {"high", "low"});
    model::MakeDom(kb, speed, model::kDomContiguous);
    model::SetConDom(kb, speed, TextRec::Make("km/h"), 1);
    // A result of 0 means the chain is allowed; the chaining attribute comes first, its source
    // second. Price already has its domain here, and the file repeats that domain under Cost.
    EXPECT_EQ(model::CanChain(kb, cost, price), 0);
    model::SetChain(kb, cost, price);
    // An empty model already has one group, so the first is merely named and the second added.
    model::SetGrpText(kb, 1, TextRec::Make("G1"));
    model::AddGrp(kb, TextRec::Make("G2", "second"));
    // The numbers are the group, the weight, the two argument weights, the determined share, the
    // checking mode and the view. Each rule is {entered, low, high}, so {1, 2, 2} is an entered
    // rule with the result "good", and {0, 1, 2} is one not entered that spans the whole domain.
    Function(1, 1.0, 0.5, 0.25, 0.5, 2, 3, {{1, 2, 2}, {0, 1, 2}});
    Function(2, 0.5, 1.0, 0.0, 0.0, 0, 6, {{0, 1, 2}, {1, 1, 1}});
    model::AddOpt(kb, 1);
    model::SetOptText(kb, 1, TextRec::Make("Alpha"));
    model::AddOpt(kb, 2);
    model::SetOptText(kb, 2, TextRec::Make("Beta", "second"));
    Value(1, car, 1, {0.25, 0.75}, 0);
    Value(1, price, 1, {0, 1.0}, 0);
    Value(1, speed, 1, {120.5}, 0);
    Value(2, car, 1, {0, 0.5}, 0);
    // The one value that is defined and still flagged. It makes the writer produce the pair {1,
    // 0}, which shows that the flag and the undefined mark are separate bytes.
    Value(2, price, 1, {0.5, 0.5}, 1);
  }

  // What the writer must produce, from the format's tables.
  static Bytes Expected() {
    // Attributes are numbered by their place in the walk with the root as 0: Car 1, Price 2, Speed
    // 3, Cost 4. These numbers, not the model's record numbers, appear in the 0x51 and 0x62
    // records and in the source word of a chain, so Cost holds W(2) for Price.
    Recs r{{0x01, Header(HeaderSizes{})}};
    for (Rec& s : DefaultSettings("Cars", "Choice of a car")) r.push_back(s);
    // A 0x62 record holds the attribute, the group, the flag, the undefined mark and then pairs of
    // value number and real. Zero memberships are left out: Price of Alpha, {0, 1.0}, becomes the
    // single pair {2}, 1.0. A contiguous value uses number 0. An undefined element ends after {1,
    // 1}. In 0x52 the rule count comes first, and the 0x53 records after it hold one rule each.
    const Recs rest{
        {0x21, Cat({W(1), {1}, W(0), T("Car", "overall")})},
        {0x31, Cat({{1}, W(2), {1}})},
        {0x33, Cat({{1}, T("bad")})},
        {0x33, Cat({{3}, T("good")})},
        {0x21, Cat({W(2), {2}, W(0), T("Price")})},
        {0x31, Cat({{1}, W(2), {1}})},
        {0x33, Cat({{1}, T("high")})},
        {0x33, Cat({{3}, T("low")})},
        {0x21, Cat({W(2), {2}, W(0), T("Speed", "top speed")})},
        {0x31, Cat({{2}, W(0), {0}})},
        {0x32, Cat({W(1), T("km/h")})},
        {0x21, Cat({W(1), {3}, W(2), T("Cost")})},
        {0x31, Cat({{1}, W(2), {1}})},
        {0x33, Cat({{1}, T("high")})},
        {0x33, Cat({{3}, T("low")})},
        {0x41, T("G1")},
        {0x51, Cat({W(1), {1, 1}, kReal1, kRealHalf, kRealQuarter})},
        {0x52, Cat({W(2), kRealHalf, {10, 1, 30}})},
        {0x53, {1, 2, 2}},
        {0x53, {0, 1, 2}},
        {0x41, T("G2", "second")},
        {0x51, Cat({W(1), {1, 1}, kRealHalf, kReal1, kReal0})},
        {0x52, Cat({W(2), kReal0, {0, 1, 33}})},
        {0x53, {0, 1, 2}},
        {0x53, {1, 1, 1}},
        {0x61, T("Alpha")},
        {0x62, Cat({W(0), W(1), {1, 1}})},
        {0x62, Cat({W(0), W(2), {1, 1}})},
        {0x62, Cat({W(1), W(1), {0, 0}, {1}, kRealQuarter, {2}, kReal3Quarters})},
        {0x62, Cat({W(1), W(2), {1, 1}})},
        {0x62, Cat({W(2), W(1), {0, 0}, {2}, kReal1})},
        {0x62, Cat({W(3), W(1), {0, 0}, {0}, kReal120_5})},
        {0x62, Cat({W(4), W(1), {1, 1}})},
        {0x62, Cat({W(4), W(2), {1, 1}})},
        {0x61, T("Beta", "second")},
        {0x62, Cat({W(0), W(1), {1, 1}})},
        {0x62, Cat({W(0), W(2), {1, 1}})},
        {0x62, Cat({W(1), W(1), {0, 0}, {2}, kRealHalf})},
        {0x62, Cat({W(1), W(2), {1, 1}})},
        {0x62, Cat({W(2), W(1), {1, 0}, {1}, kRealHalf, {2}, kRealHalf})},
        {0x62, Cat({W(3), W(1), {1, 1}})},
        {0x62, Cat({W(4), W(1), {1, 1}})},
        {0x62, Cat({W(4), W(2), {1, 1}})},
        {0x02, {}},
    };
    r.insert(r.end(), rest.begin(), rest.end());
    return Join(r);
  }

  // Attribute numbers of the model that was built. They don't carry over to a model loaded from
  // the file, where tests look attributes up by position with FindAtt.
  int car = 0, price = 0, speed = 0, cost = 0;

 private:
  int Ins(int p, const std::string& name, const std::string& desc = "") {
    // One past the present children, so that attributes are appended and the order of the Ins
    // calls becomes the order in the file.
    const int k = kb_.A(p).low_count + 1;
    EXPECT_EQ(model::CanInsAtt(kb_, p, k), 0);
    const int a = model::InsAtt(kb_, p, k);
    kb_.A(a).text = TextRec::Make(name, desc);
    return a;
  }
  void Discrete(int a, const std::vector<std::string>& values) {
    model::MakeDom(kb_, a, model::kDomDiscrete);
    for (std::size_t v = 0; v < values.size(); ++v) {
      // Value positions start at 1, hence v + 1.
      model::AddDomVal(kb_, a, static_cast<int>(v + 1), TextRec::Make(values[v]), true);
    }
  }
  void Function(int g, double w, double w1, double w2, double det, int chk, int view,
                const std::vector<std::array<int, 3>>& rules) {
    int size = 0;
    EXPECT_EQ(model::CreDisFnc(kb_, car, g, 0, size), app::kConfirmWarning);  // Speed is contiguous
    // Only Price contributes to the table: its two values give two rules, while Speed adds none. A
    // failed assertion here leaves just this method, and the constructor goes on.
    ASSERT_EQ(size, 2);
    model::CreFnc(kb_, car, g, 0, size);
    // The function is looked up by group in the attribute's handle table, which CreFnc has just
    // filled. The lock has to be held while the fields and rules are set.
    auto f = kb_.LockFnc(kb_.A(car).fnc[g]);
    f->SetWeight(w);
    f->SetArgWeight(1, w1);
    f->SetArgWeight(2, w2);
    f->SetDetermined(det);
    f->SetChkMode(chk);
    f->SetView(view);
    int entered = 0;
    for (int k = 0; k < size; ++k) {
      f->SetRule(k, store::RuleRec{static_cast<std::uint8_t>(rules[k][0]),
                                   static_cast<std::int16_t>(rules[k][1]),
                                   static_cast<std::int16_t>(rules[k][2])});
      // The function keeps a count of entered rules besides the rules themselves, and the two must
      // agree. For {1, 2, 2} and {0, 1, 2} the count is 1.
      entered += rules[k][0];
    }
    f->SetEntered(entered);
    f.Mod();
  }
  // Every element starts undefined and flagged; these become defined with the given flag.
  void Value(int o, int a, int g, const std::vector<double>& mem, int flag) {
    auto v = kb_.LockVal(kb_.opt[o].vec);
    model::ValElem e;
    e.flag = static_cast<std::uint8_t>(flag);
    for (std::size_t i = 0; i < mem.size(); ++i) e.mem[i] = mem[i];
    // AttSlot turns the attribute and group into a position in the option's vector. The whole
    // element is replaced, so values not listed in mem keep what a new ValElem holds.
    v->Put(model::AttSlot(kb_, a, g), e);
    v.Mod();
  }
  KnowledgeBase& kb_;
};

// The model in a form that does not depend on record or slot numbers: what a file carries.
std::string Dump(KnowledgeBase& kb) {
  // Handles differ between two models with the same content, so the first callback prints the
  // bytes of the function object behind the handle and the second the memberships. Equal dumps
  // then mean equal contents, and a test can compare a saved model with a loaded one directly.
  return DumpModel(
      kb,
      [&](std::ostream& os, int a, int g) {
        const store::ObjHandle h = kb.A(a).fnc[g];
        auto f = kb.LockFnc(h);
        os << ":";
        const std::int32_t size = kb.store.ObjSize(h);
        for (std::int32_t i = 0; i < size; ++i) os << " " << int(f->Bytes()[i]);
      },
      [](std::ostream& os, int, const model::ValElem& e) {
        for (double m : e.mem) os << " " << m;
      });
}

class KbFileTest : public ::testing::Test {
 protected:
  KbEnv env;
  KnowledgeBase& kb() { return env.kb(); }

  // Loads bytes written to a file; returns the result code.
  int LoadBytes(const Bytes& b, KbEnv& into) {
    // The file goes into the directory of the receiving environment, and a second call overwrites
    // it. The result code is returned unchecked because many callers expect a failure.
    const std::string path = into.Path("T.KAV");
    WriteBytes(path, b);
    return LoadBase(into.kb(), path);
  }
  int LoadBytes(const Bytes& b) { return LoadBytes(b, env); }

  Bytes SmallFile() {
    // A separate environment keeps the fixture's own model untouched, so that a test can fill it
    // with something else before loading these bytes.
    KbEnv src;
    SmallKb small(src.kb());
    const std::string path = src.Path("S.KAV");
    EXPECT_EQ(SaveBase(src.kb(), path), 0);
    return ReadBytes(path);
  }

  // The empty model of a failed load, sound and holding nothing.
  void ExpectEmpty() {
    // The soundness check comes first, since the counts below mean little for a damaged model. An
    // empty model still has its root as the one attribute, one group and two objects in the store;
    // a larger object count would show something left over from the load that failed.
    EXPECT_EQ(model::CheckModel(kb()), "");
    EXPECT_EQ(kb().att_count, 1);
    EXPECT_EQ(kb().A(model::kRoot).low_count, 0);
    EXPECT_EQ(kb().opt_count, 0);
    EXPECT_EQ(kb().grp_count, 1);
    EXPECT_EQ(kb().text.name_len, 0);
    EXPECT_EQ(kb().store.ObjectsInUse(), 2);
    EXPECT_FALSE(kb().modified);
  }
};

TEST_F(KbFileTest, SmallKnowledgeBaseIsWrittenByteForByte) {
  SmallKb small(kb());
  ASSERT_EQ(model::CheckModel(kb()), "");
  // Set by hand so that the check after the save proves that a successful save clears it.
  kb().modified = true;
  const std::string path = env.Path("CARS.KAV");
  ASSERT_EQ(SaveBase(kb(), path), 0);
  EXPECT_FALSE(kb().modified);
  const Bytes got = ReadBytes(path);
  const Bytes want = SmallKb::Expected();
  // Must stop the test on a mismatch, because the loop below indexes both arrays up to the
  // expected size.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(int(got[i]), int(want[i])) << "byte " << i;
}

TEST_F(KbFileTest, SmallKnowledgeBaseLoadsBackAsSaved) {
  KbEnv src;
  SmallKb small(src.kb());
  const std::string want = Dump(src.kb());
  // Loads the hand-written bytes rather than a saved file, so the reader is tested without relying
  // on the writer.
  ASSERT_EQ(LoadBytes(SmallKb::Expected()), 0);
  EXPECT_EQ(model::CheckModel(kb()), "");
  EXPECT_EQ(Dump(kb()), want);
  EXPECT_FALSE(kb().modified);
  // The contiguous value came back defined, with the other memberships 0.
  int speed = 0;
  // Speed is third in the walk. The lookup by position is needed because small.speed belongs to
  // the source model.
  ASSERT_TRUE(model::FindAtt(kb(), 3, speed));
  auto v = kb().LockVal(kb().opt[1].vec);
  const model::ValElem e = model::GetElem(kb(), speed, 1, *v);
  EXPECT_EQ(e.mem[0], 120.5);
  EXPECT_EQ(e.mem[1], 0.0);
}

TEST_F(KbFileTest, EmptyModelSavesHeaderSettingsGroupsAndRootValues) {
  model::AddOpt(kb(), 1);
  const std::string path = env.Path("EMPTY.KAV");
  ASSERT_EQ(SaveBase(kb(), path), 0);
  // With no attributes the only slot is the root's in the single group, hence 1 for groups,
  // options and slots and 0 elsewhere. The option added above still gets a record for the root's
  // undefined value.
  Recs want{{0x01, Header(HeaderSizes{610, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0})}};
  for (Rec& s : DefaultSettings("", "")) want.push_back(s);
  want.push_back({0x41, T("")});
  want.push_back({0x61, T("")});
  want.push_back({0x62, Cat({W(0), W(1), {1, 1}})});
  want.push_back({0x02, {}});
  EXPECT_EQ(ReadBytes(path), Join(want));
}

// Random knowledge bases: saved, loaded and saved again give the same bytes, and the loaded
// model is the saved one.
TEST_F(KbFileTest, RandomKnowledgeBasesRoundTrip) {
  // What the generated knowledge bases held, so that the round trips are known to cover it.
  int functions = 0, chains = 0, contiguous = 0, groups = 0, options = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    KbEnv src;
    BuildRandomKb(src.kb(), seed);
    ASSERT_EQ(model::CheckModel(src.kb()), "");
    const model::TreeStatsRec st = model::TreeStats(src.kb());
    chains += st.chains;
    functions += model::CountFncs(src.kb(), model::kRoot);
    groups += src.kb().grp_count > 1 ? 1 : 0;
    options += src.kb().opt_count;
    // Freed attribute records remain in the range up to max_att, so they are skipped when
    // counting.
    for (int a = 2; a <= src.kb().max_att; ++a) {
      contiguous += !src.kb().A(a).free && src.kb().A(a).dom_type == model::kDomContiguous;
    }
    const std::string first = src.Path("A.KAV");
    ASSERT_EQ(SaveBase(src.kb(), first), 0);
    KbEnv dst(24000);  // small: objects are swapped out and back while loading
    ASSERT_EQ(LoadBase(dst.kb(), first), 0) << dst.errors().Reason();
    ASSERT_EQ(model::CheckModel(dst.kb()), "");
    // The dump finds differences in the model, the byte comparison below differences in what is
    // written. A field that both the dump and the reader ignore would still show up in the second
    // file if it changed the output.
    ASSERT_EQ(Dump(dst.kb()), Dump(src.kb()));
    const std::string second = dst.Path("B.KAV");
    ASSERT_EQ(SaveBase(dst.kb(), second), 0);
    ASSERT_EQ(ReadBytes(second), ReadBytes(first));
  }
  // Lower bounds over the 150 seeds. They fail if a change to the generator makes some feature so
  // rare that the round trips no longer exercise it.
  EXPECT_GT(functions, 100);
  EXPECT_GT(chains, 20);
  EXPECT_GT(contiguous, 20);
  EXPECT_GT(groups, 50);
  EXPECT_GT(options, 200);
}

// The fuzz targets' seeds are these knowledge bases, in both forms; many name no method. Each
// loads; evaluation then either runs (or meets a cycle) or is refused for the method.
TEST(FuzzSeedsTest, EverySeedLoadsAndEvaluatesOrIsRefusedForItsMethod) {
  struct Codes : eval::EvalDisplay {
    void ConfirmChange(app::ErrCode code, std::string_view) override {
      // Code 0 is not recorded, so the list holds just the codes that report something.
      if (code != 0) codes.push_back(code);
    }
    std::vector<app::ErrCode> codes;
  };
  int refused = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    KbEnv src;
    BuildRandomKb(src.kb(), seed);
    ASSERT_EQ(SaveBase(src.kb(), src.Path("S.KAV")), 0);
    ASSERT_EQ(SaveAsc(src.kb(), src.Path("S.KIF")), 0);
    for (const std::string file : {"S.KAV", "S.KIF"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " " + file);
      KbEnv dst;
      // The same knowledge base is loaded once from the binary form and once from the text form,
      // into a new environment each time, so the two runs can't influence one another.
      ASSERT_EQ(file == "S.KAV" ? LoadBase(dst.kb(), src.Path(file))
                                : LoadAsc(dst.kb(), src.Path(file)),
                0);
      Codes shown;
      const bool done = eval::EvalAll(dst.kb(), shown);
      if (eval::MethodChosen(dst.kb())) {
        // EvalAll must succeed exactly when FindCycle finds none, so a cycle that goes unnoticed
        // and a needless stop both fail here.
        EXPECT_EQ(done, eval::FindCycle(dst.kb()) == 0);
      } else {
        EXPECT_FALSE(done);
        // The comparison with a one-element list also rules out a repeated message or a second
        // code after the refusal.
        EXPECT_EQ(shown.codes, (std::vector<app::ErrCode>{app::kNoMethodError}));
        ++refused;
      }
    }
  }
  // Out of 80 loads, 40 seeds in two forms. The bound keeps the refusal branch from silently going
  // untested.
  EXPECT_GT(refused, 10);
}

TEST_F(KbFileTest, LoadStartsFromAnEmptyModel) {
  // The leftovers of a random model would show in the dump if the load merged the file into what
  // is already there.
  BuildRandomKb(kb(), 7);
  ASSERT_EQ(LoadBytes(SmallKb::Expected()), 0);
  KbEnv src;
  SmallKb small(src.kb());
  EXPECT_EQ(Dump(kb()), Dump(src.kb()));
  EXPECT_EQ(model::CheckModel(kb()), "");
}

struct HeaderCase {
  const char* name;
  int major;
  HeaderSizes sizes;
  const char* reason;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class HeaderRefusalTest : public KbFileTest, public ::testing::WithParamInterface<HeaderCase> {};

// Each row breaks its own check and every later one, so the message shows the order.
HeaderSizes Broken(int from) {
  // Values are broken from the given step onward: Broken(4) leaves the object size, width and
  // trees valid but spoils the domain, aggregates, groups and options, so "Domains too large"
  // proves that this check precedes the others. Sizes, widths, trees, domains, groups and options
  // sit just one above what is still accepted.
  HeaderSizes h;
  if (from <= 1) h.largest = 4001;
  if (from <= 2) h.widest = 11;
  if (from <= 3) h.trees = 11;
  if (from <= 4) h.domain = 11;
  if (from <= 5) h.aggregates = 22;
  if (from <= 6) h.groups = 6;
  if (from <= 7) h.options = 11;
  return h;
}

// The "slots" row exceeds none of the single limits but their product: the root and 13 aggregates
// in 5 groups need 14 * 5 = 70 slots. It is refused although the header announces 8 slots, so the
// reader works out the need itself. The "version" row has the sizes of the "objects" row and
// differs by its major number alone, which shows that the version is checked first.
INSTANTIATE_TEST_SUITE_P(
    Checks, HeaderRefusalTest,
    ::testing::Values(HeaderCase{"version", 2, Broken(1), "Invalid version"},
                      HeaderCase{"objects", 1, Broken(1), "Objects too large"},
                      HeaderCase{"width", 1, Broken(2), "Tree(s) too wide"},
                      HeaderCase{"trees", 1, Broken(3), "Too many trees"},
                      HeaderCase{"domains", 1, Broken(4), "Domains too large"},
                      HeaderCase{"attributes", 1, Broken(5), "Too many attributes"},
                      HeaderCase{"slots", 1, HeaderSizes{812, 13, 2, 2, 2, 5, 2, 8, 13, 0, 0},
                                 "Too many attributes"},
                      HeaderCase{"groups", 1, Broken(6), "Too many groups"},
                      HeaderCase{"options", 1, Broken(7), "Too many options"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HeaderRefusalTest, RefusedBeforeAnythingIsCreated) {
  // Fills the model beforehand, so the final check shows that a refused header still leaves it
  // empty rather than with its old content.
  BuildRandomKb(kb(), 3);
  Recs recs = Split(SmallKb::Expected());
  recs[0].data = Header(GetParam().sizes, GetParam().major);
  EXPECT_EQ(LoadBytes(Join(recs)), -3);
  EXPECT_EQ(env.errors().Reason(), GetParam().reason);
  ASSERT_FALSE(env.display.shown.empty());
  // The last message shown is the one from the load. The title is compared with its surrounding
  // blanks.
  const app::Message& m = env.display.shown.back();
  EXPECT_EQ(m.title, " Input/Output Error ");
  ASSERT_GE(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[0], "Unable to load file:");
  EXPECT_EQ(m.lines[1], GetParam().reason);
  ExpectEmpty();
}

TEST_F(KbFileTest, HeaderWithinTheLimitsIsAccepted) {
  Recs recs = Split(SmallKb::Expected());
  HeaderSizes h;
  // The largest numbers that pass. They also exceed what the records contain, so the header's
  // counts act as announcements that must fit the limits and need not equal the contents.
  h.largest = 4000, h.widest = 10, h.trees = 10, h.domain = 10, h.groups = 5, h.options = 10;
  recs[0].data = Header(h, 1);
  EXPECT_EQ(LoadBytes(Join(recs)), 0);
}

struct FormatCase {
  // Code -1 stands for a broken record frame, -2 for content that doesn't follow the format, and
  // -3 for a refusal with a reason. The reason is compared for -3 only, which is why the other
  // rows leave it empty.
  const char* name;
  std::function<void(Bytes&)> spoil;
  int code;
  const char* message;
  const char* reason;
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

// Offset of the n-th record with the tag in the small file.
std::size_t Offset(const Bytes& b, std::uint8_t tag, int nth = 0) {
  // Steps from record to record by the length byte, so data bytes that happen to equal the tag are
  // not matched. A miss returns the size of b, which is not a valid index; callers must ask for
  // records the small file has, before they damage a length.
  for (std::size_t i = 0; i + 1 < b.size(); i += 2 + b[i + 1]) {
    if (b[i] == tag && nth-- == 0) return i;
  }
  return b.size();
}

// The bytes v put over b from offset at.
void PutAt(Bytes& b, std::size_t at, const Bytes& v) {
  // Overwrites in place and doesn't grow b, so v has to fit before the end. The record lengths
  // therefore stay right.
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Option Alpha's first membership of Car, in the small file.
std::size_t AlphaCar(const Bytes& b) {
  // The first two 0x62 records belong to the root, so index 2 is Car in group 1. Its first real
  // starts after the tag and length (2), two words (4), the two marks (2) and the value number
  // (1), which makes 9.
  return Offset(b, 0x62, 2) + 9;
}

class FormatFailureTest : public KbFileTest, public ::testing::WithParamInterface<FormatCase> {};

// Offsets count the tag and length, so b[4] is the third signature letter and b[9] the letter
// after the signature. "short_header" removes 4 data bytes and lowers the length by 4 as well,
// which keeps the frame intact and leads to -2 instead of -1. "no_end_record" cuts the two bytes
// of the 0x02 record. In 0x51 the weight fills offsets 6 to 11 and the first argument weight 12 to
// 17, so 11 and 17 are the bytes with the sign bits.
INSTANTIATE_TEST_SUITE_P(
    Failures, FormatFailureTest,
    ::testing::Values(
        FormatCase{"signature", [](Bytes& b) { b[4] = 'X'; }, -2, "Invalid file format", ""},
        FormatCase{"letter", [](Bytes& b) { b[9] = 'J'; }, -2, "Invalid file format", ""},
        FormatCase{"no_header", [](Bytes& b) { b[0] = 0x02; }, -2, "Invalid file format", ""},
        FormatCase{"short_header",
                   [](Bytes& b) { b.erase(b.begin() + 2, b.begin() + 6), b[1] -= 4; }, -2,
                   "Invalid file format", ""},
        FormatCase{"truncated_record", [](Bytes& b) { b.resize(Offset(b, 0x61) + 4); }, -1,
                   "Invalid record structure", ""},
        FormatCase{"tag_without_length", [](Bytes& b) { b.resize(Offset(b, 0x61) + 1); }, -1,
                   "Invalid record structure", ""},
        FormatCase{"no_end_record", [](Bytes& b) { b.resize(b.size() - 2); }, -2,
                   "Invalid file format", ""},
        FormatCase{"word_first_byte_128", [](Bytes& b) { b[Offset(b, 0x21, 1) + 2] = 128; }, -2,
                   "Invalid file format", ""},
        FormatCase{"word_in_header", [](Bytes& b) { b[2 + 14] = 200; }, -2, "Invalid file format",
                   ""},
        FormatCase{"text_length_128", [](Bytes& b) { b[Offset(b, 0x41) + 2] = 130; }, -2,
                   "Invalid file format", ""},
        FormatCase{"tag_type_7", [](Bytes& b) { b[Offset(b, 0x41)] = 0x71; }, -2,
                   "Invalid file format", ""},
        FormatCase{"tag_type_15", [](Bytes& b) { b[Offset(b, 0x62, 3)] = 0xF2; }, -2,
                   "Invalid file format", ""},
        FormatCase{"stray_record", [](Bytes& b) { b[Offset(b, 0x61)] = 0x55; }, -2,
                   "Invalid file format", ""},
        FormatCase{"level_skips", [](Bytes& b) { b[Offset(b, 0x21, 1) + 3] = 3; }, -3,
                   "Unable to load file:", "Bad tree structure"},
        FormatCase{"level_zero", [](Bytes& b) { b[Offset(b, 0x21) + 3] = 0; }, -3,
                   "Unable to load file:", "Bad tree structure"},
        // What the writers could not give back as it was read.
        FormatCase{"membership_minus_half",
                   [](Bytes& b) { PutAt(b, AlphaCar(b), {128, 0, 0, 0, 0, 0x80}); }, -3,
                   "Unable to load file:", "Invalid membership"},
        FormatCase{"membership_one_and_a_half",
                   [](Bytes& b) { PutAt(b, AlphaCar(b), {129, 0, 0, 0, 0, 0x40}); }, -3,
                   "Unable to load file:", "Invalid membership"},
        FormatCase{"weight_minus_one", [](Bytes& b) { b[Offset(b, 0x51) + 11] |= 0x80; }, -3,
                   "Unable to load file:", "Invalid weight"},
        FormatCase{"argument_weight_minus_one",
                   [](Bytes& b) { b[Offset(b, 0x51, 1) + 17] |= 0x80; }, -3,
                   "Unable to load file:", "Invalid weight"},
        // Report settings beyond what the Report menu can set.
        FormatCase{"report_width_32766",
                   [](Bytes& b) { PutAt(b, Offset(b, 0x1B) + 2, {127, 254}); }, -3,
                   "Unable to load file:", "Bad report settings"},
        FormatCase{"report_width_9", [](Bytes& b) { PutAt(b, Offset(b, 0x1B) + 2, {0, 9}); }, -3,
                   "Unable to load file:", "Bad report settings"},
        FormatCase{"function_columns_100",
                   [](Bytes& b) { PutAt(b, Offset(b, 0x1B) + 6, {0, 100}); }, -3,
                   "Unable to load file:", "Bad report settings"},
        FormatCase{"tree_column_width_256",
                   [](Bytes& b) { PutAt(b, Offset(b, 0x1B) + 8, {1, 0}); }, -3,
                   "Unable to load file:", "Bad report settings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(FormatFailureTest, FailsWithItsCodeAndLeavesAnEmptyModel) {
  Bytes b = SmallFile();
  GetParam().spoil(b);
  // The small file is built and damaged first, then the receiving model is filled, so that each
  // failure has something to clear away.
  BuildRandomKb(kb(), 5);
  EXPECT_EQ(LoadBytes(b), GetParam().code);
  ASSERT_FALSE(env.display.shown.empty());
  // For -3 the first line is the general message, and the reason is checked separately below.
  EXPECT_EQ(env.display.shown.back().lines[0], GetParam().message);
  if (GetParam().code == -3) {
    EXPECT_EQ(env.errors().Reason(), GetParam().reason);
  }
  ExpectEmpty();
}

// At the edges of what the readers refuse: a membership of 1, a negative contiguous value, a
// weight above 1, the largest report numbers the menu allows.
TEST_F(KbFileTest, ValuesAtTheEdgesLoad) {
  Bytes b = SmallFile();
  PutAt(b, AlphaCar(b), kReal1);
  // Record 5 is Speed in group 1, after two for the root, two for Car and one for Price. Its real
  // ends at data offset 12, file offset 14, where the top bit is the sign. The limits from 0 to 1
  // apply to memberships, not to contiguous values.
  b[Offset(b, 0x62, 5) + 14] |= 0x80;                         // Speed: -120.5
  // Exponent 131 is a factor of 4 and 0x20/128 adds 0.25, so 4 * 1.25 = 5.
  PutAt(b, Offset(b, 0x51) + 6, {131, 0, 0, 0, 0, 0x20});     // W = 5
  PutAt(b, Offset(b, 0x1B) + 2, {0, 255});                    // width
  // One put covers two neighbouring words, {0, 99} for the columns and {0, 255} for the tree
  // column width.
  PutAt(b, Offset(b, 0x1B) + 6, {0, 99, 0, 255});             // columns, tree column width
  ASSERT_EQ(LoadBytes(b), 0);
  int car = 0, speed = 0;
  ASSERT_TRUE(model::FindAtt(kb(), 1, car));
  ASSERT_TRUE(model::FindAtt(kb(), 3, speed));
  {
    auto v = kb().LockVal(kb().opt[1].vec);
    EXPECT_EQ(model::GetElem(kb(), car, 1, *v).mem[0], 1.0);
    EXPECT_EQ(model::GetElem(kb(), speed, 1, *v).mem[0], -120.5);
  }
  EXPECT_EQ(kb().LockFnc(kb().A(car).fnc[1])->Weight(), 5.0);
  EXPECT_EQ(kb().settings.width, 255);
  EXPECT_EQ(kb().settings.fnc_columns, 99);
  EXPECT_EQ(kb().settings.tree_width, 255);
}

// A function record with more weights than the attribute has arguments: the writers write the
// arguments' weights only, so only those are taken.
TEST_F(KbFileTest, WeightsBeyondTheArgumentsAreNotTaken) {
  const Bytes small = SmallFile();
  Recs recs = Split(small);
  const std::size_t fnc = Find(recs, 0x51);
  // Car has two arguments, so this is a third argument weight. Join writes the longer length, and
  // the record stays well-formed.
  recs[fnc].data.insert(recs[fnc].data.end(), kRealHalf.begin(), kRealHalf.end());
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  int car = 0;
  ASSERT_TRUE(model::FindAtt(kb(), 1, car));
  EXPECT_EQ(kb().LockFnc(kb().A(car).fnc[1])->ArgWeight(2), 0.25);
  EXPECT_EQ(kb().LockFnc(kb().A(car).fnc[1])->ArgWeight(3), 0.0);
  const std::string path = env.Path("AGAIN.KAV");
  ASSERT_EQ(SaveBase(kb(), path), 0);
  // The extra weight must leave no trace: the file saved again equals the one it was added to.
  EXPECT_EQ(ReadBytes(path), small);
}

TEST_F(KbFileTest, MissingAndEmptyFiles) {
  EXPECT_EQ(LoadBase(kb(), env.Path("NONE.KAV")), 2);
  EXPECT_EQ(env.display.shown.back().lines[0], "File not found");
  ExpectEmpty();
  // An empty file exists and has no broken record, it merely lacks a header, so the code is -2 and
  // not 2 or -1.
  EXPECT_EQ(LoadBytes({}), -2);
  ExpectEmpty();
}

// A level that drops from 4 to 2 attaches the attribute under the level-1 attribute above.
TEST_F(KbFileTest, LevelDropAttachesAboveAndRecordsBeyondTheHeaderStop) {
  HeaderSizes h{812, 5, 1, 1, 0, 1, 0, 6, 4, 1, 0};
  Recs recs{{0x01, Header(h)}};
  // After level 4 the path is L1, L2, L3, L4. A following level 2 drops the last three and hangs
  // the new attribute under L1, which then has two children named "L2".
  for (int level : {1, 2, 3, 4, 2}) {
    recs.push_back({0x21, Cat({W(level), {2}, W(0), T("L" + std::to_string(level))})});
  }
  recs.push_back({0x41, T("")});
  recs.push_back({0x02, {}});
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  // Children are numbered from 1, so links[1] is the first tree and links[2] below is the
  // attribute that came after the drop.
  const int top = kb().A(model::kRoot).links[1];
  ASSERT_EQ(kb().A(top).low_count, 2);
  EXPECT_EQ(kb().A(kb().A(top).links[2]).text.Name(), "L2");
  EXPECT_EQ(model::CheckModel(kb()), "");

  // Eleven trees under a header that announces ten: the records stop the load, no table
  // overflows.
  h = HeaderSizes{812, 10, 10, 10, 0, 1, 0, 11, 0, 10, 0};
  recs = {{0x01, Header(h)}};
  // Ten level-1 attributes match the header, and the eleventh must be refused. The header itself
  // passes its checks, so the refusal has to come from reading the records.
  for (int i = 0; i < 11; ++i) recs.push_back({0x21, Cat({W(1), {2}, W(0), T("T")})});
  recs.push_back({0x02, {}});
  EXPECT_EQ(LoadBytes(Join(recs)), -3);
  EXPECT_EQ(env.errors().Reason(), "Bad tree structure");
  ExpectEmpty();

  // 25 attributes under a header that announces 24.
  h = HeaderSizes{812, 24, 1, 1, 0, 1, 0, 25, 23, 1, 0};
  recs = {{0x01, Header(h)}};
  // Each level is one deeper than the last, so no level is skipped and the count is what stops the
  // load. The reason is still "Bad tree structure".
  for (int i = 1; i <= 25; ++i) recs.push_back({0x21, Cat({W(i), {1}, W(0), T("D")})});
  recs.push_back({0x02, {}});
  EXPECT_EQ(LoadBytes(Join(recs)), -3);
  EXPECT_EQ(env.errors().Reason(), "Bad tree structure");
  ExpectEmpty();
}

// Groups beyond what the header announced would need more vector slots than there are.
TEST_F(KbFileTest, GroupsBeyondTheHeaderThatOverflowTheVectorsStopTheLoad) {
  // 13 aggregates in a line over one basic attribute: 14 slots more for every group.
  HeaderSizes h{812, 14, 1, 1, 0, 1, 0, 15, 13, 1, 0};
  Recs recs{{0x01, Header(h)}};
  for (int i = 1; i <= 14; ++i) recs.push_back({0x21, Cat({W(i), {1}, W(0), T("D")})});
  // With g groups the root and 13 aggregates need 14g slots and the basic attribute 1: four groups
  // take 57, five would take 71. Five groups are within the limit on groups, so the refusal comes
  // from the vectors.
  for (int g = 1; g <= 5; ++g) recs.push_back({0x41, T("G" + std::to_string(g))});
  recs.push_back({0x02, {}});
  EXPECT_EQ(LoadBytes(Join(recs)), -3);
  EXPECT_EQ(env.errors().Reason(), "Too many groups");
  ExpectEmpty();
  // The last record is the end record, so the one before it is group G5.
  recs.erase(recs.end() - 2);  // four groups fit
  EXPECT_EQ(LoadBytes(Join(recs)), 0);
  EXPECT_EQ(kb().grp_count, 4);
  EXPECT_EQ(kb().slots_in_use, 57);
  EXPECT_EQ(model::CheckModel(kb()), "");
}

// Records that no longer fit are passed over; the rest of the file loads.
TEST_F(KbFileTest, RuleCountThatNoLongerMatchesDropsOnlyThatFunction) {
  Recs recs = Split(SmallKb::Expected());
  const std::size_t i = Find(recs, 0x52);
  // The low byte of the rule count. With one more rule inserted below, count and records agree
  // with each other, but Car's arguments still give two rules, so the stored table no longer fits.
  recs[i].data[1] = 3;
  recs.insert(recs.begin() + static_cast<long>(i) + 1, Rec{0x53, {1, 1, 1}});
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  const int car = kb().A(model::kRoot).links[1];
  // Handle 0 means no function. The second group's function follows in the file and must still
  // arrive, which shows that the reader passes over the dropped function's rules without losing
  // its place.
  EXPECT_EQ(kb().A(car).fnc[1], 0);
  EXPECT_NE(kb().A(car).fnc[2], 0);
  EXPECT_EQ(kb().opt_count, 2);
  EXPECT_EQ(model::CheckModel(kb()), "");
}

TEST_F(KbFileTest, EleventhDomainValueSixthGroupEleventhOptionAndUnknownAttributesAreSkipped) {
  Recs recs = Split(SmallKb::Expected());
  // Car gets values 3 to 11 (the header's largest domain stays 2: only the records grow).
  std::size_t at = Find(recs, 0x33, 1) + 1;
  // Car already has two values, so nine more make eleven. Advancing the position with each
  // insertion keeps them in order, and the last is the one to be dropped.
  for (int v = 3; v <= 11; ++v) {
    recs.insert(recs.begin() + static_cast<long>(at++),
                Rec{0x33, Cat({{2}, T("x" + std::to_string(v))})});
  }
  // Four more groups, the sixth with a function of Car that must not arrive anywhere.
  at = Find(recs, 0x61);
  // The four records of the second group's function, up to the first option. They are copied
  // before the inserts below move the positions.
  const Recs fnc(recs.begin() + static_cast<long>(Find(recs, 0x51, 1)),
                 recs.begin() + static_cast<long>(Find(recs, 0x61)));
  for (int g = 3; g <= 6; ++g) {
    recs.insert(recs.begin() + static_cast<long>(at++), Rec{0x41, T("G" + std::to_string(g))});
    if (g == 6) {
      // If the reader kept G5 as the current group after skipping G6, this function would land
      // there. The count of two functions for Car further down excludes it.
      for (const Rec& r : fnc) recs.insert(recs.begin() + static_cast<long>(at++), r);
    }
  }
  // A function and an option value of an attribute the file does not have, and values of
  // slots no attribute has.
  at = Find(recs, 0x41, 1);
  // Placed before G2 and thus within group 1, where Car's real function has just been read and
  // could be overwritten by mistake.
  recs.insert(recs.begin() + static_cast<long>(at), Rec{0x51, Cat({W(99), {1, 1}, kReal1})});
  recs.insert(recs.begin() + static_cast<long>(at) + 1, Rec{0x52, Cat({W(2), kReal0, {1, 1, 1}})});
  at = Find(recs, 0x62) + 1;
  recs.insert(recs.begin() + static_cast<long>(at),
              Rec{0x62, Cat({W(99), W(1), {0, 0}, {1}, kReal1})});
  // Price is a basic attribute with a single slot, so group 2 doesn't exist for it. The record
  // below names group 6 for Car. Writing either to a computed position could hit a neighbour's
  // slot.
  recs.insert(recs.begin() + static_cast<long>(at),
              Rec{0x62, Cat({W(2), W(2), {0, 0}, {1}, kReal1})});
  recs.insert(recs.begin() + static_cast<long>(at),
              Rec{0x62, Cat({W(1), W(6), {0, 0}, {1}, kReal1})});
  // Eleven options in all.
  at = recs.size() - 1;
  // Inserted before the end record, so these follow Beta. Each brings a value for Price, and the
  // eleventh option's value has no vector to go to.
  for (int o = 3; o <= 11; ++o) {
    recs.insert(recs.begin() + static_cast<long>(at++), Rec{0x61, T("O" + std::to_string(o))});
    recs.insert(recs.begin() + static_cast<long>(at++),
                Rec{0x62, Cat({W(2), W(1), {0, 0}, {1}, kReal1})});
  }
  HeaderSizes h;
  // The announced counts stay at the limits, since 6 groups or 11 options in the header would be
  // refused before a record is read.
  h.groups = 5, h.options = 10;
  recs[0].data = Header(h);
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  EXPECT_EQ(model::CheckModel(kb()), "");
  int price = 0, car = 0;
  ASSERT_TRUE(model::FindAtt(kb(), 2, price));
  ASSERT_TRUE(model::FindAtt(kb(), 1, car));
  EXPECT_EQ(model::DomSize(kb(), car), 10);
  EXPECT_EQ(kb().grp_count, 5);
  EXPECT_EQ(kb().grp[5].Name(), "G5");
  // One function in each of the first two groups: those of attribute 99 and of G6 added nothing.
  EXPECT_EQ(model::CountFnc(kb(), car), 2);
  EXPECT_EQ(kb().opt_count, 10);
  EXPECT_EQ(kb().opt[10].text.Name(), "O10");
  // The records of the unknown attribute and slots left option 1 as it was saved.
  auto v = kb().LockVal(kb().opt[1].vec);
  // Car in group 2 was saved undefined and Price has 1 at its second value. A stray write from one
  // of the added records would disturb such neighbours.
  EXPECT_TRUE(model::IsUndef(model::GetElem(kb(), car, 2, *v)));
  EXPECT_EQ(model::GetElem(kb(), price, 1, *v).mem[1], 1.0);
}

TEST_F(KbFileTest, MissingSettingsRecordsKeepTheCurrentValues) {
  Recs recs = Split(SmallKb::Expected());
  // After the erase, index 2 is the 0x1B record, whose first two bytes are the width.
  recs.erase(recs.begin() + 2, recs.begin() + 6);  // 1/2, 1/3, 1/4, 1/10
  recs[2].data[0] = 0, recs[2].data[1] = 99;       // 1/11: width 99
  // Loading empties the model but leaves settings without a record as they are. The values set
  // here differ from those in the erased records, so a load that restored the start-up values
  // would be noticed.
  kb().chk_setting = 2;
  kb().prop_comb = 2, kb().prop_norm = 2;
  kb().settings.undef_display = 0;
  kb().settings.sections[6] = 1;
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  EXPECT_EQ(kb().text.Name(), "Cars");
  EXPECT_EQ(kb().chk_setting, 2);
  EXPECT_EQ(kb().prop_comb, 2);
  EXPECT_EQ(kb().settings.undef_display, 0);
  EXPECT_EQ(kb().settings.sections[6], 1);
  EXPECT_EQ(kb().settings.width, 99);
}

TEST_F(KbFileTest, SettingsBytesAreDecodedAsTheTablesSay) {
  Recs recs = Split(SmallKb::Expected());
  // Byte 10 decodes to 2 and byte 33 to 6, while 7 belongs to no setting and becomes 0 without
  // stopping the load.
  recs[2].data = {10, 33, 7};  // 1/2: Yes, decision tree, unknown byte
  recs[3].data = {2, 9};       // 1/3: 9 is no method
  recs[4].data = {0, 5};       // 1/4: any non-zero byte is 1
  // Fourteen bytes of value 3. All sections read as 1, so any non-zero byte switches a section on,
  // as with the undefined settings above.
  recs[5].data.assign(14, 3);  // 1/10
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  EXPECT_EQ(kb().chk_setting, 2);
  EXPECT_EQ(kb().settings.further, 6);
  EXPECT_EQ(kb().settings.fnc_view, 0);
  EXPECT_EQ(kb().prop_comb, 2);
  EXPECT_EQ(kb().prop_norm, 0);
  EXPECT_EQ(kb().settings.undef_display, 0);
  EXPECT_EQ(kb().settings.undef_report, 1);
  for (int s = 1; s <= 14; ++s) EXPECT_EQ(kb().settings.sections[s], 1);
}

TEST_F(KbFileTest, RulesOutsideTheDomainStayAsCreated) {
  Recs recs = Split(SmallKb::Expected());
  const std::size_t i = Find(recs, 0x53);
  // Rule bytes are {entered, low, high}, and Car has the values 1 and 2. The records claim to be
  // entered, but with bounds that don't fit they are ignored and the rule keeps its initial {0, 1,
  // 2}.
  recs[i].data = {1, 0, 2};      // low 0
  recs[i + 1].data = {1, 2, 3};  // high beyond the two values
  const std::size_t j = Find(recs, 0x53, 2);
  recs[j].data = {1, 2, 1};  // low above high
  ASSERT_EQ(LoadBytes(Join(recs)), 0);
  EXPECT_EQ(model::CheckModel(kb()), "");
  const int car = kb().A(model::kRoot).links[1];
  auto f1 = kb().LockFnc(kb().A(car).fnc[1]);
  EXPECT_EQ(f1->Rule(0), (store::RuleRec{0, 1, 2}));
  EXPECT_EQ(f1->Rule(1), (store::RuleRec{0, 1, 2}));
  EXPECT_EQ(f1->Entered(), 0);
  auto f2 = kb().LockFnc(kb().A(car).fnc[2]);
  EXPECT_EQ(f2->Rule(0), (store::RuleRec{0, 1, 2}));
  // The count follows the rules that were taken. Both rules of f1 were rejected, hence 0; in f2
  // the last record {1, 1, 1} is still valid, hence 1.
  EXPECT_EQ(f2->Entered(), 1);
}

TEST_F(KbFileTest, ChainsOfChainsKeepTheirChainList) {
  // Three attributes of one chain list whose later members come first in the walk: C chains
  // from B, B from A.
  for (unsigned order = 0; order < 2; ++order) {
    KbEnv src;
    KnowledgeBase& s = src.kb();
    const int c = model::InsAtt(s, model::kRoot, 1);
    const int b = model::InsAtt(s, model::kRoot, 2);
    // The source comes third, so the file names it in two chain records before its own record
    // appears. The reader can't resolve the chain on first sight.
    const int a = model::InsAtt(s, model::kRoot, 3);
    model::MakeDom(s, a, model::kDomDiscrete);
    model::AddDomVal(s, a, 1, TextRec::Make("x"), true);
    // Both attributes are chained with a as the source argument, and the two passes differ in
    // which is joined first. Saving and loading must keep the same dump either way.
    model::SetChain(s, order == 0 ? b : c, a);
    model::SetChain(s, order == 0 ? c : b, a);
    ASSERT_EQ(model::CheckModel(s), "");
    const std::string path = src.Path("C.KAV");
    ASSERT_EQ(SaveBase(s, path), 0);
    ASSERT_EQ(LoadBase(kb(), path), 0);
    EXPECT_EQ(model::CheckModel(kb()), "");
    EXPECT_EQ(Dump(kb()), Dump(s));
  }
}

TEST_F(KbFileTest, FunctionsThatAreNotRuleTablesAreInternalErrors) {
  SmallKb small(kb());
  const std::string path = env.Path("X.KAV");
  {
    // Changes the function of the second group only, inside a block so that the lock is gone
    // before SaveBase runs.
    auto f = kb().LockFnc(kb().A(small.car).fnc[2]);
    f->SetRepr(1);
  }
  EXPECT_EQ(model::InternalTag([&] { SaveBase(kb(), path); }), "SaveFnc: Represent.");
  // The changed representation is still in place, but the attribute's function type is now met
  // first, so the tag changes.
  kb().A(small.car).fnc_type = 2;
  EXPECT_EQ(model::InternalTag([&] { SaveBase(kb(), path); }), "SaveFnc: Non-discr.");
}

TEST_F(KbFileTest, WordsAndLongsHaveTheirByteOrders) {
  RecBuf rec;
  RecWriter w(rec, 0x11);
  // The same number in both orders: 300 = 1 * 256 + 44 gives {1, 44} as a word and {44, 1, 0, 0}
  // as a long. With the six-byte real the record is 2 + 4 + 6 = 12 bytes long.
  w.Word(300);
  w.Long(300);
  w.Real(1.0);
  ASSERT_EQ(rec.len, 12);
  EXPECT_EQ(Bytes(rec.data.begin(), rec.data.begin() + 12),
            (Bytes{1, 44, 44, 1, 0, 0, 129, 0, 0, 0, 0, 0}));
  RecReader r(rec);
  EXPECT_EQ(r.Word(), 300);
  EXPECT_EQ(r.Long(), 300);
  EXPECT_EQ(r.Real(), 1.0);
  // Reading past the end gives 0 and doesn't mark the record as bad. Bad() therefore reports wrong
  // content, and a short record reads as if padded with zeros.
  EXPECT_EQ(r.Byte(), 0);  // beyond the data
  EXPECT_FALSE(r.Bad());
  // The codes 0 to 6 survive the way to a byte and back. Bytes and codes outside the tables give 0
  // in both directions, as the lines below show.
  for (int code = 0; code <= 6; ++code) EXPECT_EQ(SetCodeValue(SetCodeByte(code)), code);
  EXPECT_EQ(SetCodeValue(2), 0);
  EXPECT_EQ(SetCodeValue(34), 0);
  EXPECT_EQ(SetCodeByte(7), 0);
}

// A device written to by name is never erased when the write fails, by either writer. The
// device is a node of /dev/full's own in the test's directory, so a writer that erased it
// would take nothing from the system.
TEST_F(KbFileTest, WritersNeverEraseADeviceTheyFailedToWrite) {
  const std::string full = env.Path("FULL");
  // On Linux, character device 1, 7 accepts an open but fails writes for lack of space, so the
  // failure comes after the writer has opened its target. Creating nodes needs privileges, hence
  // the skip.
  if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device nodes here (root only)";
  SmallKb small(kb());
  EXPECT_EQ(SaveBase(kb(), full), 101);
  // The first failure leaves its result behind. Clearing it makes sure the second 101 comes from
  // SaveAsc's own write.
  kb().errors.ClearIoResult();
  EXPECT_EQ(SaveAsc(kb(), full), 101);
  struct stat st;
  // lstat looks at the node itself, so a link or a regular file put in its place wouldn't pass for
  // the device.
  ASSERT_EQ(::lstat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(KbFileTest, LongTextsAreCutOnReading) {
  RecBuf rec;
  rec.tag = 0x41;
  // The lengths are 25 and 70, above the 20 and 58 characters a TextRec keeps, so t takes 1 + 25 +
  // 1 + 70 = 97 bytes.
  Bytes t = T(std::string(25, 'n'), std::string(70, 'd'));
  std::copy(t.begin(), t.end(), rec.data.begin());
  rec.len = static_cast<std::int16_t>(t.size() + 1);
  // A marker right behind the text. Reading 7 at the end proves that the reader advanced by the
  // stored lengths and not by the shortened ones, which would leave it inside the description.
  rec.data[t.size()] = 7;
  RecReader r(rec);
  const TextRec got = r.Text();
  EXPECT_EQ(got.Name(), std::string(20, 'n'));
  EXPECT_EQ(got.Desc(), std::string(58, 'd'));
  EXPECT_EQ(r.Byte(), 7);
}

}  // namespace
}  // namespace kav::files
