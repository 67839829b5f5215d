#pragma once

#include "kit/dwg/DwgDecoder.h"

// XRECORD: its data items (codes and values as DXF has them). Raises OdError when the record
// claims more data than the object holds.
OdDbObjectPtr dwgDecodeXRecord(DwgObjectFrame& f, const DwgDecodeContext& ctx);

// Files before 2018 keep a multi-line attribute's text as an MTEXT in the record "ACAD_MLATT" of
// its extension dictionary (and a one-line stand-in in the attribute): gives the attribute or
// definition that MTEXT and the record's tag. Needs the dictionaries in place.
void dwgMultiLineAttributesFromRecords(OdDbObject& object);
