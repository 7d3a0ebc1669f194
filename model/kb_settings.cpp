// Changes to the knowledge base's settings.
#include "model/kb_settings.h"

namespace kav::model {

namespace {

// The comparison uses the int before the narrowing cast, so value must fit T: 256 for a
// std::uint8_t field would be stored as 0 and count as a change on every call.
template <class T>
bool Store(KnowledgeBase& kb, T& field, int value) {
  if (field == value) return false;
  field = static_cast<T>(value);
  kb.modified = true;
  return true;
}

}  // namespace

bool SetChkSetting(KnowledgeBase& kb, int setting) { return Store(kb, kb.chk_setting, setting); }

bool SetUndefDisplay(KnowledgeBase& kb, int display) {
  return Store(kb, kb.settings.undef_display, display);
}

bool SetReportSetting(KnowledgeBase& kb, std::uint8_t KbSettings::*setting, int value) {
  return Store(kb, kb.settings.*setting, value);
}

bool SetReportSetting(KnowledgeBase& kb, std::int16_t KbSettings::*setting, int value) {
  return Store(kb, kb.settings.*setting, value);
}

bool ToggleSection(KnowledgeBase& kb, int s) {
  // Tested before the array access below, since element 0 of sections stands for no section.
  kb.IntErr(s >= 1 && s <= kReportSections, "ToggleSection: Section");
  std::uint8_t& flag = kb.settings.sections[s];
  // Any nonzero flag becomes 0 and 0 becomes 1, so the new value differs every time and Store
  // returns true.
  return Store(kb, flag, flag != 0 ? 0 : 1);
}

}  // namespace kav::model
