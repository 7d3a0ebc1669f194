// Changes to the settings a knowledge base carries: the consistency setting, the display of
// undefined rules and the report settings. Each stores only a change, marks the knowledge
// base modified then, and says whether it changed anything, so a screen redraws only what did.
#pragma once

#include <cstdint>

#include "model/knowledge_base.h"

namespace kav::model {

// 0 No, 1 Default, 2 Yes.
bool SetChkSetting(KnowledgeBase& kb, int setting);
// Undefined rules in the utility function editor: 1 Display, 0 Hide.
bool SetUndefDisplay(KnowledgeBase& kb, int display);
// One report setting, named by its member of KbSettings.
bool SetReportSetting(KnowledgeBase& kb, std::uint8_t KbSettings::*setting, int value);
bool SetReportSetting(KnowledgeBase& kb, std::int16_t KbSettings::*setting, int value);
// Section s (1..kReportSections) into or out of the main report: always a change.
bool ToggleSection(KnowledgeBase& kb, int s);

}  // namespace kav::model
