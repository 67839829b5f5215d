#pragma once

#include <vector>

#include "kit/db/OdDbHatch.h"
#include "kit/db/OdDbText.h"
#include "kit/gs/GsTessellate.h"
#include "kit/gs/GsVectorizer.h"

// Draws TEXT, MTEXT, ATTRIB and ATTDEF with their fonts (the vectorizer's default text hook).
bool gsDrawTextEntity(GsVectorizer& vectorizer, const OdDbEntity& entity, const OdGeMatrix3d& xform,
                      const GsVectorizer::Traits& traits);

// A constant attribute definition of a block, drawn with its value where the block is inserted
// (invisible ones and others draw nothing).
void gsDrawConstantAttribute(GsVectorizer& vectorizer, const OdDbAttributeDefinition& definition,
                             const OdGeMatrix3d& xform, const GsVectorizer::Traits& traits);

// The boundary of one hatch loop as a closed chain in the hatch's plane (OCS, at elevation z).
std::vector<OdGePoint3d> gsHatchLoop(const OdDbHatch::Loop& loop, double z, const gstess::Chords& dev);
