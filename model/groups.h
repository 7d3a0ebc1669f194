// Groups: named variants of the utility functions. The groups themselves are only texts; the
// per-group data lives in the attributes (a function handle per group, and for aggregate and
// chain attributes a vector slot per group), the slot table and every option's per-group
// needs-evaluation flags, and every operation here keeps all of them in step.
//
// Group numbers are checked with the internal error "Group %: Grp index", the letter naming
// the use: S set text; D delete and copy destination; M, N the two numbers of a move and of
// an insertion; C copy source; J, K join source and destination.
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

// 3 when five groups exist, 6 when the vectors cannot take the new group's slots.
ErrCode CanAddGrp(KnowledgeBase& kb);
// Appends a group: every aggregate and chain attribute gets a slot for it, reusing one it
// already holds registered for that group number, so that no slot is left behind.
void AddGrp(KnowledgeBase& kb, const TextRec& text);
// A new group before group p (1..count).
ErrCode CanInsGrp(KnowledgeBase& kb, int p);
void InsGrp(KnowledgeBase& kb, int p, const TextRec& text);
void SetGrpText(KnowledgeBase& kb, int g, const TextRec& text);
// Announces the group's functions as deleted. The groups screen offers it only while two
// groups or more exist; removing the last one leaves no group, as a file reader needs before
// it adds the file's groups.
ErrCode CanDelGrp(KnowledgeBase& kb, int g);
void DelGrp(KnowledgeBase& kb, int g);
// Group b becomes a copy of group a: text, functions and option values.
ErrCode CanCopGrp(KnowledgeBase& kb, int a, int b);
void CopGrp(KnowledgeBase& kb, int a, int b);
// Group b receives group a's function wherever it has none.
ErrCode CanJoinGrp(KnowledgeBase& kb, int a, int b);
void JoinGrp(KnowledgeBase& kb, int a, int b);
// Group a moves to position b, the groups in between shifting one place towards a.
ErrCode CanMovGrp(KnowledgeBase& kb, int a, int b);
void MovGrp(KnowledgeBase& kb, int a, int b);

}  // namespace kav::model
