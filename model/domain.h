// Domains: the DomObj of an attribute, created, copied and deleted. Every attribute of a chain
// list holds its own equal copy.
#pragma once

#include "model/knowledge_base.h"

namespace kav::model {

// A new DomObj with the defaults of its type: a discrete domain has no values and order
// Increasing, a contiguous one an empty unit and 2 decimals.
ObjHandle NewDomObj(KnowledgeBase& kb, int type);
// Gives a, and every attribute after it in its chain list, a new domain of the type.
void MakeDom(KnowledgeBase& kb, int a, int type);
// x's domain becomes a copy of src's (none when src has none); x's old object is deleted.
// The functions over x are the caller's concern.
void PutDomCopy(KnowledgeBase& kb, int x, int src);
// Deletes a's domain object: handle 0, type undefined.
void FreeDomObj(KnowledgeBase& kb, int a);

}  // namespace kav::model
