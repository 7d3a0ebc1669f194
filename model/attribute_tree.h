// Attribute trees: the attribute table's structure (lower-level lists, level lists, the basic
// list, chain lists) and every check and performer that changes it. Checks return an ErrCode
// and change nothing but the change tally; performers assume their check passed.
//
// Invariants after every performer: each depth's attributes form one level list in drawn
// order; the basic list links the basic attributes of the trees in preorder; every chain
// attribute's link [1] is its predecessor in its chain list; kinds agree with lower-level
// counts; the vector slots are those of the slot invariant (value_vectors.h).
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

// Internal operations, also used by the file readers.
int NewAtt(KnowledgeBase& kb);
void MakeAggr(KnowledgeBase& kb, int a);
void MakeBasic(KnowledgeBase& kb, int a);
// A copy of a's subtree, its top not linked to a parent.
int DupTree(KnowledgeBase& kb, int a);
// Prepares a's subtree for removal; returns the attribute that is now in a's place.
int FreeChains(KnowledgeBase& kb, int a);
void BasicList(KnowledgeBase& kb);
// Relinks the level lists of every depth from the trees.
void LinkLevels(KnowledgeBase& kb);
// Frees the records of a's subtree, bottom-up, with their functions, domains and slots.
void FreeTree(KnowledgeBase& kb, int a);

// Checks and performers. A position (p, k) is the gap before lower-level attribute k of p.
ErrCode CanAddAtt(KnowledgeBase& kb, int aggregates, int basics, int chains);
ErrCode xAddDsc(KnowledgeBase& kb, int p, int k);
void OpenDsc(KnowledgeBase& kb, int p, int k);
ErrCode xDelDsc(KnowledgeBase& kb, int p, int k);
void CloseDsc(KnowledgeBase& kb, int p, int k);
ErrCode CanInsAtt(KnowledgeBase& kb, int p, int k);
int InsAtt(KnowledgeBase& kb, int p, int k);
ErrCode CanDelTree(KnowledgeBase& kb, int a);
void DelTree(KnowledgeBase& kb, int a);
ErrCode CanDelLow(KnowledgeBase& kb, int a);
void DelLow(KnowledgeBase& kb, int a);
ErrCode CanCopTree(KnowledgeBase& kb, int a);
ErrCode CanCopAt(KnowledgeBase& kb, int a, int p, int k);
int CopTree(KnowledgeBase& kb, int a, int p, int k);
ErrCode CanCopOnto(KnowledgeBase& kb, int a, int d);
void CopOnto(KnowledgeBase& kb, int a, int d);
ErrCode CanMovSrc(KnowledgeBase& kb, int a);
ErrCode CanMovTree(KnowledgeBase& kb, int a, int p, int k);
void MovTree(KnowledgeBase& kb, int a, int p, int k);
// The chain test before moving only the lower levels of a: 9 when a is a chain.
ErrCode CanMovLow(KnowledgeBase& kb, int a);
ErrCode CanMovAtt(KnowledgeBase& kb, int a, int p, int k);
void MovAtt(KnowledgeBase& kb, int a, int p, int k);
ErrCode CanMovOnto(KnowledgeBase& kb, int a, int d);
void MovOnto(KnowledgeBase& kb, int a, int d);
ErrCode CanChainSrc(KnowledgeBase& kb, int a);
ErrCode CanChain(KnowledgeBase& kb, int a, int s);
void SetChain(KnowledgeBase& kb, int a, int s);
ErrCode CanClrChain(KnowledgeBase& kb, int a);
void ClrChain(KnowledgeBase& kb, int a);
// Attribute a's name and description. A name is never empty: an empty one is kept as one
// blank. True when the stored text changed (the knowledge base is then modified).
bool SetAttText(KnowledgeBase& kb, int a, const TextRec& text);

// Queries.
void SetLevels(KnowledgeBase& kb);
void NumAtts(KnowledgeBase& kb);
bool FindAtt(KnowledgeBase& kb, int n, int& a);
int CountAtts(KnowledgeBase& kb, int a);
int CountKind(KnowledgeBase& kb, int a, int kind);
int CountDoms(KnowledgeBase& kb, int a);
int CountFnc(KnowledgeBase& kb, int a);
int CountFncs(KnowledgeBase& kb, int a);
int CountGrpFnc(KnowledgeBase& kb, int a, int g);
bool AnyDescr(KnowledgeBase& kb, int a);
struct TreeStatsRec {
  int widest = 0;
  int largest_domain = 0;
  int aggregates = 0;
  int basics = 0;
  int chains = 0;
  // The largest object of the knowledge base (domain, function, value vector) in bytes; the
  // store's own largest object may be a window's saved screen area.
  std::int32_t largest_object = 0;
};
TreeStatsRec TreeStats(KnowledgeBase& kb);
// Whether a is x or one of x's ancestors.
bool IsAncestor(KnowledgeBase& kb, int a, int x);
// The top attribute of the tree that holds a (a itself for a tree's top).
int TreeTop(const KnowledgeBase& kb, int a);

}  // namespace kav::model
