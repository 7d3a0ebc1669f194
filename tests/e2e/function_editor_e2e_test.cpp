// A utility function made from nothing in the real kav, as a person would: on a small base whose
// aggregate attribute has neither domain nor function, the domain typed in, the function created
// and its rules entered by value keys and as a complex rule, a contradicting rule refused, the
// next rule asked for and explained, the complex rules viewed, the graphics files written, and
// the saved base checked with kavtool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// Waits for the text; on failure the screen goes with the message.
#define ASSERT_SHOWS(s, text) ASSERT_TRUE((s).WaitForText(text)) << (s).Capture()
#define ASSERT_GONE(s, text)                                                                \
  ASSERT_TRUE(WaitUntil([&] { return (s).Capture().find(text) == std::string::npos; }, 10s)) \
      << (s).Capture()

// CAR over two basic attributes with domains of three values; CAR has no domain yet.
constexpr const char* kCars =
    " KAV I1.5\r\n"
    " KKB CARS\r\n"
    "DBuying a car\r\n"
    " ATT CAR\r\n"
    "DHow good the car is\r\n"
    "L1 I1\r\n"
    " ATT PRICE\r\n"
    "L2 I2\r\n"
    " DOM D-\r\n"
    "Glow\r\n"
    "Nmedium\r\n"
    "Bhigh\r\n"
    " ATT SAFETY\r\n"
    "L2 I3\r\n"
    " DOM D+\r\n"
    "Bpoor\r\n"
    "Nfair\r\n"
    "Ggood\r\n"
    " GRP Family\r\n";

