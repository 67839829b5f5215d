#pragma once

#include "util/Archive.h"

// Stores *value when the archive is storing, loads it when loading: the double's eight bytes as two
// 32-bit words, low-order word first (the same bytes as the archive's own double storing). A null
// pointer is ignored; a load past the end of the data leaves *value unchanged.
void SerializeDouble(CArchive& archive, double* value);
