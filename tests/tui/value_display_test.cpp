// Value keys and their legend, domain descriptions, option values with their precision steps,
// and the column layout of rule tables.
#include "tui/value_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/att_context.h"
#include "model/attribute_tree.h"
#include "model/domain.h"
#include "tui_fixture.h"

namespace kav::tui {
namespace {

using model::kRoot;
using store::TextRec;

// Builds attributes straight in the knowledge base, without a KIF text, and gives the tests one
// screen row to write on and read back as text and as roles.
class ValueDisplayTest : public TuiTest {
 protected:
  // A new attribute under p with a discrete domain; each value is its class letter (B, N, G)
  // followed by its name.
  int Discrete(std::initializer_list<std::string_view> values, int p = kRoot,
               std::string_view name = "x") {
    // The new attribute goes behind the parent's last lower one, so calls in sequence number the
    // arguments in that sequence. A parent that is not yet an aggregate takes it at position 1.
    const int a =
        model::InsAtt(*kb, p, kb->A(p).kind == model::kAggregate ? kb->A(p).low_count + 1 : 1);
    kb->A(a).text = TextRec::Make(name);
    model::MakeDom(*kb, a, model::kDomDiscrete);
    auto d = kb->LockDom(kb->A(a).dom);
    int n = 0;
    for (std::string_view v : values) {
      ++n;
      // Values count from 1. Dropping the class letter leaves "N" with an empty name, which is
      // allowed; an entirely empty string would make substr throw.
      d->SetValue(n, TextRec::Make(v.substr(1)));
      // Only a capital B or G gives a class. Any other first letter, such as the small n of "n1x",
      // means none.
      d->SetClass(n, v[0] == 'B'   ? model::kClsBad
                     : v[0] == 'G' ? model::kClsGood
                                   : model::kClsNone);
    }
    d->SetCount(n);
    d.Mod();
    return a;
  }
  int Contiguous(std::string_view unit, int decimals) {
    const int a = model::InsAtt(
        *kb, kRoot, kb->A(kRoot).kind == model::kAggregate ? kb->A(kRoot).low_count + 1 : 1);
    model::MakeDom(*kb, a, model::kDomContiguous);
    model::SetConDom(*kb, a, TextRec::Make(unit), decimals);
    return a;
  }
  // What a write from column 1 of a cleared row 10 leaves in the first width columns, and
  // their roles.
  template <typename F>
  std::string Written(int width, F write) {
    // The whole screen has to be the window before GotoXY, so that column 1 of row 10 is the one
    // LiveCut reads. The row is cleared in the Listing role, which RolesOf does not list, so
    // blanks written by the tested code can be told from untouched ones.
    out.WholeScreen();
    out.SetCol(Role::Listing);
    out.GotoXY(1, 10);
    out.ClrEol();
    write();
    return LiveCut(10, 1, width);
  }
  // Reads what the last Written left on row 10, so it must follow that call with no other output
  // between.
  std::string RolesOf(int width) const {
    return LiveRoles(
        10, 1, width,
        {{Role::Text, 't'}, {Role::Good, 'g'}, {Role::Bad, 'b'}, {Role::Highlight, 'h'}});
  }
  static store::ValElem Elem(std::vector<double> m) {
    store::ValElem e;
    // The memberships are indexed from 0 and the domain's values from 1: m[0] belongs to value 1.
    for (std::size_t i = 0; i < m.size(); ++i) e.mem[i] = m[i];
    return e;
  }
};

TEST_F(ValueDisplayTest, ValueKeysTakeNumbersThenFreeFirstLetters) {
  struct Case {
    std::initializer_list<std::string_view> values;
    std::string numbers, letters;  // '.' for no letter key
  };
  // Only the first letter is tried: "great" finds G taken by "good" and gets no letter key, rather
  // than R.
  const Case cases[] = {
      {{"Blow", "Nmedium", "Ghigh"}, "123", "LMH"},
      {{"Ngood", "Ngreat"}, "12", "G."},
      // Ten values: the tenth's number key is A, so Alpha finds its letter taken; a digit
      // taken as a number key is no letter either.
      {{"Nalpha", "N2nd", "Nb", "Nc", "Nd", "Ne", "Nf", "Ng", "Nh", "Ni"},
       "123456789A",
       "..BCDEFGHI"},
      {{"N", "n1x"}, "12", ".."},  // an empty name has no letter; 1 is a number key
  };
  for (const Case& c : cases) {
    const int a = Discrete(c.values);
    auto d = kb->LockDom(kb->A(a).dom);
    const ValKeys k = MakeValKeys(*d, 60);
    std::string numbers, letters;
    for (int i = 1; i <= d->Count(); ++i) {
      numbers += k.number[i];
      letters += k.letter[i] != 0 ? k.letter[i] : '.';
    }
    SCOPED_TRACE(numbers);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(letters, c.letters);
    // Each value gets an equal share of the legend, less 3 columns for the key, the hyphen and a
    // blank: three values in 60 columns leave 60 / 3 - 3 = 17 for a name, ten leave 3.
    EXPECT_EQ(k.legend_width, 60 / d->Count() - 3);
  }
  // Fewer than 2 values: no keys at all.
  const int one = Discrete({"Gonly"});
  auto d = kb->LockDom(kb->A(one).dom);
  const ValKeys k = MakeValKeys(*d, 60);
  EXPECT_EQ(k.number[1], 0);
  EXPECT_FALSE(k.used['1']);
}

TEST_F(ValueDisplayTest, KeyLegendShowsLetterKeysInFrontOfTheNames) {
  const int a = Discrete({"Blow", "Nmedium", "Ghigh", "Nlate", "Nvery long value"});
  auto d = kb->LockDom(kb->A(a).dom);
  const ValKeys k = MakeValKeys(*d, 50);  // 50 / 5 - 3 = 7 columns a name
  // Each entry fills 10 columns. A name with a letter key starts with it as a capital, while
  // "late" stays small because "Low" already holds L.
  EXPECT_EQ(Written(50, [&] { WrKeyLegend(out, *d, k); }),
            "1-Low     2-Medium  3-High    4-late    5-Very lo ");
}

// A real data set's numeric names: in "2, 3, 4, 5more" the key 2 picks "3". The keys stay;
// the key of each name that begins with another value's number key stands out.
TEST_F(ValueDisplayTest, KeyLegendMarksNamesThatBeginWithAnotherValuesNumberKey) {
  struct Case {
    std::initializer_list<std::string_view> values;
    int width;
    std::string legend;
    std::vector<int> marked;  // the values whose key is highlighted
  };
  const Case cases[] = {
      {{"N2", "N3", "N4", "N5more"}, 40, "1-2       2-3       3-4       4-5more   ", {1, 2, 3}},
      // A name's digit that is its own number key misleads nobody; a digit past the count
      // is a letter key as before.
      {{"N1st", "N2nd", "N9th"}, 30, "1-1st     2-2nd     3-9th     ", {}},
      {{"N3x", "Nlow", "N1"}, 30, "1-3x      2-Low     3-1       ", {1, 3}},
  };
  for (const Case& c : cases) {
    const int a = Discrete(c.values);
    auto d = kb->LockDom(kb->A(a).dom);
    const ValKeys k = MakeValKeys(*d, c.width);
    SCOPED_TRACE(c.legend);
    const int entry = k.legend_width + 3;
    std::string roles(c.legend.size(), '.');  // the caller's role (the listing's here)
    for (int v : c.marked) roles[static_cast<std::size_t>((v - 1) * entry)] = 'h';
    EXPECT_EQ(Written(c.width, [&] { WrKeyLegend(out, *d, k); }), c.legend);
    EXPECT_EQ(RolesOf(c.width), roles);
    for (int v = 1; v <= d->Count(); ++v)
      EXPECT_EQ(MisleadingName(*d, k, v),
                std::find(c.marked.begin(), c.marked.end(), v) != c.marked.end())
          << v;
  }
}

TEST_F(ValueDisplayTest, FitNamesCutsEveryNameToOneLength) {
  struct Case {
    int width, limit;
  };
  // Names of 6, 4 and 2 letters: 14 columns in full.
  const int a = Discrete({"Nsix ab", "Nfour", "Ntw"});
  auto d = kb->LockDom(kb->A(a).dom);
  // The last 2 is for the commas between three names. A limit of 3 shortens the first two names
  // and leaves "tw" whole.
  EXPECT_EQ(NamesWidth(*d, 20), 6 + 4 + 2 + 2);
  EXPECT_EQ(NamesWidth(*d, 3), 3 + 3 + 2 + 2);
  // The limit is the largest that fits: at 13 columns, 5 gives 5 + 4 + 2 + 2 = 13. It does not
  // exceed the longest name, 6, and does not fall below 1, even where the 5 columns needed for
  // that are missing.
  const Case cases[] = {{40, 6}, {14, 6}, {13, 5}, {12, 4}, {8, 2}, {5, 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(FitNames(*d, c.width), c.limit);
  }
}

TEST_F(ValueDisplayTest, DomainDescriptions) {
  const int classes = Discrete({"Blow", "Nmedium", "Ghigh"});
  const int empty = Discrete({});
  const int undefined = model::InsAtt(*kb, kRoot, kb->A(kRoot).low_count + 1);
  const int kg = Contiguous("kg", 3);
  const int metres = Contiguous("m", 2);
  const int no_unit = Contiguous("", 2);
  struct Case {
    int att, width;
    std::string text, roles;
  };
  // In 10 columns a cut to 3 would need 3 + 3 + 3 + 2 = 11, so the names get 2 letters and take 8.
  // The commas keep the Text role between coloured names. The decimals of a unit stand at the
  // right end, and in 6 columns they are left out.
  const Case cases[] = {
      {classes, 20, "low,medium,high     ", "bbbttttttttggggttttt"},
      {classes, 10, "lo,me,hi  ", "bbttttggtt"},  // every name cut to 2
      {empty, 14, "<empty>       ", "tttttttttttttt"},
      {undefined, 14, "<undefined>   ", "tttttttttttttt"},
      {kg, 20, "kg" + std::string(13, ' ') + " (3) ", std::string(20, 't')},
      {metres, 6, "m     ", "tttttt"},
      {no_unit, 14, "<contiguous>  ", "tttttttttttttt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The two columns beyond the width must still be blank, which shows that the description stays
    // inside it.
    EXPECT_EQ(Written(c.width + 2, [&] { WrDomain(out, *kb, c.att, c.width); }), c.text + "  ");
    EXPECT_EQ(RolesOf(c.width), c.roles);
  }
}

TEST_F(ValueDisplayTest, OptionValues) {
  const int lmh = Discrete({"Blow", "Nmedium", "Ghigh"});
  const int one = Discrete({"Gonly"});
  const int undefined = model::InsAtt(*kb, kRoot, kb->A(kRoot).low_count + 1);
  const int kg = Contiguous("kg", 3);
  struct Case {
    int att;
    std::vector<double> mem;
    int width;
    bool highlight;
    std::string text, roles;
  };
  // A membership of 1 shows the name alone, a partial one adds its number, and a 0 is left out.
  // Messages have a shorter form for when the full one does not fit: "<incomplete domain>" needs
  // 19 columns.
  const Case cases[] = {
      {lmh, {1, 0.5, 0}, 20, false, "low,medium/0.50", "bbbtttttttttttt"},
      {lmh, {1, 0.5, 0}, 20, true, "low,medium/0.50", "hhhhhhhhhhhhhhh"},
      {lmh, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 20, false, "*", "t"},
      {lmh, {0, 0, 0}, 20, false, "<null>", "tttttt"},
      {lmh, {0, 0, 1}, 20, false, "high", "gggg"},
      {one, {1}, 19, false, "<incomplete domain>", std::string(19, 't')},
      {one, {1}, 18, false, "<incomplete dom>", std::string(16, 't')},
      {undefined, {1}, 18, false, "<undefined domain>", std::string(18, 't')},
      {undefined, {1}, 17, false, "<undef domain>", std::string(14, 't')},
      {kg, {12.3456}, 10, false, "12.346kg  ", std::string(10, 't')},
      {kg, {12.3456}, 4, false, "12.3", "tttt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int w = static_cast<int>(c.text.size());
    // Compares the expected text and one blank after it, not the whole c.width, so a row says
    // nothing about the columns further right.
    EXPECT_EQ(Written(w + 1, [&] { WrValue(out, *kb, c.att, Elem(c.mem), c.width, c.highlight); }),
              c.text + " ");
    EXPECT_EQ(RolesOf(w), c.roles);
  }
}

TEST_F(ValueDisplayTest, DistributionsTradeDigitsForLettersOfTheNames) {
  const int a = Discrete({"Nalpha", "Nbeta", "Ngamma"});
  const int two = Discrete({"Nalpha", "Nbeta"});
  struct Case {
    int att;
    std::vector<double> mem;
    int width;
    std::string text;
  };
  // Letters win over digits. In 24 columns "al/0.50" for each value would fit with 3 x 7 + 2 = 23,
  // but three letters and one decimal, also 23, are chosen. In the last two rows 0.996 would round
  // to 100 hundredths and 0.97 to 10 tenths; they stop at 99 and 9.
  const Case cases[] = {
      {a, {0.5, 0.3, 0.7}, 40, "alpha/0.50,beta/0.30,gamma/0.70"},  // full names: 5 columns
      {a, {0.5, 0.3, 0.7}, 24, "alp/0.5,bet/0.3,gam/0.7"},          // 4
      {a, {0.5, 0.3, 0.7}, 21, "alp/50,bet/30,gam/70"},             // 3: hundredths
      {a, {0.5, 0.3, 0.7}, 18, "alp/5,bet/3,gam/7"},                // 2: tenths
      // Rounded forms never read as a whole membership.
      {two, {1, 0.996}, 10, "alp,bet/99"},
      {two, {1, 0.97}, 7, "al,be/9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No expected text may be longer than its width, as the unsigned difference would wrap to a
    // huge count.
    EXPECT_EQ(Written(c.width, [&] { WrValue(out, *kb, c.att, Elem(c.mem), c.width, false); }),
              c.text + std::string(c.width - c.text.size(), ' '));
  }
}

TEST_F(ValueDisplayTest, RuleColumnsShrinkTheWidestArgumentDownToTwiceTheMultiplier) {
  const int top = Discrete({"Nlo", "Nhi"}, kRoot, "T");
  Discrete({"Nverylongname", "Nx"}, top, "A");
  Discrete({"Nab", "Ncd"}, top, "B");
  Discrete({"Nsingle"}, top, "C");  // one value: no column
  struct Case {
    int m, available;
    std::array<int, 4> widths;  // arguments 1..3
    int own;
  };
  // A column is the longest name plus 1, times m: 12 + 1 = 13 for A, 3 for B and 3 for the
  // attribute's own. The own column counts towards the available width but is not shrunk: with 12
  // available, A drops to 6, since 6 + 3 + 3 = 12. With m 2 the floor is 4, and 4 + 4 + 6 = 14
  // stays over the 10 available.
  const Case cases[] = {
      {1, 100, {0, 13, 3, 0}, 3},  // no shrinking needed
      {1, 12, {0, 6, 3, 0}, 3},
      {2, 100, {0, 26, 6, 0}, 6},
      {2, 10, {0, 4, 4, 0}, 6},  // stops at 4 although still too wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m " << c.m << " available " << c.available);
    model::AttCtx ctx;
    model::AccCtx(*kb, top, 1, ctx);
    const RuleCols cols = RuleColumns(*kb, ctx, c.m, c.available, 9);
    // Each pass releases the context it accessed; the columns are compared afterwards and no
    // longer need it.
    model::RelCtx(*kb, ctx);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(cols.width[i], c.widths[i]) << i;
    EXPECT_EQ(cols.start[1], 9);
    EXPECT_EQ(cols.start[2], 9 + c.widths[1]);
    EXPECT_EQ(cols.start[3], 9 + c.widths[1] + c.widths[2]);
    // The third argument has width 0, so the own column starts where that argument does.
    EXPECT_EQ(cols.own_start, 9 + c.widths[1] + c.widths[2]);
    EXPECT_EQ(cols.own_width, c.own);
  }
}

}  // namespace
}  // namespace kav::tui
