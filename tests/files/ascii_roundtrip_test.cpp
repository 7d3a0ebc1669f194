// The interchange writer and the round trips: the text of a small knowledge base line for
// line, random knowledge bases written and read back into the same model with every real
// rounded to six decimals, a file written, read and written again identical, and the binary
// file and the interchange file converted into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "files/ascii_load.h"
#include "files/ascii_save.h"
#include "files/kb_load.h"
#include "files/kb_save.h"
#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "model/groups.h"
#include "model/options.h"
#include "model/utility_function.h"
#include "model/value_vectors.h"
#include "tests/files/kb_env.h"
#include "tests/model/model_fixture.h"

namespace kav::files {
namespace {

using model::KnowledgeBase;
using store::TextRec;

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(text.substr(start, p - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return out;
}

// A small knowledge base: Car over Price and Speed, Safety chaining from Price, two groups,
// one option.
void SmallKb(KnowledgeBase& kb) {
  kb.text = TextRec::Make("Cars", "Choosing a car");
  int car = model::InsAtt(kb, model::kRoot, 1);
  kb.A(car).text = TextRec::Make("Car");
  int price = model::InsAtt(kb, car, 1);
  kb.A(price).text = TextRec::Make("Price", "What it costs");
  int speed = model::InsAtt(kb, car, 2);
  kb.A(speed).text = TextRec::Make("Speed");
  int safety = model::InsAtt(kb, car, 3);
  kb.A(safety).text = TextRec::Make("Safety");
  model::MakeDom(kb, car, model::kDomDiscrete);
  model::AddDomVal(kb, car, 1, TextRec::Make("bad"), true);
  model::AddDomVal(kb, car, 2, TextRec::Make("good", "Worth it"), true);
  model::MakeDom(kb, price, model::kDomDiscrete);
  model::SetDomOrd(kb, price, model::kOrderDecreasing);
  for (int v = 1; v <= 3; ++v)
    model::AddDomVal(kb, price, v, TextRec::Make(v == 1 ? "high" : v == 2 ? "mid" : "low"), true);
  model::MakeDom(kb, speed, model::kDomContiguous);
  model::SetConDom(kb, speed, TextRec::Make("km/h", "Top speed"), 1);
  ASSERT_EQ(model::CanChain(kb, safety, price), 0);
  model::SetChain(kb, safety, price);
  model::SetGrpText(kb, 1, TextRec::Make("Main"));
  model::AddGrp(kb, TextRec::Make("Other", "A second view"));
  int size = 0;
  ASSERT_EQ(model::CreDisFnc(kb, car, 1, 0, size), app::kConfirmWarning);
  ASSERT_EQ(size, 9);
  model::CreFnc(kb, car, 1, 0, size);
  {
    auto f = kb.LockFnc(kb.A(car).fnc[1]);
    f->SetWeight(0.5);
    f->SetArgWeight(1, 0.25);
    f->SetArgWeight(3, 0.75);
    f->SetDetermined(0.5);
    f->SetChkMode(2);
    f->SetView(model::kSetComplex);
    f->SetRule(0, store::RuleRec{1, 1, 1});
    f->SetRule(8, store::RuleRec{1, 2, 2});
    f->SetEntered(2);
    f.Mod();
  }
  model::AddOpt(kb, 1);
  model::SetOptText(kb, 1, TextRec::Make("Mini", "Small and cheap"));
  auto v = kb.LockVal(kb.opt[1].vec);
  model::ValElem e;
  e.mem.fill(0.0);
  e.mem[1] = 0.5;
  e.mem[2] = 1.0;
  v->Put(model::AttSlot(kb, price, 1), e);
  e.mem.fill(0.0);
  e.mem[0] = -12.25;
  v->Put(model::AttSlot(kb, speed, 1), e);
  for (int s = 1; s <= kb.vec_capacity; ++s) {
    if (kb.slots[s].att != price && kb.slots[s].att != speed && kb.slots[s].att != 0)
      model::FlagElem(kb, 1, *v, s);
  }
  v.Mod();
}

TEST(AscSaveTest, SmallKnowledgeBaseIsWrittenLineForLine) {
  KbEnv env;
  SmallKb(env.kb());
  ASSERT_EQ(model::CheckModel(env.kb()), "");
  const std::string path = env.Path("CARS.KIF");
  ASSERT_EQ(SaveAsc(env.kb(), path), 0);
  const std::string largest = AscReal(env.kb().store.LargestObject());
  const std::vector<std::string> want{" KAV I1.5",
                                      " KKB Cars",
                                      "DChoosing a car",
                                      "T1 t3 A4 a1 b2 c1 v3 G2 O1 o8",
                                      "PF- UDU MC* ME* MDC",
                                      "=" + largest,
                                      " ATT Car",
                                      "D",
                                      "L1 I1",
                                      " DOM D+",
                                      "Bbad",
                                      "Ggood",
                                      "DWorth it",
                                      " ATT Price",
                                      "DWhat it costs",
                                      "L2 I2",
                                      " DOM D-",
                                      "Ghigh",
                                      "Nmid",
                                      "Blow",
                                      " ATT Speed",
                                      "D",
                                      "L2 I3",
                                      " DOM C~ d1Nkm/h",
                                      "DTop speed",
                                      " ATT Safety",
                                      "D",
                                      "L2 I4",
                                      "C2",
                                      " DOM D-",
                                      "Ghigh",
                                      "Nmid",
                                      "Blow",
                                      " GRP Main",
                                      "D",
                                      " FNC DI I1",
                                      "W0.500000 w1=0.250000 w3=0.750000",
                                      "S9 d0.500000 MC+ ME* MDC",
                                      "R1 r1:2 r1:2 r1:2 r1:2 r1:2 r1:2 r1:2 R2",
                                      " GRP Other",
                                      "DA second view",
                                      " OPT Mini",
                                      "DSmall and cheap",
                                      " VAL E * G1 I0",
                                      " VAL E * G2 I0",
                                      " VAL E * G1 I1",
                                      " VAL E * G2 I1",
                                      " VAL G1 I2",
                                      "V2=0.500000 V3",
                                      " VAL G1 I3",
                                      "V-12.250000",
                                      " VAL E * G1 I4",
                                      " VAL E * G2 I4",
                                      " RPT RIKACDEgfo W78",
                                      "Tat Fc1 EBw12c0 fSA egw12c0 vBw12c0 XG"};
  const std::vector<std::string> got = Lines(Text(path));
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    ASSERT_EQ(i < got.size() ? got[i] : "(none)", i < want.size() ? want[i] : "(none)") << i;
  }
}

// A window's saved screen area is an object of the store too, larger than any of a small
// knowledge base's: both files give the knowledge base's own largest object all the same.
TEST(AscSaveTest, TheLargestObjectIsTheKnowledgeBasesWhateverElseTheStoreHolds) {
  KbEnv env;
  SmallKb(env.kb());
  const std::string kif = env.Path("A.KIF"), kav = env.Path("A.KAV");
  ASSERT_EQ(SaveAsc(env.kb(), kif), 0);
  ASSERT_EQ(SaveBase(env.kb(), kav), 0);
  const std::string before_kif = Text(kif), before_kav = Text(kav);
  const std::int32_t own = env.kb().store.LargestObject();
  ASSERT_LT(own, 4000);
  void* area = nullptr;
  store::ObjHandle screen = env.kb().store.CreObj(4000, &area);
  ASSERT_NE(screen, 0);
  ASSERT_EQ(SaveAsc(env.kb(), kif), 0);
  ASSERT_EQ(SaveBase(env.kb(), kav), 0);
  EXPECT_EQ(Text(kif), before_kif);
  EXPECT_EQ(Text(kav), before_kav);
  EXPECT_NE(Text(kif).find("\r\n=" + AscReal(own) + "\r\n"), std::string::npos);
  env.kb().store.DelObj(screen);
}

TEST(AscSaveTest, NoLineIsLongerThan127Characters) {
  KbEnv env;
  BuildLargestKb(env.kb());
  KnowledgeBase& kb = env.kb();
  // Weights as large as a stored real gets, on a function with ten arguments.
  int wide = 0;
  for (int a = 2; a <= kb.max_att; ++a) {
    if (!kb.A(a).free && kb.A(a).low_count > kb.A(wide).low_count && kb.A(a).fnc[1] != 0) wide = a;
  }
  ASSERT_NE(wide, 0);
  {
    auto f = kb.LockFnc(kb.A(wide).fnc[1]);
    f->SetWeight(1.0e30);
    for (int i = 1; i <= kb.A(wide).low_count; ++i) f->SetArgWeight(i, 1.0e30 + i);
    f.Mod();
  }
  const std::string path = env.Path("WIDE.KIF");
  ASSERT_EQ(SaveAsc(kb, path), 0);
  const std::vector<std::string> lines = Lines(Text(path));
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  EXPECT_LE(longest, 127u);
  EXPECT_GT(longest, 100u);  // the weight line was long enough to be continued
  KbEnv back;
  ASSERT_EQ(LoadAsc(back.kb(), path), 0) << back.errors().Reason();
  EXPECT_EQ(DumpDiff(DumpKif(back.kb()), DumpKif(kb)), "");
}

// Random knowledge bases: written and read back they are the same model with their reals at
// six decimals; written again the text is identical; and through the binary file as well.
TEST(AscRoundTripTest, RandomKnowledgeBases) {
  int functions = 0, chains = 0, options = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    KbEnv src;
    BuildRandomKb(src.kb(), seed);
    ASSERT_EQ(model::CheckModel(src.kb()), "");
    chains += model::TreeStats(src.kb()).chains;
    functions += model::CountFncs(src.kb(), model::kRoot);
    options += src.kb().opt_count;
    const std::string first = src.Path("A.KIF");
    ASSERT_EQ(SaveAsc(src.kb(), first), 0);
    const std::string want = DumpKif(src.kb());

    KbEnv dst(24000);  // small: objects are swapped out and back while loading
    ASSERT_EQ(LoadAsc(dst.kb(), first), 0) << dst.errors().Reason();
    ASSERT_EQ(model::CheckModel(dst.kb()), "");
    ASSERT_EQ(DumpDiff(DumpKif(dst.kb()), want), "");
    EXPECT_FALSE(dst.kb().modified);
    const std::string second = dst.Path("B.KIF");
    ASSERT_EQ(SaveAsc(dst.kb(), second), 0);
    ASSERT_EQ(Text(second), Text(first));

    // Interchange to binary and back: nothing lost beyond the rounding.
    const std::string bin = dst.Path("C.KAV");
    ASSERT_EQ(SaveBase(dst.kb(), bin), 0);
    KbEnv third;
    ASSERT_EQ(LoadBase(third.kb(), bin), 0);
    ASSERT_EQ(DumpDiff(DumpKif(third.kb()), want), "");
    const std::string again = third.Path("D.KIF");
    ASSERT_EQ(SaveAsc(third.kb(), again), 0);
    ASSERT_EQ(Text(again), Text(first));
    // Binary to interchange: the binary file of the source and that of the converted one.
    const std::string src_bin = src.Path("E.KAV");
    ASSERT_EQ(SaveBase(src.kb(), src_bin), 0);
    KbEnv fourth;
    ASSERT_EQ(LoadBase(fourth.kb(), src_bin), 0);
    ASSERT_EQ(SaveAsc(fourth.kb(), fourth.Path("F.KIF")), 0);
    ASSERT_EQ(Text(fourth.Path("F.KIF")), Text(first));
  }
  EXPECT_GT(functions, 100);
  EXPECT_GT(chains, 20);
  EXPECT_GT(options, 200);
}

TEST(AscRoundTripTest, LargestKnowledgeBase) {
  KbEnv src;
  BuildLargestKb(src.kb());
  const std::string path = src.Path("L.KIF");
  ASSERT_EQ(SaveAsc(src.kb(), path), 0);
  KbEnv dst(64 * 1024);
  ASSERT_EQ(LoadAsc(dst.kb(), path), 0) << dst.errors().Reason();
  EXPECT_EQ(model::CheckModel(dst.kb()), "");
  EXPECT_EQ(DumpDiff(DumpKif(dst.kb()), DumpKif(src.kb())), "");
}

TEST(AscSaveTest, AFailedWriteLeavesNoFile) {
  KbEnv env;
  SmallKb(env.kb());
  EXPECT_EQ(SaveAsc(env.kb(), env.Path("NO/SUCH/DIR.KIF")), 3);
  EXPECT_FALSE(std::filesystem::exists(env.Path("NO")));
}

// What the reader must do with any input, as the fuzz target checks it: load or fail with a
// code; a loaded model saves, and what it saves loads and saves into the same text.
void ExpectStableRoundTrip(const std::string& path) {
  KbEnv env(64 * 1024);
  if (LoadAsc(env.kb(), path) != 0) return;
  if (env.kb().grp_count > 0) {
    EXPECT_EQ(model::CheckModel(env.kb()), "");
  }
  const std::string again = env.Path("G.KIF");
  ASSERT_EQ(SaveAsc(env.kb(), again), 0);
  const std::string first = Text(again);
  ASSERT_EQ(LoadAsc(env.kb(), again), 0) << Text(again);
  ASSERT_EQ(SaveAsc(env.kb(), again), 0);
  EXPECT_EQ(Text(again), first);
}

TEST(AscRoundTripTest, OptionsWithoutGroups) {
  // The root's slot 1 exists without groups: its value section names slot 1.
  KbEnv env;
  const std::string path = env.Path("O.KIF");
  std::ofstream(path, std::ios::binary) << " KAV I1.5\r\n OPT o\r\n VAL * G1 I0\r\n";
  ASSERT_EQ(LoadAsc(env.kb(), path), 0);
  EXPECT_EQ(env.kb().opt_count, 1);
  ExpectStableRoundTrip(path);
}

// Inputs the fuzz target once failed on.
TEST(AscRoundTripTest, FuzzRegressions) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(KAV_ASC_REGRESSIONS)) {
    SCOPED_TRACE(e.path().string());
    ExpectStableRoundTrip(e.path().string());
    ++n;
  }
  EXPECT_GE(n, 3);
}

