// Feeds arbitrary bytes to the DWG reader: it must raise OdError or return a database, never crash,
// hang or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/dwg/DwgReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = OdMemoryStream::createFrom(data, size);
  try {
    OdDbDatabasePtr db = odReadDwg(stream.get(), nullptr);
  } catch (const OdError&) {
  }
  return 0;
}
