#pragma once

#include <cstddef>

#include "kit/base/OdStreamBuf.h"
#include "kit/base/RxObject.h"

class OdDbDatabase;
class OdDbHostAppServices;
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// A reader of drawing files. The readers sit above the host services and register themselves here,
// so that the kit's read-from-stream can pick one by the file's first bytes without knowing them.
struct OdDbFileReader {
  const char* name = nullptr;
  // How well the reader takes a file that starts with these bytes: 0 not at all; the highest wins
  // (a signature match over a reader that takes anything).
  int (*confidence)(const unsigned char* head, std::size_t size) = nullptr;
  // Reads the whole stream from its start; raises OdError on a damaged file.
  OdDbDatabasePtr (*read)(OdStreamBuf* stream, OdDbHostAppServices* host) = nullptr;
};

// How many first bytes the readers are shown (fewer when the file is shorter).
constexpr std::size_t kOdFileReaderHeadSize = 16;

// Called once per reader while the program starts (from a static initialiser of the reader's
// library); the table is read-only afterwards.
void odRegisterFileReader(const OdDbFileReader& reader);

// The reader that takes the file best, or null when none takes it.
const OdDbFileReader* odFindFileReader(const unsigned char* head, std::size_t size);
