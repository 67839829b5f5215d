#pragma once

#include "kit/base/OdStreamBuf.h"
#include "kit/db/OdDbDatabase.h"

class OdDbHostAppServices;

// Reads a DWG file (R13 to 2018, AC1012 to AC1032) from the stream into a new database. Warnings (CRC
// mismatches, damaged objects that were skipped) go to host->warning and to the database's read
// warnings; host may be null. Raises OdError: eEndOfFile for a truncated file,
// eUnsupportedFileFormat for other DWG versions, eBadDwgHeader for a file that is not a DWG.
// Objects are decoded on `threads` threads (0: all cores, or the calling thread alone for a file under
// a megabyte); the database is the same for any number.
OdDbDatabasePtr odReadDwg(OdStreamBuf* stream, OdDbHostAppServices* host, unsigned threads = 0);
