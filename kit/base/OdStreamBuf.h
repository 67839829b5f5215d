#pragma once

#include <cstdint>

#include "kit/base/RxObject.h"

// The kit's byte stream. Reading past the end raises OdError_FileException(eEndOfFile).
class OdStreamBuf : public OdRxObject {
public:
  enum SeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

  virtual OdString fileName() { return OdString(); }
  virtual bool isEof() = 0;
  virtual std::uint64_t tell() = 0;
  virtual std::uint64_t length() = 0;
  virtual void truncate() = 0;
  virtual void rewind() { seek(0, kSeekFromStart); }
  virtual std::uint64_t seek(std::int64_t offset, SeekType from) = 0;
  virtual std::uint8_t getByte() = 0;
  virtual void getBytes(void* buffer, std::uint32_t count) = 0;
  virtual void putByte(std::uint8_t value) = 0;
  virtual void putBytes(const void* buffer, std::uint32_t count) = 0;
  // Copies [start, end) to dest; start == end == 0 means from the position to the end.
  virtual void copyDataTo(OdStreamBuf* dest, std::uint64_t start = 0, std::uint64_t end = 0) = 0;
  virtual int getShareMode() { return 0; }
};

using OdStreamBufPtr = OdSmartPtr<OdStreamBuf>;
