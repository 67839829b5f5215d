#pragma once

#include "kit/base/OdStreamBuf.h"
#include "kit/base/RxObject.h"

class OdDbDatabase;
class OdDbHostAppServices;
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// How deep drawings that refer to drawings are followed (the opened drawing is level 0).
constexpr int kOdMaxExternalReferenceDepth = 16;

// Reads the drawings that the xref blocks of `db` name and links each to its block (see
// OdDbDatabase::externalReference). A drawing is looked for with the host's lookup (its stored
// path, relative to db's folder, or beside db by its file name), opened read-only through the
// host and read by the reader that takes it. Each distinct file is read once for the whole tree;
// xrefs of a referenced drawing are followed, its overlays are not; a drawing that refers back to
// one being read, or lies deeper than kOdMaxExternalReferenceDepth, is not followed. A missing,
// unreadable or refused xref is named in db's read warnings and left unlinked. Raises only
// UserBreak (the host's cancel flag). Blocks linked already are left as they are.
void odLoadExternalReferences(OdDbDatabase* db, OdDbHostAppServices* host);

// The kit's read-from-stream without following xrefs: the registered reader that takes the
// stream's first bytes builds the database. Raises OdError as the reader does.
OdDbDatabasePtr odReadDrawingStream(OdStreamBuf* stream, OdDbHostAppServices* host);
