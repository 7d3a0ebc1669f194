// The users' steps of the end-to-end scenarios.
#include "tests/e2e/steps.h"

#include <cctype>

namespace kav::e2e {

namespace {

// Each check in turn; the first that fails ends the step with its result.
#define KAV_STEP(check)                                                      \
  do {                                                                       \
    if (::testing::AssertionResult result = (check); !result) return result; \
  } while (false)

::testing::AssertionResult Sent(TmuxSession& s, const std::vector<std::string>& keys) {
  if (s.SendKeys(keys)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "send-keys failed";
}

// Works byte by byte, so it fits ASCII names. The cast is needed because toupper is undefined for
// a negative char.
std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

// Columns 2 to 79 of rows 4 to 24. Column 2 of each row gives that row's normal background, so
// only text from column 3 on can count as the cursor.
std::string TreeCursor(TmuxSession& s) {
  return Highlighted(s, 2, 4, 79, 24);
}

::testing::AssertionResult MoveTo(TmuxSession& s, const std::vector<std::string>& keys,
                                  const std::string& cursor) {
  KAV_STEP(TypeKeys(s, keys));
  // Each poll captures the pane anew for every row, so one reading may mix two screens; repeating
  // it until the text is equal gets past that.
  if (WaitUntil([&] { return TreeCursor(s) == cursor; }, 10s)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cursor on [" << TreeCursor(s) << "], not [" << cursor << "]:\n"
         << s.Capture();
}

::testing::AssertionResult InsertFirstAttribute(TmuxSession& s, const std::string& name) {
  KAV_STEP(Sent(s, {"k"}));
  KAV_STEP(Shows(s, " KNOWLEDGE BASE ═"));
  KAV_STEP(Shows(s, "ESC-Cancel"));
  KAV_STEP(Sent(s, {"e"}));
  KAV_STEP(Shows(s, "Insert       F7"));
  KAV_STEP(Sent(s, {"i"}));
  KAV_STEP(Shows(s, "Attribute Name"));
  KAV_STEP(Sent(s, {name, "Enter"}));
  // With a box side at both ends, a longer name that contains this one does not match.
  return Shows(s, "│" + Upper(name) + "│");
}

::testing::AssertionResult InsertAttribute(TmuxSession& s, const std::string& name,
                                           const std::vector<std::string>& keys) {
  const std::string shown = Upper(name);
  KAV_STEP(Sent(s, {"F7"}));
  KAV_STEP(Shows(s, "Attribute Name"));
  KAV_STEP(Sent(s, {name, "Enter"}));
  KAV_STEP(Shows(s, "Select position of new attribute " + shown));
  // Unlike TypeKeys, this does not wait for an answer, so a key that changes nothing on the screen
  // does not fail the step.
  for (const std::string& key : keys) KAV_STEP(Sent(s, {key}));
  KAV_STEP(Sent(s, {"Enter"}));
  // The prompt holds the name too, so it must be gone before the name can count as the inserted
  // attribute.
  KAV_STEP(Gone(s, "Select position of new attribute"));
  return Shows(s, shown + "│");
}

::testing::AssertionResult DiscreteDomain(TmuxSession& s, const std::string& name,
                                          const std::vector<std::string>& values,
                                          const std::string& quit) {
  KAV_STEP(Sent(s, {"Enter"}));
  KAV_STEP(Shows(s, "Name: " + name));
  KAV_STEP(Sent(s, {"d"}));
  KAV_STEP(Shows(s, " Domain Type "));
  KAV_STEP(Sent(s, {"Enter"}));
  KAV_STEP(Shows(s, " DISCRETE DOMAIN "));
  int n = 0;
  for (const std::string& value : values) {
    KAV_STEP(Sent(s, {value, "Enter"}));
    // Values low and high wait for " 1. low", then " 2. high". The leading blank keeps "1. low"
    // from matching "11. low".
    KAV_STEP(Shows(s, " " + std::to_string(++n) + ". " + value));
  }
  KAV_STEP(Sent(s, {quit}));
  KAV_STEP(Shows(s, " ATTRIBUTE "));
  KAV_STEP(Shows(s, "  Values: " + std::to_string(n)));
  KAV_STEP(Sent(s, {quit}));
  return Shows(s, " KNOWLEDGE BASE ");
}

}  // namespace kav::e2e
