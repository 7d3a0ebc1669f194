// The attribute editor and the domain editor in the real kav, as a person uses them on the
// example flat: an aggregate attribute renamed, a value deletion of its domain weighed and
// declined, one group's function deleted and copied back from the other group, and the
// knowledge base saved and read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"

namespace kav::e2e {
namespace {

// Waits for the text; on failure the screen goes with the message.
#define ASSERT_SHOWS(s, text) ASSERT_TRUE((s).WaitForText(text)) << (s).Capture()

TEST(EditorsE2eTest, AnAttributeIsRenamedItsFunctionsReplacedAndTheResultSaved) {
  TmuxSession s;
  ASSERT_TRUE(s.Start(OnExampleFlat() + " && " + KAVTOOL_BINARY +
                      " convert FLAT.KAV FLAT2.KIF"));
  ASSERT_SHOWS(s, "Choosing a flat to rent");
  // The knowledge base screen, down to LOCATION, Enter: its attribute editor.
  ASSERT_TRUE(s.SendKeys({"k"}));
  ASSERT_SHOWS(s, "║LOCATION║");
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_SHOWS(s, " ATTRIBUTE ");
  ASSERT_SHOWS(s, "Name: LOCATION");
  ASSERT_SHOWS(s, "Family                             89%");

  // A new name, typed in upper case; the description stays.
  ASSERT_TRUE(s.SendKeys({"Enter", "Place", "Enter", "Enter"}));
  ASSERT_SHOWS(s, "Name: PLACE");
  ASSERT_SHOWS(s, "Description: Where the flat is");

  // The domain editor: deleting "fair" would change the functions of FLAT and PLACE.
  ASSERT_TRUE(s.SendKeys({"d"}));
  ASSERT_SHOWS(s, " DISCRETE DOMAIN ");
  ASSERT_SHOWS(s, " 2. fair");
  ASSERT_TRUE(s.SendKeys({"Down", "DC"}));
  ASSERT_SHOWS(s, "change  4 functions");
  ASSERT_TRUE(s.SendKeys({"n"}));
  ASSERT_TRUE(WaitUntil([&] { return s.Capture().find("Verify") == std::string::npos; }, 10s));
  ASSERT_SHOWS(s, " 2. fair");
  // The Order cascade marks the domain's order; Esc leaves it as it is.
  ASSERT_TRUE(s.SendKeys({"M-o"}));
  ASSERT_SHOWS(s, "► Increasing");
  ASSERT_TRUE(s.SendKeys({"Escape"}));
  ASSERT_TRUE(
      WaitUntil([&] { return s.Capture().find("► Increasing") == std::string::npos; }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_SHOWS(s, " ATTRIBUTE ");

  // Single's function deleted, then copied from Family.
  ASSERT_TRUE(s.SendKeys({"M-d", "f"}));
  ASSERT_SHOWS(s, "Select function to delete");
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_SHOWS(s, "delete  1 function");
  ASSERT_TRUE(s.SendKeys({"y"}));
  ASSERT_SHOWS(s, "Single                             No");
  ASSERT_TRUE(s.SendKeys({"M-c", "f"}));
  ASSERT_SHOWS(s, "Copying function: Select source attribute");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_SHOWS(s, "Copying function: Select source function of PLACE");
  ASSERT_SHOWS(s, " Select Function ");
  ASSERT_TRUE(s.SendKeys({"Enter"}));
  ASSERT_SHOWS(s, "Copying function: Select destination");
  ASSERT_TRUE(s.SendKeys({"Down", "Enter"}));
  ASSERT_SHOWS(s, "Single                             89%");

  // Quit to the knowledge base screen, back to the main screen, save, leave.
  ASSERT_TRUE(s.SendKeys({"M-q"}));
  ASSERT_SHOWS(s, "║PLACE║");
  ASSERT_TRUE(s.SendKeys({"\\"}));
  ASSERT_SHOWS(s, "DECISION PROBLEM");
  ASSERT_TRUE(s.SendKeys({"F2"}));
  ASSERT_TRUE(WaitUntil([&] { return !s.ReadFile("FLAT.BAK").empty(); }, 10s));
  ASSERT_TRUE(s.SendKeys({"M-x"}));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Capture();
  // Read back: the new name, and Single's function is Family's again, rule for rule.
  const std::string kif = s.ReadFile("FLAT2.KIF");
  EXPECT_NE(kif.find(" ATT PLACE"), std::string::npos) << kif;
  const std::size_t family = kif.find(" GRP Family");
  const std::size_t single = kif.find(" GRP Single");
  ASSERT_NE(family, std::string::npos);
  ASSERT_NE(single, std::string::npos);
  auto rules_of = [&](std::size_t from, const std::string& att) {
    const std::size_t at = kif.find(" FNC DI I" + att + "\r\n", from);
    if (at == std::string::npos) return std::string();
    const std::size_t end = kif.find(" FNC", at + 1);
    return kif.substr(at, end - at);
  };
  // PLACE is the fifth attribute in file order.
  const std::string in_family = rules_of(family, "5");
  ASSERT_FALSE(in_family.empty()) << kif;
  EXPECT_EQ(rules_of(single, "5"), in_family);
}

}  // namespace
}  // namespace kav::e2e