// A text that holds CR, LF or character 26 (a binary file can bring one) would end its line or
// the file: the writer refuses it before anything is written, naming the object and the
// character, and the binary file still holds it.
TEST(AscSaveTest, ATextThatWouldEndItsLineOrTheFileIsRefused) {
  struct Case {
    std::function<void(KnowledgeBase&)> spoil;
    std::string reason;
  };
  auto att = [](KnowledgeBase& kb, int number) -> model::AttRec& {
    int a = 0;
    model::NumAtts(kb);
    EXPECT_TRUE(model::FindAtt(kb, number, a));
    return kb.A(a);
  };
  const std::vector<Case> cases = {
      {[](KnowledgeBase& kb) { kb.text = TextRec::Make("Ca\nrs"); },
       "LF in the name of the knowledge base"},
      {[&](KnowledgeBase& kb) { att(kb, 2).text = TextRec::Make("Price", "What\rit costs"); },
       "CR in the description of attribute \"Price\""},
      {[&](KnowledgeBase& kb) { att(kb, 3).text = TextRec::Make("Sp\x1a" "eed"); },
       "character 26 in the name of attribute \"Sp^Zeed\""},
      {[&](KnowledgeBase& kb) {
         model::SetDomVal(kb, kb.A(model::kRoot).links[1], 2, TextRec::Make("good", "Worth\nit"));
       },
       "LF in the description of value \"good\" of attribute \"Car\""},
      {[&](KnowledgeBase& kb) {
         int speed = 0;
         model::NumAtts(kb);
         ASSERT_TRUE(model::FindAtt(kb, 3, speed));
         model::SetConDom(kb, speed, TextRec::Make("km\r"), 1);
       },
       "CR in the name of the unit of attribute \"Speed\""},
      {[](KnowledgeBase& kb) { model::SetGrpText(kb, 2, TextRec::Make("Other", "\x1a")); },
       "character 26 in the description of group \"Other\""},
      {[](KnowledgeBase& kb) { model::SetOptText(kb, 1, TextRec::Make("Mi\nni")); },
       "LF in the name of option \"Mi^Jni\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    KbEnv env;
    SmallKb(env.kb());
    c.spoil(env.kb());
    const std::string path = env.Path("OUT.KIF");
    std::ofstream(path) << "before";
    EXPECT_EQ(SaveAsc(env.kb(), path), app::kTextRefused);
    EXPECT_EQ(env.errors().Reason(), c.reason);
    EXPECT_EQ(Text(path), "before");
    const app::Message m = app::IoErrorMessage(app::kTextRefused, path, env.errors().Reason());
    EXPECT_EQ(m.lines, (std::vector<std::string>{"Character not allowed in ASCII file:", c.reason,
                                                 "File: " + path}));
    EXPECT_GE(m.width, static_cast<int>(std::max(c.reason.size(), m.lines[0].size())) + 6);
    EXPECT_EQ(SaveBase(env.kb(), env.Path("OUT.KAV")), 0);
  }
}

}  // namespace
}  // namespace kav::files
