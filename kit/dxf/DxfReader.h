#pragma once

#include <string_view>

#include "kit/base/OdStreamBuf.h"
#include "kit/db/OdDbDatabase.h"

// Largest DXF file the reader takes (the whole file is held in memory while reading).
constexpr std::uint64_t kDxfMaxFileSize = std::uint64_t(1) << 30;

// Reads an ASCII or binary DXF file (R12 to 2018) into a new database. Raises OdError on a
// damaged file: eDxfInvalidGroupCode, eEndOfFile (truncated), eInvalidDrawing (no drawing data,
// a block that inserts itself), eOutOfMemory (over the size limit).
// The BLOCKS and ENTITIES sections of big ASCII files are parsed on `threads` threads (0: all cores);
// the database is the same for any number.
OdDbDatabasePtr odReadDxf(OdStreamBuf* stream, OdDbHostAppServices* host = nullptr, unsigned threads = 0);
OdDbDatabasePtr odReadDxfData(std::string_view data, OdDbHostAppServices* host = nullptr, unsigned threads = 0);
