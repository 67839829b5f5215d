#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/base/OdError.h"
#include "kit/db/OdDbAcisWireframe.h"
#include "kit/dwg/DwgDataStorage.h"
#include "kit/dwg/DwgModelerData.h"

// A solid's ACIS model as a drawing stores it: any bytes give a bounded list of edges and
// isolines, and a bounded note of the edges drawn straight, read as
// SAT text, SAB binary (when they start as one), the DXF form, as a DWG object's model data and
// as the data storage section that keeps the models of newer drawings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OdDbAcisLimits limits;
  limits.maxRecords = 100000;
  limits.maxEdges = 20000;
  std::vector<OdDbEntityPtr> edges;
  odDbAcisWireframe(text, edges, limits);
  odDbAcisApproximatedEdges(text, limits);
  odDbAcisLooksReadable(text);
  edges.clear();
  odDbAcisWireframe(odDbAcisDecodeDxfLine(text), edges, limits);
  edges.clear();
  try {
    DwgBitReader bits(data, size, DwgVersion::kR2004);
    const DwgModelerData m = dwgReadModelerData(bits);
    odDbAcisWireframe(m.model, edges, limits);
  } catch (const OdError&) {
    // A damaged object: the reader skips it.
  }
  DwgDataStorage storage;
  storage.read(data, size);
  for (std::uint64_t handle : {0x0ull, 0xD65ull}) {
    if (const std::string* model = storage.model(handle)) {
      edges.clear();
      odDbAcisWireframe(*model, edges, limits);
    }
  }
  return 0;
}
