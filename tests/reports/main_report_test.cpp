// The whole main report of a small knowledge base (two trees, a chain, three groups, two
// options with distributions and undefined values, every section selected), written out
// here from the rules of each section, as the "ASCII" printer prints it and as markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/main_report.h"
#include "tests/reports/report_fixture.h"

namespace kav::reports {
namespace {

using Text = std::vector<std::string>;

// s padded with blanks to n.
std::string P(std::string s, std::size_t n) {
  // Text already n long or longer comes back whole, never cut. The test also guards the unsigned
  // subtraction, which would wrap round to a huge count if s were longer than n.
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}
// A run of n blanks, for empty cells and for padding kept outside the markup, so that column
// widths can be read as numbers in the expected lines.
std::string B(std::size_t n) {
  return std::string(n, ' ');
}

// Both tests need the same knowledge base. googletest builds a new fixture object and runs SetUp()
// for each test, so neither depends on what the other did with it.
class MainReportTest : public ReportTest {
 protected:
  void SetUp() override {
    Load({" KKB CAR",       "DPick a car",   " ATT CAR",      "DOverall",      "L1 I1",
          " DOM D+",        "Bpoor",         "Ggood",         " ATT Price",    "DPer year",
          "L2 I2",          " DOM D-",       "Glow",          "DUnder budget", "Bhigh",
          " ATT Safety",    "L2 I3",         " DOM D+",       "Bweak",         "Gstrong",
          " ATT ECO",       "L1 I4",         " DOM D+",       "Bbad",          "Ggood",
          " ATT Cost",      "L2 I5",         "C2",            " DOM D-",       "Glow",
          "DUnder budget",  "Bhigh",         " GRP G1",       "DFamily",       " FNC DI I1",
          "S4 d0.75 MC* ME* MD*",            "R1 R1 R2 r1:2", " FNC DI I4",    "S2 d1 MC* ME* MD*",
          "R2 R1",          " GRP G2",       " FNC DI I1",    "S4 d1 MC* ME* MD*",
          "R1 R1 R2 R1",    " GRP G3",       " OPT Small",    "DCity car",     " VAL * G1 I0",
          " VAL * G2 I0",   " VAL * G3 I0",  " VAL G1 I1",    "V2",            " VAL G2 I1",
          "V1=0.5 V2",      " VAL * G3 I1",  " VAL G1 I2",    "V1",            " VAL G1 I3",
          "V1=0.5 V2",      " VAL G1 I4",    "V2",            " VAL * G2 I4",  " VAL * G3 I4",
          " VAL G1 I5",     "V1",            " VAL G2 I5",    "V1",            " VAL G3 I5",
          "V1",             " OPT Big",      " VAL * G1 I0",  " VAL * G2 I0",  " VAL * G3 I0",
          " VAL G1 I1",     "V1",            " VAL G2 I1",    "V1",            " VAL * G3 I1",
          " VAL * G1 I2",   " VAL G1 I3",    "V2",            " VAL * G1 I4",  " VAL * G2 I4",
          " VAL * G3 I4",   " VAL * G1 I5",  " VAL * G2 I5",  " VAL * G3 I5",
          " RPT RIKACDFEdgfoveX W78",        "Tat Fc1 EBw12c0 fSA egw12c0 vBw12c0 XG"});
  }
};

// One selective explanation's lines: the title, then each side's blocks or ": None"; as the
// "ASCII" printer prints them, or as markup.
Text Selective(const std::string& option, const std::string& group,
               const std::vector<Text>& adv, const std::vector<Text>& dis, bool markup = false) {
  const std::string title = "SELECTIVE EXPLANATION OF OPTION " + option + " for group " + group;
  // The markup form opens with three lines and the printed form with two: the ^K line leaves
  // nothing in the ASCII text, while the ^B line after the title becomes the blank line.
  Text t = markup ? Text{M("^K"), M("^A{T" + title + "{t"), M("^B")} : Text{title, ""};
  // Writes one side. Both sides share the same layout, so a change here alters every explanation
  // expected by both tests.
  auto write = [&](const std::string& side, const std::vector<Text>& blocks) {
    const std::string shown = markup ? M("{T" + side + "{t") : side;
    // An empty side is a single line with ": None" on it, without column header or closing blank.
    // Option Big for group G3 takes this path for its disadvantages.
    if (blocks.empty()) {
      t.push_back(shown + ": None");
      return;
    }
    // Side title, two blank lines, the column header, then the header's closing line, which is a
    // bare ^B in markup and blank when printed.
    t.insert(t.end(), {shown, "", "",
                       markup ? M("^B{SAttribute{s    {SValue{s") : "Attribute    Value",
                       markup ? M("^B") : ""});
    // Each block gets a blank line before it, the first one too. With the empty line that ends the
    // header, two blank lines therefore stand between the column header and the first row in the
    // printed form.
    for (const Text& b : blocks) {
      t.push_back("");
      t.insert(t.end(), b.begin(), b.end());
    }
    // Closes the table and is needed even after the last side: a printed explanation whose
    // disadvantages are not empty ends in two blank lines, this one and the one for ^X.
    t.push_back("");
  };
  write("ADVANTAGES", adv);
  write("DISADVANTAGES", dis);
  t.push_back(markup ? M("^X") : "");
  return t;
}

// The lines are compared in sequence, so the order of the entries matters. The numbers in the
// comments are labels and do not run in order: 8 and 9 come before 6, and 7 comes between 12 and
// 13.
Text Expected() {
  // The attribute column is 13 wide, the 9 letters of its header "Attribute" plus 4 blanks.
  // Children carry the two-character prefix inside that width. Where nothing follows the name, as
  // for Safety in the tree, the literal is written without padding because the printed line has no
  // trailing blanks.
  const std::string car = P("CAR", 13), price = P(". Price", 13), safety = P(". Safety", 13),
                    eco = P("ECO", 13), cost = P(". Cost", 13);
  // Cost is counted as the one chain attribute, not as basic, and has no row under OPTION VALUES,
  // though its results do appear under both options. Rows such as " 2. G2" leave the 12-wide
  // description column blank so that the function count stays aligned.
  Text t = {
      // 1
      "DECISION KNOWLEDGE BASE", "", "Decision problem: CAR", "Description:      Pick a car",
      "File:             /d/CAR.KAV", "",
      // 2
      "SUMMARY", "", "Trees:        2", "Attributes:   5 (2 aggregate, 2 basic, 1 chain)",
      "Domains:      5", "Groups:       3", "Functions:    3", "Options:      2", "",
      // 3
      "TREES OF ATTRIBUTES", "", "Attribute    Description", "", car + "Overall",
      price + "Per year", ". Safety", "", "ECO", ". Cost", "",
      // 4
      "CHAINS", "", "Attribute    Chains", "", "CAR", price + " >.", safety + "  .", eco + "  .",
      cost + " <.", "",
      // 5
      "ATTRIBUTE DOMAINS", "", "Attribute    Domain", "", car + "poor, good", price + "low, high",
      safety + "weak, strong", "", eco + "bad, good", cost + "low, high", "",
      // 8
      "DOMAINS", "", "",
      "DOMAIN OF CAR", "", "Type:      Discrete", "Order:     Increasing", "",
      "    Value Class", "", " 1. poor  Bad", " 2. good  Good", "",
      "DOMAIN OF Price", "", "Type:      Discrete", "Order:     Decreasing", "",
      "    Value Description  Class", "", " 1. low   Under budget Good",
      " 2. high  " + B(13) + "Bad", "",
      "DOMAIN OF Safety", "", "Type:      Discrete", "Order:     Increasing", "",
      "    Value  Class", "", " 1. weak   Bad", " 2. strong Good", "",
      "DOMAIN OF ECO", "", "Type:      Discrete", "Order:     Increasing", "",
      "    Value Class", "", " 1. bad   Bad", " 2. good  Good", "",
      "DOMAIN OF Cost", "", "Type:      Discrete", "Order:     Decreasing", "",
      "    Value Description  Class", "", " 1. low   Under budget Good",
      " 2. high  " + B(13) + "Bad", "",
      // 9
      "GROUPS", "", "    Group Description Functions", "",
      " 1. G1    Family              2", " 2. G2" + B(4 + 12) + "        1",
      " 3. G3" + B(4 + 12) + "        0", "",
      // 6
      "SUMMARY OF UTILITY FUNCTIONS", "", B(13) + "Group:  G1", B(19) + "  G2", B(19) + "  G3",
      "Attribute      Size  Rules  Def  Det", "", "", car + "     4      3  75%  75%",
      B(19) + "      4 100% 100%", B(19) + "      <undefined>", ". Price", ". Safety", "",
      eco + "     2      2 100% 100%", B(19) + "      <undefined>", B(19) + "      <undefined>",
      ". Cost", "",
      // 10
      "UTILITY FUNCTIONS for group G1", "", "",
      "UTILITY FUNCTION SUMMARY", "", "Attribute:            CAR", "Group:                G1",
      "Defined rules:        3 of 4 (75%)", "Function determined:  75%",
      "Consistency checking: Default", "Presentation method:  Default", "",
      "COMPLEX RULES", "", "       Price     Safety        CAR", "",
      "    1. low       weak          poor", "    2. high      *             poor", "",
      "    3. low       strong        good", "    4. *         strong        good", "", "",
      "UTILITY FUNCTION SUMMARY", "", "Attribute:            ECO", "Group:                G1",
      "Defined rules:        2 of 2 (100%)", "Function determined:  100%",
      "Consistency checking: Default", "Presentation method:  Default", "",
      "COMPLEX RULES", "", "       Cost      ECO", "", "    1. high      bad", "",
      "    2. low       good", "", "",
      "UTILITY FUNCTIONS for group G2", "", "",
      "UTILITY FUNCTION SUMMARY", "", "Attribute:            CAR", "Group:                G2",
      "Defined rules:        4 of 4 (100%)", "Function determined:  100%",
      "Consistency checking: Default", "Presentation method:  Default", "",
      "COMPLEX RULES", "", "       Price     Safety        CAR", "",
      "    1. low       weak          poor", "    2. high      *             poor", "",
      "    3. low       strong        good", "", "",
      "UTILITY FUNCTIONS for group G3", "", "",
      // 11
      "OPTIONS", "", "      Option Description", "", "   1. Small  City car", "   2. Big", "",
      // 12
      "OPTION VALUES", "", "    Option: Small       Big", "", "  1. Price  low         *",
      "  2. Safety wea/0.5,str strong", "",
      // 7
      "EVALUATION RESULTS", "", "     Option: Small", "      Group: G1          G2          G3",
      "", car + "good        poo/0.5,goo *", price + "low", safety + "wea/0.5,str", "",
      eco + "good        *           *", cost + "low         low         low", "",
      "EVALUATION RESULTS", "", "     Option: Big", "      Group: G1          G2          G3",
      "", car + "poor        poor        *", price + "*", safety + "strong", "",
      eco + "*           *           *", cost + "*           *           *", "",
      // 13
      "EVALUATION RESULTS", "", "     Option Price       Safety      CAR",
      B(36) + "G1          G2          G3", "", B(12) + "Cost" + B(32) + "ECO",
      B(12) + "G1          G2          G3          G1          G2", "", B(12) + "ECO",
      B(12) + "G3", "", "  1. Small  low         wea/0.5,str good        poo/0.5,goo *",
      B(12) + "low         low         low         good        *", B(12) + "*",
      "  2. Big    *           strong      poor        poor        *",
      B(12) + "*           *           *           *           *", B(12) + "*", ""};
  // 14
  const std::string sw = safety + "weak/0.50,strong";
  // Options form the outer order and groups the inner one. A distribution can put an attribute on
  // both sides: Safety of Small is weak/0.50,strong, so it is listed as an advantage and a
  // disadvantage. Undefined attributes are left out, and their children then stand as blocks of
  // their own: for G3, where CAR and ECO are undefined, Price, Safety and Cost are three separate
  // blocks.
  for (const Text& s : {
           Selective("Small", "G1", {{car + "good", price + "low", sw}, {eco + "good", cost + "low"}},
                     {{sw}}),
           Selective("Small", "G2",
                     {{car + "poor/0.50,good", price + "low", sw}, {cost + "low"}},
                     {{car + "poor/0.50,good", sw}}),
           Selective("Small", "G3", {{price + "low"}, {sw}, {cost + "low"}}, {{sw}}),
           Selective("Big", "G1", {{safety + "strong"}}, {{car + "poor"}}),
           Selective("Big", "G2", {{safety + "strong"}}, {{car + "poor"}}),
           Selective("Big", "G3", {{safety + "strong"}}, {}),
       }) {
    t.insert(t.end(), s.begin(), s.end());
  }
  return t;
}

// Readable markup (see M) padded with blanks to w visible characters.
std::string Fv(const std::string& readable, std::size_t w) {
  // Counted on the readable text, before M is applied, because the padding must follow what is
  // seen and not the codes.
  std::size_t visible = readable.size();
  // A brace and the letter after it take no room on the page. "{Glow{g" has 7 characters and two
  // braces, so 3 are visible, and a width of 11 adds 8 blanks. Only braces are discounted: a "^"
  // code inside the text would be counted as visible, so hb is always joined on outside Fv.
  for (char c : readable) visible -= c == '{' ? 2 : 0;
  return M(readable) + B(w > visible ? w - visible : 0);
}

Text SelectiveMarkup(const std::string& option, const std::string& group,
                     const std::vector<Text>& adv, const std::vector<Text>& dis) {
  return Selective(option, group, adv, dis, true);
}

Text ExpectedMarkup() {
  // The same 13 visible columns as in Expected(), but with the blanks written out, since markup
  // lines keep their trailing blanks. "}#" and "`#" stand where the printed form has a dot and a
  // blank. The letter of the name's mark differs by kind: A for the aggregate CAR and ECO, B for
  // the basic Price and Safety, C for the chain Cost.
  const std::string car = M("{ACAR{a") + B(10), price = M("}#{BPrice{b") + B(6),
                    safety = M("`#{BSafety{b") + B(5), eco = M("{AECO{a") + B(10),
                    cost = M("`#{CCost{c") + B(7);
  // Gives only the opening three lines of a section. The caller has to add end after the body, or
  // the ^X line will be absent from the expected text.
  auto sec = [](const std::string& title) {
    return Text{M("^K"), M("^A{T" + title + "{t"), M("^B")};
  };
  // Against Expected(), a line of end or of hb alone matches a blank printed line, while a line of
  // brk matches no line at all. hb also starts header lines that have text, and there it does not
  // show in print.
  const std::string end = M("^X"), brk = M("^L"), hb = M("^B");
  Text t;
  auto add = [&](const Text& more) { t.insert(t.end(), more.begin(), more.end()); };
  // The rows passed in must already hold the column header and its closing hb, because the
  // header's spacing depends on the widest value and on whether the domain has descriptions.
  auto domain = [&](const std::string& name, const std::string& order, const Text& rows) {
    add(sec("DOMAIN OF " + name));
    add({"Type:      Discrete", "Order:     " + order, ""});
    add(rows);
    t.push_back(end);
  };
  // Only the attribute and group names are marked. The last two lines are fixed, as no function in
  // this knowledge base shows anything other than Default there.
  auto summary = [&](const std::string& att, const std::string& grp, const std::string& def,
                     const std::string& det) {
    add(sec("UTILITY FUNCTION SUMMARY"));
    add({M("Attribute:            {H" + att + "{h"), M("Group:                {H" + grp + "{h"),
         "Defined rules:        " + def, "Function determined:  " + det,
         "Consistency checking: Default", "Presentation method:  Default", end});
  };
  // Spacing follows the cells made by rule(): 7 columns for the number, then 9, 13 and 9 with one
  // blank between them. Price with 5 blanks fills the first cell and its separator (10), Safety
  // with 8 the second (14), CAR with 6 the third (9). Both CAR tables use it.
  const std::string car_header = hb + B(7) + M("{S{UPrice{u{s") + B(5) + M("{S{USafety{u{s") +
                                 B(8) + M("{S{H{UCAR{u{h{s") + B(6);
  // For the CAR tables only, which have two arguments. ECO depends on Cost alone, so its rows are
  // written out where they are used.
  auto rule = [&](const std::string& n, const std::string& a, const std::string& b,
                  const std::string& v) {
    return "    " + n + ". " + Fv(a, 9) + " " + Fv(b, 13) + " " + Fv(v, 9);
  };
  // A result cell is 11 visible characters and a separating blank, 12 columns in all. A star
  // carries no mark, as it is neither a good nor a bad value.
  const std::string cell_low = Fv("{Glow{g", 11) + " ", star = Fv("*", 11) + " ";
  // Names in a distribution are cut to three letters and the probability has one decimal, so
  // "wea/0.5,str" fills the 11 columns exactly and only the separator is added. The mark goes
  // round each name, leaving the probability outside. The selective explanations write the same
  // value in full, with two decimals.
  const std::string dist = M("{Owea{o/0.5,{Gstr{g") + " ", car_dist = M("{Opoo{o/0.5,{Ggoo{g") + " ";
  // 1, 2
  add(sec("DECISION KNOWLEDGE BASE"));
  add({M("Decision problem: {HCAR{h"), "Description:      Pick a car",
       "File:             /d/CAR.KAV", end});
  add(sec("SUMMARY"));
  add({"Trees:        2", "Attributes:   5 (2 aggregate, 2 basic, 1 chain)", "Domains:      5",
       "Groups:       3", "Functions:    3", "Options:      2", end});
  // 3, 4, 5
  add(sec("TREES OF ATTRIBUTES"));
  add({M("^B{SAttribute{s    {SDescription{s"), hb, car + "Overall", price + "Per year", safety,
       "", eco, cost, end});
  add(sec("CHAINS"));
  add({M("^B{SAttribute{s    {SChains{s"), hb, car, price + M(" >%"), safety + M("  |"),
       eco + M("  |"), cost + M(" <&"), end});
  add(sec("ATTRIBUTE DOMAINS"));
  // Attribute column 13 plus text column 65 makes 78, the same number as in W78 of the RPT record.
  // {G marks a value of class Good and {O one of class Bad, so for the decreasing Price it is low,
  // the first value, that gets {G.
  add({M("^B{SAttribute{s    {SDomain{s"), hb, car + Fv("{Opoor{o, {Ggood{g", 65),
       price + Fv("{Glow{g, {Ohigh{o", 65), safety + Fv("{Oweak{o, {Gstrong{g", 65), "",
       eco + Fv("{Obad{o, {Ggood{g", 65), cost + Fv("{Glow{g, {Ohigh{o", 65), end});
  // 8
  t.push_back(brk);
  add(sec("DOMAINS"));
  // A section with a heading and no body: end follows the title directly. In print this gives the
  // title and two blank lines, the second of them from end.
  t.push_back(end);
  // Price and Cost have identical domain records, so they share these rows. "Under budget" makes
  // the description column 12 wide, and the 13 blanks in the row of high stand for that empty
  // column and its separator.
  const Text price_rows = {M("^B    {SValue{s {SDescription{s  {SClass{s"), hb,
                           M(" 1. {Glow{g   Under budget Good"), M(" 2. {Ohigh{o  ") + B(13) + "Bad"};
  domain("CAR", "Increasing",
         {M("^B    {SValue{s {SClass{s"), hb, M(" 1. {Opoor{o  Bad"), M(" 2. {Ggood{g  Good")});
  domain("Price", "Decreasing", price_rows);
  domain("Safety", "Increasing",
         {M("^B    {SValue{s  {SClass{s"), hb, M(" 1. {Oweak{o   Bad"), M(" 2. {Gstrong{g Good")});
  domain("ECO", "Increasing",
         {M("^B    {SValue{s {SClass{s"), hb, M(" 1. {Obad{o   Bad"), M(" 2. {Ggood{g  Good")});
  domain("Cost", "Decreasing", price_rows);
  // 9
  t.push_back(brk);
  add(sec("GROUPS"));
  add({M("^B    {SGroup{s {SDescription{s {SFunctions{s"), hb,
       M(" 1. {HG1{h    Family              2"), M(" 2. {HG2{h    ") + B(12) + "        1",
       M(" 3. {HG3{h    ") + B(12) + "        0", end});
  // 6
  add(sec("SUMMARY OF UTILITY FUNCTIONS"));
  // Every header line is padded to 36 columns, the width of a full row: 13 for the attribute and
  // 23 for the figures. The size is shown once per attribute, since it depends on the arguments
  // and not on the group: CAR has 2 x 2 = 4 combinations and ECO 2. Rows for further groups start
  // at column 19, past the size. Basic and chain attributes have no function and show only the
  // name.
  add({hb + B(13) + M("{H{UGroup:{u{h  {UG1{u") + B(13), hb + B(19) + M("  {UG2{u") + B(13),
       hb + B(19) + M("  {UG3{u") + B(13), M("^B{SAttribute{s    {S  Size{s{S  Rules  Def  Det{s"),
       hb, "", car + "     4      3  75%  75%", B(19) + "      4 100% 100%",
       B(19) + "      <undefined>", price, safety, "", eco + "     2      2 100% 100%",
       B(19) + "      <undefined>", B(19) + "      <undefined>", cost, end});
  // 10
  t.push_back(brk);
  add(sec("UTILITY FUNCTIONS for group G1"));
  t.push_back(end);
  summary("CAR", "G1", "3 of 4 (75%)", "75%");
  add(sec("COMPLEX RULES"));
  // In "R1 R1 R2 r1:2" Price varies fastest: low-weak and high-weak are poor, low-strong is good,
  // and high-strong is the range poor to good, not counted as defined, hence 3 of 4. Because that
  // range takes in both values, high-strong is covered by rule 2 for poor and by rule 4 for good.
  // A blank line separates the rules of one result value from the next.
  add({car_header, hb, rule("1", "{Glow{g", "{Oweak{o", "{Opoor{o"),
       rule("2", "{Ohigh{o", "*", "{Opoor{o"), "", rule("3", "{Glow{g", "{Gstrong{g", "{Ggood{g"),
       rule("4", "*", "{Gstrong{g", "{Ggood{g"), "", end});
  summary("ECO", "G1", "2 of 2 (100%)", "100%");
  add(sec("COMPLEX RULES"));
  // ECO's rules are "R2 R1" over Cost low and high, so low gives good and high gives bad. The rows
  // are ordered by result, worst first, which puts high before low.
  add({hb + B(7) + M("{S{UCost{u{s") + B(6) + M("{S{H{UECO{u{h{s") + B(6), hb,
       "    1. " + Fv("{Ohigh{o", 9) + " " + Fv("{Obad{o", 9), "",
       "    2. " + Fv("{Glow{g", 9) + " " + Fv("{Ggood{g", 9), "", end});
  add(sec("UTILITY FUNCTIONS for group G2"));
  t.push_back(end);
  summary("CAR", "G2", "4 of 4 (100%)", "100%");
  add(sec("COMPLEX RULES"));
  // G2 ends in R1 where G1 has the range, so high-strong is plainly poor. Rule 2 still covers it,
  // but the fourth rule goes and all 4 combinations count as defined.
  add({car_header, hb, rule("1", "{Glow{g", "{Oweak{o", "{Opoor{o"),
       rule("2", "{Ohigh{o", "*", "{Opoor{o"), "", rule("3", "{Glow{g", "{Gstrong{g", "{Ggood{g"),
       "", end});
  // G3 has no functions, yet it still gets its heading and end. G2 above likewise has only CAR,
  // without any entry for ECO.
  add(sec("UTILITY FUNCTIONS for group G3"));
  t.push_back(end);
  // 11
  t.push_back(brk);
  add(sec("OPTIONS"));
  add({M("^B      {SOption{s {SDescription{s"), hb, M("   1. {HSmall{h  City car"),
       M("   2. {HBig{h"), end});
  // 12
  t.push_back(brk);
  add(sec("OPTION VALUES"));
  // Options are the columns here. The label takes 12 columns, as do the row starts below it, and
  // each option name is padded to 11 plus a blank to match the cells.
  add({hb + B(4) + M("{H{UOption:{u{h {USmall{u") + B(6) + M(" {UBig{u") + B(8) + " ", hb,
       "  1. Price  " + cell_low + star, "  2. Safety " + dist + Fv("{Gstrong{g", 11) + " ", end});
  // 7
  t.push_back(brk);
  // Label and blank fill the 13 columns of the attribute names, then each group has a 12-wide
  // cell. Both evaluation tables share this row.
  const std::string groups_row = hb + B(6) + M("{H{UGroup:{u{h {UG1{u") + B(9) + M(" {UG2{u") +
                                 B(9) + M(" {UG3{u") + B(9) + " ";
  add(sec("EVALUATION RESULTS"));
  // The option name is padded to 35 plus a blank, the width of three group cells. Price and Safety
  // have a value for G1 only and fill one cell, so B(24) pads the other two. ECO has a value for
  // every group, and its undefined ones show as stars, not blanks.
  add({hb + B(5) + M("{H{UOption:{u{h {USmall{u") + B(30) + " ", groups_row, hb,
       car + Fv("{Ggood{g", 11) + " " + car_dist + star, price + cell_low + B(24),
       safety + dist + B(24), "", eco + Fv("{Ggood{g", 11) + " " + star + star,
       cost + cell_low + cell_low + cell_low, end});
  add(sec("EVALUATION RESULTS"));
  add({hb + B(5) + M("{H{UOption:{u{h {UBig{u") + B(32) + " ", groups_row, hb,
       car + Fv("{Opoor{o", 11) + " " + Fv("{Opoor{o", 11) + " " + star, price + star + B(24),
       safety + Fv("{Gstrong{g", 11) + " " + B(24), "", eco + star + star + star,
       cost + star + star + star, end});
  // 13
  t.push_back(brk);
  // A group or attribute name set as a header over one 12-wide cell.
  auto g = [](const std::string& name) { return Fv("{U" + name + "{u", 11) + " "; };
  add(sec("EVALUATION RESULTS"));
  // Options are rows here, and the cells wrap: 12 columns for the label and five cells of 12 make
  // 72, and a sixth would reach 84, past 78. The eight cells therefore take three lines, and ECO
  // is split, with G1 and G2 on the second line and G3 on the third under a repeated name. An
  // attribute's name spans its cells, 35 plus 1 for three groups and 23 plus 1 for two.
  add({hb + B(5) + M("{SOption{s ") + g("Price") + g("Safety") + Fv("{UCAR{u", 35) + " ",
       hb + B(36) + g("G1") + g("G2") + g("G3"), hb,
       hb + B(12) + Fv("{UCost{u", 35) + " " + Fv("{UECO{u", 23) + " ",
       hb + B(12) + g("G1") + g("G2") + g("G3") + g("G1") + g("G2"), hb,
       hb + B(12) + g("ECO"), hb + B(12) + g("G3"), hb,
       "  1. Small  " + cell_low + dist + Fv("{Ggood{g", 11) + " " + car_dist + star,
       B(12) + cell_low + cell_low + cell_low + Fv("{Ggood{g", 11) + " " + star, B(12) + star,
       "  2. Big    " + star + Fv("{Gstrong{g", 11) + " " + Fv("{Opoor{o", 11) + " " +
           Fv("{Opoor{o", 11) + " " + star,
       B(12) + star + star + star + star + star, B(12) + star, end});
  // 14
  t.push_back(brk);
  // Pads the value to the text column of 65 beside the 13 of the attribute name. Expected() has no
  // such padding, which is why the rows are written out again here.
  auto v = [](const std::string& readable) { return Fv(readable, 65); };
  const std::string sw = safety + v("{Oweak{o/0.50,{Gstrong{g");
  const std::string cd = car + v("{Opoor{o/0.50,{Ggood{g");
  // Must list the same options, groups and blocks in the same order as the loop in Expected().
  // Only the marks and the padding differ.
  for (const Text& s : {
           SelectiveMarkup("Small", "G1",
                           {{car + v("{Ggood{g"), price + v("{Glow{g"), sw},
                            {eco + v("{Ggood{g"), cost + v("{Glow{g")}},
                           {{sw}}),
           SelectiveMarkup("Small", "G2", {{cd, price + v("{Glow{g"), sw}, {cost + v("{Glow{g")}},
                           {{cd, sw}}),
           SelectiveMarkup("Small", "G3", {{price + v("{Glow{g")}, {sw}, {cost + v("{Glow{g")}},
                           {{sw}}),
           SelectiveMarkup("Big", "G1", {{safety + v("{Gstrong{g")}}, {{car + v("{Opoor{o")}}),
           SelectiveMarkup("Big", "G2", {{safety + v("{Gstrong{g")}}, {{car + v("{Opoor{o")}}),
           SelectiveMarkup("Big", "G3", {{safety + v("{Gstrong{g")}}, {}),
       }) {
    add(s);
  }
  return t;
}

TEST_F(MainReportTest, AsMarkup) {
  // The path given here is what the File line of the report shows. The problem name CAR comes from
  // the first record of the knowledge base.
  Report r(kb(), "/d/CAR.KAV");
  ReportDisplay display;
  MainReport(r, display);
  const Text expected = ExpectedMarkup();
  // Checks the text written in this test, not the report. Being an ASSERT, it ends the test before
  // the comparison if the expected text has been cut short.
  ASSERT_GT(expected.size(), 300u);
  // Lines() reads the report with its codes still in place, so marks and trailing blanks count.
  // The check after it looks at the raw end of the output: byte 0x18, which is the closing ^X,
  // then CR LF.
  ExpectLines(Lines(r), expected);
  // Every line ends in CR LF.
  EXPECT_EQ(r.out.Data().substr(r.out.Data().size() - 3), "\x18\r\n");
}

TEST_F(MainReportTest, PrintedAsAscii) {
  Report r(kb(), "/d/CAR.KAV");
  ReportDisplay display;
  // The report is built just as in AsMarkup. The tests differ only in how the result is read back,
  // here through Printed(), so if this one alone fails, the cause lies in the printing or in
  // Expected().
  MainReport(r, display);
  const Text expected = Expected();
  ASSERT_GT(expected.size(), 300u);
  ExpectLines(Printed(r), expected);
}

}  // namespace
}  // namespace kav::reports