TEST(FunctionEditorE2eTest, AFunctionIsBuiltFromNothingCheckedExplainedAndSaved) {
  TmuxSession s;
  {
    std::ofstream kif(s.Dir() + "/CARS.KIF", std::ios::binary);
    kif << kCars;
  }
  const std::string tool = KAVTOOL_BINARY;
  ASSERT_TRUE(s.Start(tool + " convert CARS.KIF CARS.KAV && " + KAV_BINARY + " CARS && " + tool +
                      " derive CARS.KAV DERIVED.KAV > derive.txt && " + tool +
                      " convert CARS.KAV CARS2.KIF && mkdir torvel && (cd torvel && " + tool +
                      " torvel ../CARS.KAV)"));
  ASSERT_SHOWS(s, "Buying a car");
  ASSERT_SHOWS(s, "0 functions");

  // The knowledge base screen opens on CAR; Enter opens its attribute editor.
  ASSERT_TRUE(s.SendKeys({"k"}));
  ASSERT_SHOWS(s, "║CAR║");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_SHOWS(s, " ATTRIBUTE ");
  ASSERT_SHOWS(s, "Type: <undefined>");
  ASSERT_SHOWS(s, "Family                             No");

  // Edit, Domain: the type asked (Discrete first), a new discrete domain, three values typed
  // on its NEW line.
  ASSERT_TRUE(s.SendKeys({"M-e", "d"}));
  ASSERT_SHOWS(s, " Domain Type ");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_SHOWS(s, " DISCRETE DOMAIN ");
  ASSERT_SHOWS(s, "│NEW ");
  const char* values[] = {"bad", "ok", "good"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(s.SendKeys({"F5"}));
    ASSERT_TRUE(s.SendKeys({values[i], "Enter"}));
    ASSERT_SHOWS(s, " " + std::to_string(i + 1) + ". " + values[i]);
  }
  // The first and last values take the classes Bad and Good.
  EXPECT_NE(s.Row(7).find("Bad"), std::string::npos) << s.Capture();
  EXPECT_NE(s.Row(9).find("Good"), std::string::npos) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_SHOWS(s, " ATTRIBUTE ");
  ASSERT_SHOWS(s, "Values: 3");

  // Edit, Functions: the function of Family, all nine rules undefined.
  ASSERT_TRUE(s.SendKeys({"M-e", "f"}));
  ASSERT_SHOWS(s, " UTILITY FUNCTION ");
  ASSERT_SHOWS(s, "Attribute: CAR   Group: Family");
  ASSERT_SHOWS(s, "Defined rules: 0 of 9 (0%)");
  ASSERT_SHOWS(s, "Function determined:  0%");
  ASSERT_SHOWS(s, "PRICE         SAFETY    CAR");
  ASSERT_SHOWS(s, "1-Bad                 2-Ok                  3-Good");
  ASSERT_SHOWS(s, "*<>. Del ESC");

  // Rule 1 by its value key: cheapest and unsafe is bad, so are the dearer unsafe cars.
  ASSERT_TRUE(s.SendKeys({"1", "Enter"}));
  ASSERT_SHOWS(s, "Defined rules: 1 of 9 (11%)");
  ASSERT_SHOWS(s, "Function determined: 33%");
  EXPECT_NE(s.Row(9).find("3. high          poor      bad"), std::string::npos) << s.Capture();
  // Rule 9: the dearest safe car is good, so are the cheaper safe ones.
  ASSERT_TRUE(s.SendKeys({"End"}));
  ASSERT_TRUE(s.SendKeys({"3", "Enter"}));
  ASSERT_SHOWS(s, "Defined rules: 2 of 9 (22%)");
  ASSERT_SHOWS(s, "Function determined: 67%");
  EXPECT_NE(s.Row(13).find("7. low           good      good"), std::string::npos)
      << s.Capture();

  // A complex rule: price low to medium, safety fair, value ok, entered at once with F7.
  ASSERT_TRUE(s.SendKeys({"F7"}));
  ASSERT_SHOWS(s, " Enter Complex Rule ");
  // In range mode the field shows both ends; once left, the interval as the order reads it.
  ASSERT_TRUE(s.SendKeys({"1", ".", "2"}));
  ASSERT_TRUE(s.WaitForRow(8, "low:medium")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"Right"}));
  ASSERT_TRUE(s.WaitForRow(8, "≥ medium")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"2", "Right", "2"}));
  ASSERT_TRUE(s.WaitForRow(8, "≥ medium      fair      ok")) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"F7"}));
  ASSERT_GONE(s, " Enter Complex Rule ");
  ASSERT_SHOWS(s, "Defined rules: 4 of 9 (44%)");
  ASSERT_SHOWS(s, "Function determined: 94%");
  ASSERT_TRUE(s.WaitForRow(10, "4. low           fair      ok")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(11, "5. medium        fair      ok")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(12, "6. high          fair      ≤ ok")) << s.Capture();

  // Good for the dearest unsafe car contradicts rules already defined: refused.
  ASSERT_TRUE(s.SendKeys({"Home"}));
  ASSERT_TRUE(s.SendKeys({"Down", "Down", "3", "Enter"}));
  ASSERT_SHOWS(s, " Check New Rule ");
  ASSERT_SHOWS(s, "3. high          poor      good");
  ASSERT_SHOWS(s, "This rule contradicts to the following already defined rules:");
  ASSERT_SHOWS(s, "Enter? [Y/N]");
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_GONE(s, " Check New Rule ");
  ASSERT_TRUE(s.WaitForRow(9, "3. high          poor      bad")) << s.Capture();
  ASSERT_SHOWS(s, "Defined rules: 4 of 9 (44%)");

  // Ask goes to the one rule still open; Answer explains its bound.
  ASSERT_TRUE(s.SendKeys({"F6"}));
  ASSERT_TRUE(WaitUntil([&] { return Highlighted(s, 1, 12, 78, 12) == "≤ ok"; }, 10s))
      << s.CaptureWithColours();
  ASSERT_TRUE(s.SendKeys({"F8"}));
  ASSERT_SHOWS(s, " ANSWER ");
  ASSERT_SHOWS(s, "6- high   fair   ≤ ok");
  ASSERT_SHOWS(s, "Higher bound (ok) is determined from:");
  ASSERT_SHOWS(s, "5. medium fair   ok");
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_SHOWS(s, " UTILITY FUNCTION ");
  // Defining it determines the function completely.
  ASSERT_TRUE(s.SendKeys({"2", "Enter"}));
  ASSERT_SHOWS(s, "Defined rules: 5 of 9 (56%)");
  ASSERT_SHOWS(s, "Function determined:100%");

  // View, Complex rules, in a report window.
  ASSERT_TRUE(s.SendKeys({"M-v", "c"}));
  ASSERT_SHOWS(s, " COMPLEX RULES ");
  ASSERT_SHOWS(s, "*             fair      ok");
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_SHOWS(s, " UTILITY FUNCTION ");

  // View, Graphics: DS and UK in the working directory.
  ASSERT_TRUE(s.SendKeys({"M-v", "g"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("UK").empty(); }, 10s)) << s.Capture();
  ASSERT_FALSE(s.ReadFile("DS").empty());
  ASSERT_SHOWS(s, "F6-Ask");

  // Back to the attribute editor, the knowledge base screen and the main screen; save, leave.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_SHOWS(s, " ATTRIBUTE ");
  ASSERT_SHOWS(s, "Family                             56%");
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_SHOWS(s, " KNOWLEDGE BASE ");
  ASSERT_TRUE(s.SendKeys({"\\"}));
  ASSERT_SHOWS(s, "1 function");
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("CARS.BAK").empty(); }, 10s)) << s.Capture();
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();

  // No entered rule of the saved base contradicts the domain orders.
  EXPECT_TRUE(std::filesystem::exists(s.Dir() + "/DERIVED.KAV"));
  EXPECT_EQ(s.ReadFile("derive.txt"), "");
  // The rule table as entered (R) and derived (r), first argument fastest.
  const std::string kif = s.ReadFile("CARS2.KIF");
  EXPECT_NE(kif.find(" ATT CAR\r\nDHow good the car is\r\nL1 I1\r\n DOM D+\r\nBbad\r\nNok\r\n"
                     "Ggood\r\n"),
            std::string::npos)
      << kif;
  EXPECT_NE(kif.find(" FNC DI I1\r\nS9 d1.000000 MC* ME* MD*\r\n"
                     "R1 r1 r1 R2 R2 R2 r3 r3 R3\r\n"),
            std::string::npos)
      << kif;
  // The graphics files are the export's attribute and function files of CAR in Family.
  EXPECT_EQ(s.ReadFile("DS"), s.ReadFile("torvel/CAR00000.CAR"));
  EXPECT_EQ(s.ReadFile("UK"), s.ReadFile("torvel/CAR00000.0FA"));
  EXPECT_NE(s.ReadFile("DS").find(" PRICE   \r\nlow     medium  high    \r\n"), std::string::npos)
      << s.ReadFile("DS");
}

}  // namespace
}  // namespace kav::e2e
