#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/db/OdDbAcisWireframe.h"

// A solid's ACIS model as a drawing stores it: any text gives a bounded list of edges, decoded
// from the DXF form too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  OdDbAcisLimits limits;
  limits.maxRecords = 100000;
  limits.maxEdges = 20000;
  std::vector<OdDbEntityPtr> edges;
  odDbAcisWireframe(text, edges, limits);
  odDbAcisLooksReadable(text);
  edges.clear();
  odDbAcisWireframe(odDbAcisDecodeDxfLine(text), edges, limits);
  return 0;
}
