#pragma once

#include "kit/base/RxModule.h"
#include "kit/gs/OdGsDevice.h"

// A graphics module: makes devices. "WinGDI.gs" makes screen devices (and bitmap devices on
// request); "WinOpenGL.gs", the optional bitmap module, makes bitmap devices for both.
class OdGsModule : public OdRxModule {
public:
  virtual OdGsDevicePtr createDevice() = 0;
  virtual OdGsDevicePtr createBitmapDevice() = 0;
};
using OdGsModulePtr = OdSmartPtr<OdGsModule>;

// Module factories for the static module table (each returns a new module holding one reference).
OdRxModule* CreateWinGDIModule();
OdRxModule* CreateWinOpenGLModule();
// Registers both under "WinGDI.gs" and "WinOpenGL.gs" (tools and tests that do not run start-up).
void gsRegisterModules();
