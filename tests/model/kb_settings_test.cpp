// The model's setters of settings and texts: a change is stored and marks the knowledge base
// modified, the same value again changes nothing at all and says so.
#include "model/kb_settings.h"

#include <functional>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/utility_function.h"
#include "tests/model/model_fixture.h"

namespace kav::model {
namespace {

// Runs each setter twice through a table of cases: the first call must report a change, the second
// must return false and leave the model as it was. The cases share one knowledge base and run in
// order, so a value set by one is still there for the next. Two shorter tests cover the blank that
// replaces an empty attribute name, and report sections, where a toggle has no same value to
// repeat and so counts as a change on both calls.
class SetterTest : public ModelTest {
 protected:
  // An aggregate with a function over two basic attributes.
  int Aggregate() {
    // The function comes last, once a and both children have their domains. It belongs to group 1,
    // the entry FncView reads, and starts with no rules entered.
    const int a = Ins(kRoot);
    GiveDom(a, 2);
    for (int i = 0; i < 2; ++i) GiveDom(Ins(a), 2);
    GiveFnc(a, 1);
    return a;
  }
  int FncView(int a) {
    auto f = kb().LockFnc(kb().A(a).fnc[1]);
    return f->View();
  }
};

TEST_F(SetterTest, AChangeIsStoredAndModifiesTheSameValueChangesNothing) {
  const int a = Aggregate();
  const TextRec car = TextRec::Make("Car choice", "Which car to buy");
  struct Case {
    const char* what;
    std::function<bool()> set;
    std::function<bool()> stored;
  };
  // The lambdas capture a and car by reference, so both must outlive this vector.
  const std::vector<Case> cases = {
      {"consistency setting", [&] { return SetChkSetting(kb(), kSetYes); },
       [&] { return kb().chk_setting == kSetYes; }},
      {"undefined display", [&] { return SetUndefDisplay(kb(), 0); },
       [&] { return kb().settings.undef_display == 0; }},
      {"a flag of the report format",
       [&] { return SetReportSetting(kb(), &KbSettings::top_down, 1); },
       [&] { return kb().settings.top_down == 1; }},
      {"the view of functions in reports",
       [&] { return SetReportSetting(kb(), &KbSettings::fnc_view, kSetOrdered); },
       [&] { return kb().settings.fnc_view == kSetOrdered; }},
      {"a number of the report format",
       [&] { return SetReportSetting(kb(), &KbSettings::width, 132); },
       [&] { return kb().settings.width == 132; }},
      {"the knowledge base's text", [&] { return SetKbText(kb(), car); },
       [&] { return kb().text == car; }},
      {"an attribute's text", [&] { return SetAttText(kb(), a, car); },
       [&] { return kb().A(a).text == car; }},
      {"a function's view",
       [&] {
         AttCtx ctx;
         AccCtx(kb(), a, 1, ctx);
         // The result is kept in a variable so that RelCtx can run before the lambda returns.
         const bool changed = SetFncView(kb(), ctx, kSetElementary);
         RelCtx(kb(), ctx);
         return changed;
       },
       [&] { return FncView(a) == kSetElementary; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.stored()) << "the case must start from another value";
    const KbSettings settings = kb().settings;
    kb().modified = false;
    EXPECT_TRUE(c.set());
    EXPECT_TRUE(c.stored());
    EXPECT_TRUE(kb().modified);

    kb().modified = false;
    // Taken after modified is cleared, because the snapshot includes that flag. It has no field
    // for the settings or chk_setting, so those are saved and compared separately.
    const Snapshot before = TakeSnapshot(kb());
    const KbSettings changed = kb().settings;
    const int chk = kb().chk_setting;
    EXPECT_FALSE(c.set());
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(SnapshotDiff(before, TakeSnapshot(kb())), "");
    EXPECT_EQ(kb().settings, changed);
    EXPECT_EQ(kb().chk_setting, chk);
    EXPECT_FALSE(kb().modified);
    // Only the one setting moved.
    KbSettings others = changed;
    // Puts back the four fields that the cases set, so equality shows that the rest of the
    // settings stayed put. A case for another KbSettings field needs its own line here, or the
    // comparison fails.
    others.undef_display = settings.undef_display;
    others.top_down = settings.top_down;
    others.fnc_view = settings.fnc_view;
    others.width = settings.width;
    EXPECT_EQ(others, settings);
  }
  ExpectSound();
}

TEST_F(SetterTest, AnAttributesNameIsNeverEmpty) {
  const int a = Ins(kRoot);
  ASSERT_TRUE(SetAttText(kb(), a, TextRec::Make("Price", "What it costs")));
  // Emptied, the name is one blank; emptied again it is already that.
  EXPECT_TRUE(SetAttText(kb(), a, TextRec::Make("", "What it costs")));
  EXPECT_EQ(kb().A(a).text.Name(), " ");
  EXPECT_EQ(kb().A(a).text.Desc(), "What it costs");
  kb().modified = false;
  // Both spellings match the stored blank, so neither call counts as a change.
  EXPECT_FALSE(SetAttText(kb(), a, TextRec::Make("", "What it costs")));
  EXPECT_FALSE(SetAttText(kb(), a, TextRec::Make(" ", "What it costs")));
  EXPECT_FALSE(kb().modified);
}

TEST_F(SetterTest, ASectionToggledInAndOutModifiesEachTime) {
  ASSERT_EQ(kb().settings.sections[6], 0);
  for (int expected : {1, 0}) {
    kb().modified = false;
    EXPECT_TRUE(ToggleSection(kb(), 6));
    EXPECT_EQ(kb().settings.sections[6], expected);
    EXPECT_TRUE(kb().modified);
  }
  // Sections run from 1 to kReportSections; these two calls step just outside either end.
  EXPECT_EQ(InternalTag([&] { ToggleSection(kb(), 0); }), "ToggleSection: Section");
  EXPECT_EQ(InternalTag([&] { ToggleSection(kb(), kReportSections + 1); }),
            "ToggleSection: Section");
}

}  // namespace
}  // namespace kav::model
