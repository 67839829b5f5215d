#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/OdDbObject.h"

class OdDbViewport;
struct DwgDecodeContext;

// The items of one application's extended data (group code and value). Decoding stops at the
// first item it cannot read, keeping what came before.
std::vector<OdDbXDataItem> dwgDecodeXDataItems(const std::vector<std::uint8_t>& bytes, const DwgDecodeContext& ctx);

// R13 and R14 keep a paper space viewport's view in its "ACAD" extended data ("MVIEW" items):
// target, direction, twist, height, centre, lens and clipping, view mode. Returns false when the
// items do not hold a view.
bool dwgApplyViewportXData(OdDbViewport& viewport, const std::vector<OdDbXDataItem>& items);
