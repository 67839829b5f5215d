/*
 * Holds the host's system services in one process-wide atomic pointer, which odInitialize sets,
 * odSystemServices reads and odUninitialize clears.
 */
#include <atomic>

#include "kit/base/OdDbSystemServices.h"
#include "kit/base/RxModule.h"

namespace {
std::atomic<OdDbSystemServices*> g_services{nullptr};
}

void odInitialize(OdDbSystemServices* services) {
  if (!services) throw OdError(eNullObjectPointer);
  g_services.store(services);
}

void odUninitialize() {
  // Modules are unloaded while the services are still set, so anything they call while unloading
  // can still reach them.
  odrxDynamicLinker()->unloadAll();
  g_services.store(nullptr);
}

OdDbSystemServices* odSystemServices() { return g_services.load(); }
