#pragma once

#include <vector>

#include "kit/db/OdDbObject.h"

class OdDbDatabase;
class OdDbDimension;

// The lines, arrows and text of a dimension built from its own points and its style (with the
// overrides it keeps in its "ACAD" extended data), for dimensions that come without the block a
// CAD program draws them into. The entities are in world coordinates and take the dimension's
// colour unless the style's dimension line, extension line or text colours say otherwise.
std::vector<OdDbEntityPtr> gsDimensionEntities(const OdDbDimension& dim, const OdDbDatabase* db);
