/*
 * Keeps one process-wide current services module under a mutex: initApp sets it, uninitApp clears
 * it only when it is this module, and current() hands it out as a smart pointer. Tables read and
 * written through the module are handled by the table reader and writer.
 */
#include "plotstyle/OdPsPlotStyleServicesImpl.h"

#include <mutex>

#include "plotstyle/PsModule.h"
#include "plotstyle/PsTableReader.h"
#include "plotstyle/PsTableWriter.h"

namespace {

std::mutex g_currentLock;
OdPsPlotStyleServicesImpl* g_pCurrentServices = nullptr;

}  // namespace

void OdPsPlotStyleServicesImpl::initApp() {
  std::lock_guard<std::mutex> g(g_currentLock);
  g_pCurrentServices = this;
}

void OdPsPlotStyleServicesImpl::uninitApp() {
  std::lock_guard<std::mutex> g(g_currentLock);
  // Another module initialised since stays current.
  if (g_pCurrentServices == this) g_pCurrentServices = nullptr;
}

OdSmartPtr<OdPsPlotStyleServicesImpl> OdPsPlotStyleServicesImpl::current() {
  std::lock_guard<std::mutex> g(g_currentLock);
  // Null when no module is current.
  return OdSmartPtr<OdPsPlotStyleServicesImpl>(g_pCurrentServices);
}

OdPsPlotStyleTablePtr OdPsPlotStyleServicesImpl::loadTableFromStream(OdStreamBuf* stream) {
  return OdPsPlotStyleTablePtr(readPlotStyleTable(stream));
}

void OdPsPlotStyleServicesImpl::saveTableToStream(OdStreamBuf* stream, const OdPsPlotStyleTablePtr& table) {
  writePlotStyleTable(stream, table.get());
}

OdRxModule* CreatePlotStyleServicesModule() { return new OdPsPlotStyleServicesImpl(); }
