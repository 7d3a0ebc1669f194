// Utility functions: the rule table of an aggregate attribute for one group, created, copied
// and deleted, and kept in step when an argument (a lower-level attribute) is added, deleted
// or moved. Arguments whose domain has fewer than 2 values do not count in the table.
#pragma once

#include <array>
#include <cstdint>

#include "model/att_context.h"
#include "model/knowledge_base.h"

namespace kav::model {

// Value indices of the arguments 1..10 (0 for an argument that does not count).
using ArgVals = std::array<int, kMaxLow + 1>;

int RuleIdx(const AttCtx& ctx, const ArgVals& vals);
void RuleArgs(const AttCtx& ctx, int index, ArgVals& vals);

// Product of the value counts (>= 2) of a's arguments; MaxRules + 1 once it exceeds MaxRules.
// undefined: some argument is undefined or contiguous; few: some has fewer than 2 values.
int FncSize(KnowledgeBase& kb, int a, bool* undefined = nullptr, bool* few = nullptr);
ErrCode DisFncSize(KnowledgeBase& kb, int repr, std::int32_t size);
ErrCode CreDisFnc(KnowledgeBase& kb, int a, int g, int repr, int& size);
void CreFnc(KnowledgeBase& kb, int a, int g, int repr, int size);
void DelFnc(KnowledgeBase& kb, int a, int g);
void DelAllFnc(KnowledgeBase& kb, int a);
void CopFnc(KnowledgeBase& kb, int src, int sg, int dst, int dg);
void CopAllFnc(KnowledgeBase& kb, int src, int dst);

// 21 when a's functions cannot take an argument of the domain type.
ErrCode ArgTypeOk(KnowledgeBase& kb, int a, int type);
// Whether x can become a new argument of a: 0, 20 or 21; announces deletions.
ErrCode CanAddArg(KnowledgeBase& kb, int a, int x);
// Before argument p is removed from a's list.
void DelArg(KnowledgeBase& kb, int a, int p);
// After a new argument was put at p in a's list.
void AddArg(KnowledgeBase& kb, int a, int p);
// Before a's argument b is moved to position c of the list.
void MovArg(KnowledgeBase& kb, int a, int b, int c);
void CreArgDom(KnowledgeBase& kb, int a, int p);

}  // namespace kav::model
