#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/db/OdDbEntityNames.h"
#include "kit/db/OdDbLayout.h"
#include "kit/dxf/DxfParallelSection.h"
#include "kit/dxf/DxfReader.h"

namespace {

// What a read gave: its error, or the numbers of objects and warnings (0 objects: an error).
struct Outcome {
  std::size_t objects = 0, warnings = 0;
  OdResult error = eOk;
};

template <class Read>
Outcome outcome(Read read) {
  Outcome o;
  try {
    OdDbDatabasePtr db = read();
    odDbCountEntities(*db);
    for (const OdDbObjectId& id : db->layoutIdsInTabOrder())
      if (auto layout = id.openAs<OdDbLayout>()) layout->overallVportId();
    o.objects = db->allObjectIds().size();
    o.warnings = db->readWarnings().size();
  } catch (const OdError& e) {
    o.error = e.code();
  }
  return o;
}

}  // namespace

// Any input either reads or raises OdError; the result must be walkable. Read with its sections
// cut into small pieces on two threads, it gives the same result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome one = outcome([&] { return odReadDxfData(text, nullptr, 1); });
  const Outcome pieces = outcome([&] { return dxfReadInPieces(text, 2, 256); });
  if (one.error != pieces.error || one.objects != pieces.objects || one.warnings != pieces.warnings) __builtin_trap();
  return 0;
}
