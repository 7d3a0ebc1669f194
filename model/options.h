// The option table: inserting, deleting, naming, moving, copying and joining options, each
// option with its value vector.
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

// Insert a new option at o (1..count + 1): 5 when the table is full.
ErrCode InsOpt(KnowledgeBase& kb, int o);
void AddOpt(KnowledgeBase& kb, int o);
ErrCode DelOpt(KnowledgeBase& kb, int o);
void RemOpt(KnowledgeBase& kb, int o);
void SetOptText(KnowledgeBase& kb, int o, const TextRec& text);
void MovOpt(KnowledgeBase& kb, int from, int to);
// to receives from's text, group flags and every element.
void CopOpt(KnowledgeBase& kb, int from, int to);
// Every undefined element of to whose slot is in use receives from's element, flagged.
void JoinOpt(KnowledgeBase& kb, int from, int to);
void DelAllOpts(KnowledgeBase& kb);

}  // namespace kav::model
