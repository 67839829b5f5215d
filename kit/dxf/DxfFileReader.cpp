// The DXF reader's entry in the kit's reader table. The library's link interface names the marker
// below, so the linker keeps this file (and its registration) in every program that links the reader.
#include "kit/dxf/DxfReader.h"
#include "kit/services/OdDbFileReaders.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

// Anything that is not claimed by a signature is tried as DXF; the reader rejects what is neither
// ASCII nor binary DXF.
int DxfConfidence(const unsigned char*, std::size_t) { return 1; }

OdDbDatabasePtr ReadDxf(OdStreamBuf* stream, OdDbHostAppServices* host) {
  OdDbDatabasePtr db = odReadDxf(stream, host);
  if (host)
    for (const OdString& w : db->readWarnings()) host->warning(w);
  return db;
}

}  // namespace

extern "C" const bool tessary_dxf_file_reader;
const bool tessary_dxf_file_reader = [] {
  odRegisterFileReader({"DXF", &DxfConfidence, &ReadDxf});
  return true;
}();
