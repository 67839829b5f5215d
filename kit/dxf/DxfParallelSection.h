#pragma once

#include <cstddef>
#include <string_view>

#include "kit/db/OdDbDatabase.h"

// Reads as odReadDxfData does, with BLOCKS and ENTITIES cut into pieces of about pieceBytes
// whatever the file's size: small pieces put many cuts into a small file.
OdDbDatabasePtr dxfReadInPieces(std::string_view data, unsigned threads, std::size_t pieceBytes);
