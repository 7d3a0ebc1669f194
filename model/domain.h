// Domains: the DomObj of an attribute (a discrete list of up to 10 values with classes and a
// preference order, or a contiguous unit with its decimals), and every check and performer
// that changes one. Every operation on a domain runs along the attribute's chain list (the
// attribute, then each attribute that chains from it), so all of them keep equal copies, and
// carries each value change into the functions of the attribute and of its parent and into
// every option's memberships.
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

enum ValClass : std::uint8_t { kClsBad = 0, kClsNone = 1, kClsGood = 2 };

// A new DomObj with the defaults of its type: a discrete domain has no values and order
// Increasing, a contiguous one an empty unit and 2 decimals.
ObjHandle NewDomObj(KnowledgeBase& kb, int type);
// x's domain becomes a copy of src's (none when src has none); x's old object is deleted.
// The functions over x are the caller's concern.
void PutDomCopy(KnowledgeBase& kb, int x, int src);
// Deletes a's domain object: handle 0, type undefined.
void FreeDomObj(KnowledgeBase& kb, int a);

// Re-derives the classes of an ordered domain: None everywhere, then with two values or more
// the worst end Bad and the best end Good.
void NormCls(store::DomView& d);

ErrCode CreDom(KnowledgeBase& kb, int a, int type);
void MakeDom(KnowledgeBase& kb, int a, int type);
ErrCode CanDelDom(KnowledgeBase& kb, int a);
void DelDom(KnowledgeBase& kb, int a);
// Gives a a copy of source's domain, or no domain when source has none.
ErrCode CanCopDom(KnowledgeBase& kb, int a, int source);
void CopDom(KnowledgeBase& kb, int source, int a);
void SetDomOrd(KnowledgeBase& kb, int a, int order);
void SetConDom(KnowledgeBase& kb, int a, const TextRec& unit, int decimals);
void SetDomVal(KnowledgeBase& kb, int a, int v, const TextRec& text);
// 14 when the class breaks the declared order against value v's neighbours.
ErrCode SetDomCls(KnowledgeBase& kb, int a, int v, int cls);
void PutDomCls(KnowledgeBase& kb, int a, int v, int cls);
ErrCode DelDomVal(KnowledgeBase& kb, int a, int v);
void CutDomVal(KnowledgeBase& kb, int a, int v);
// Inserting a value at v (1..count + 1): 4 beyond 10 values, 20 when a table would grow too
// large.
ErrCode InsDomVal(KnowledgeBase& kb, int a, int v);
// The new value gets class None; normalise re-derives the classes (the editor), the file
// readers set them afterwards.
void AddDomVal(KnowledgeBase& kb, int a, int v, const TextRec& text, bool normalise);
// Copies value from's name and description onto value to.
ErrCode CopDomVal(KnowledgeBase& kb, int a, int from, int to);
void PutDomVal(KnowledgeBase& kb, int a, int from, int to);
// Moves value from to position to.
ErrCode MovDomVal(KnowledgeBase& kb, int a, int from, int to);
void RotDomVal(KnowledgeBase& kb, int a, int from, int to);

}  // namespace kav::model
