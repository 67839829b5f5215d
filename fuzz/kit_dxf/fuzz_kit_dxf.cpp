#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/dxf/DxfReader.h"

// Any input either reads or raises OdError; the result must be walkable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    OdDbDatabasePtr db = odReadDxfData(std::string_view(reinterpret_cast<const char*>(data), size));
    odDbCountEntities(*db);
    for (const OdDbObjectId& id : db->layoutIdsInTabOrder())
      if (auto layout = id.openAs<OdDbLayout>()) layout->overallVportId();
  } catch (const OdError&) {
  }
  return 0;
}
