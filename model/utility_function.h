// Utility functions: the rule table of an aggregate attribute for one group, created, copied
// and deleted, and kept in step when an argument (a lower-level attribute) is added, deleted
// or moved, when values are inserted, deleted or moved in an argument's domain or in the
// attribute's own domain, and when a domain order changes. Arguments whose domain has fewer
// than 2 values do not count in the table. Every table change ends with UpdFnc, marks the
// attribute's elements of that group for evaluation in every option and sets the modified flag.
#pragma once

#include <array>
#include <cstdint>

#include "model/att_context.h"
#include "model/knowledge_base.h"

namespace kav::model {

// The attribute record's function type: 1 is the only one built; 2 to 4 are refused.
enum FncType : std::uint8_t { kFncNone = 0, kFncDiscrete = 1 };

// Value indices of the arguments 1..10 (0 for an argument that does not count).
using ArgVals = std::array<int, kMaxLow + 1>;

int RuleIdx(const AttCtx& ctx, const ArgVals& vals);
void RuleArgs(const AttCtx& ctx, int index, ArgVals& vals);

// Product of the value counts (>= 2) of a's arguments, however large (ten arguments of ten
// values make 10^10). undefined: some argument is undefined or contiguous; few: some has
// fewer than 2 values.
std::int64_t FncProduct(KnowledgeBase& kb, int a, bool* undefined = nullptr, bool* few = nullptr);
// FncProduct, but MaxRules + 1 once it exceeds MaxRules.
int FncSize(KnowledgeBase& kb, int a, bool* undefined = nullptr, bool* few = nullptr);
// The largest FncSize over the attributes of all trees.
int MaxFncSize(KnowledgeBase& kb);
ErrCode DisFncSize(KnowledgeBase& kb, int repr, std::int32_t size);
ErrCode CreDisFnc(KnowledgeBase& kb, int a, int g, int repr, int& size);
void CreFnc(KnowledgeBase& kb, int a, int g, int repr, int size);
void DelFnc(KnowledgeBase& kb, int a, int g);
void DelAllFnc(KnowledgeBase& kb, int a);

// Whether functions of x and y are interchangeable.
bool FncEnvEq(KnowledgeBase& kb, int x, int y);
ErrCode CanCopFnc(KnowledgeBase& kb, int src, int dst, int dg);
ErrCode CanCopAllFnc(KnowledgeBase& kb, int src, int dst);
void CopFnc(KnowledgeBase& kb, int src, int sg, int dst, int dg);
void CopAllFnc(KnowledgeBase& kb, int src, int dst);

// One rule of the context's function; bounds are left to UpdFnc.
void SetPtRI(KnowledgeBase& kb, AttCtx& ctx, int k, int low, int high, int entered);
void SetChkRI(KnowledgeBase& kb, AttCtx& ctx, int mode);
// How the context's function is presented in reports (a KbSettings view code); true when
// that changed.
bool SetFncView(KnowledgeBase& kb, AttCtx& ctx, int view);

// 21 when a's functions cannot take an argument of the domain type.
ErrCode ArgTypeOk(KnowledgeBase& kb, int a, int type);
// Whether x can become a new argument of a: 0, 20 or 21; announces deletions.
ErrCode CanAddArg(KnowledgeBase& kb, int a, int x);
// Whether argument p of a can take one more value: 0, 20 or CanAddArg's code. An argument
// with one value starts to count with its second and doubles the tables, so that is checked
// against MaxRules too.
ErrCode CanInsArgVal(KnowledgeBase& kb, int a, int p);

// Before argument p is removed from a's list.
void DelArg(KnowledgeBase& kb, int a, int p);
// After a new argument was put at p in a's list (or argument p's domain got its values).
void AddArg(KnowledgeBase& kb, int a, int p);
// Before a's argument b is moved to position c of the list.
void MovArg(KnowledgeBase& kb, int a, int b, int c);
// After argument p got a domain object, before it has values.
void CreArgDom(KnowledgeBase& kb, int a, int p);
// Before argument p's domain is deleted.
void DelArgDom(KnowledgeBase& kb, int a, int p);
// Before value v is deleted from argument p's domain.
void DelArgVal(KnowledgeBase& kb, int a, int p, int v);
// After a value was inserted at v into argument p's domain.
void InsArgVal(KnowledgeBase& kb, int a, int p, int v);
// Before value b of argument p's domain moves to position c.
void MovArgVal(KnowledgeBase& kb, int a, int p, int b, int c);
// Before value v is deleted from a's own domain.
void DelFncVal(KnowledgeBase& kb, int a, int v);
// After a value was inserted at v into a's own domain.
void InsFncVal(KnowledgeBase& kb, int a, int v);
// Before value b of a's own domain moves to position c.
void MovFncVal(KnowledgeBase& kb, int a, int b, int c);
// After the order of a's domain or of one of its arguments' domains changed.
void SetFncOrd(KnowledgeBase& kb, int a);

// A walk over the elementary rules of a box of argument values (a complex rule).
struct RuleRange {
  ArgVals low{};
  ArgVals high{};
  ArgVals cur{};
};
void RngInit(const AttCtx& ctx, const ArgVals& low, const ArgVals& high, RuleRange& range);
// The next vector, first counting argument fastest; false (back at the lower corner) when
// every argument wrapped.
bool RngNext(const AttCtx& ctx, RuleRange& range);
// The same with the last counting argument fastest.
bool RngNextRev(const AttCtx& ctx, RuleRange& range);

}  // namespace kav::model
