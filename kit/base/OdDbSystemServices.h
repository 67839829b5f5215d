#pragma once

#include <cstdarg>
#include <cstdint>

#include "kit/base/OdStreamBuf.h"

// Access bits and creation dispositions, with the numbers the kit's callers pass.
enum : std::uint32_t { Oda_GENERIC_READ = 0x80000000u, Oda_GENERIC_WRITE = 0x40000000u };
enum OdDbCreationDisposition : std::uint32_t {
  Oda_CREATE_NEW = 1,
  Oda_CREATE_ALWAYS = 2,
  Oda_OPEN_EXISTING = 3,
  Oda_OPEN_ALWAYS = 4,
  Oda_TRUNCATE_EXISTING = 5
};
// Share modes (kept and reported; not enforced on this platform).
enum OdDbShareMode : int {
  Oda_ShareDenyReadWrite = 0x10,
  Oda_ShareDenyWrite = 0x20,
  Oda_ShareDenyRead = 0x30,
  Oda_ShareDenyNo = 0x40
};

// The host's file and message services, through which the kit does all file input and output.
class OdDbSystemServices {
public:
  virtual ~OdDbSystemServices() = default;
  virtual OdStreamBufPtr openFileStream(const OdString& fileName, std::uint32_t access, int shareMode,
                                        std::uint32_t creationDisposition) = 0;
  virtual bool canAccessFile(const OdString& fileName, std::uint32_t access) = 0;
  virtual std::int64_t fileCreationTime(const OdString& fileName) = 0;
  virtual std::int64_t fileModificationTime(const OdString& fileName) = 0;
  virtual std::int64_t fileSizeOf(const OdString& fileName) = 0;
  // The message text of a code, formatted with args when given.
  virtual OdString messageText(unsigned code, va_list* args = nullptr) = 0;
  // The kit's code-page id of the system's code page (0 when unknown).
  virtual int codePageId() = 0;
  virtual void warning(const OdString&) {}
};

// Starts the kit with the host's system services; raises OdError on failure.
void odInitialize(OdDbSystemServices* services);
void odUninitialize();
// The services given to odInitialize; null before it and after odUninitialize.
OdDbSystemServices* odSystemServices();
