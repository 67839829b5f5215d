/*
 * Maps a class's DXF name to a type number by a linear scan of a fixed table, returning the first
 * entry whose name matches exactly, or 0 when none does.
 */
#include "kit/dwg/DwgObjectTypes.h"

#include <cstring>

int dwgTypeOfClassName(const char* n) {
  struct Entry {
    const char* name;
    int type;
  };
  // The table is static, so it is built once. Names compare with strcmp, so the match is
  // case-sensitive and n must point to a NUL-terminated string.
  static const Entry kEntries[] = {
      {"LWPOLYLINE", DwgType::kLwPolyline},
      {"HATCH", DwgType::kHatch},
      {"XRECORD", DwgType::kXRecord},
      {"ACDBPLACEHOLDER", DwgType::kPlaceholder},
      {"LAYOUT", DwgType::kLayout},
      {"OLE2FRAME", DwgType::kOle2Frame},
      {"GROUP", DwgType::kGroup},
      {"MLINESTYLE", DwgType::kMLineStyle},
      {"IMAGE", DwgType::kImage},
      {"IMAGEDEF", DwgType::kImageDef},
      {"WIPEOUT", DwgType::kWipeout},
      {"ACDBDICTIONARYWDFLT", DwgType::kDictionaryWithDefault},
      {"PLOTSETTINGS", DwgType::kPlotSettings},
      {"IMAGEDEF_REACTOR", DwgType::kImageDefReactor},
      {"RASTERVARIABLES", DwgType::kRasterVariables},
      {"DICTIONARYVAR", DwgType::kDictionaryVar},
      {"ACAD_TABLE", DwgType::kTable},
      {"MULTILEADER", DwgType::kMLeader},
      {"MESH", DwgType::kMesh},
      {"HELIX", DwgType::kHelix},
      {"WIPEOUTVARIABLES", DwgType::kWipeoutVariables},
      {"SORTENTSTABLE", DwgType::kSortentsTable},
      {"SPATIAL_FILTER", DwgType::kSpatialFilter},
      {"LARGE_RADIAL_DIMENSION", DwgType::kLargeRadialDimension},
  };
  for (const Entry& e : kEntries)
    if (std::strcmp(n, e.name) == 0) return e.type;
  // No DwgType value is 0, so callers can treat this result as "no known type".
  return 0;
}
