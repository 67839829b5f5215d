/*
 * Two module kinds make devices: the first makes screen devices and bitmap devices on request, the
 * second makes bitmap devices for both. gsRegisterModules puts their factories in the static
 * module table.
 */
#include "kit/gs/GsModule.h"

namespace {

class WinGdiModule : public OdGsModule {
public:
  OdGsDevicePtr createDevice() override { return OdSmartPtr<OdGsScreenDevice>::createObject(); }
  OdGsDevicePtr createBitmapDevice() override { return OdSmartPtr<OdGsBitmapDevice>::createObject(); }
};

class BitmapModule : public OdGsModule {
public:
  // Both requests give a bitmap device.
  OdGsDevicePtr createDevice() override { return createBitmapDevice(); }
  OdGsDevicePtr createBitmapDevice() override { return OdSmartPtr<OdGsBitmapDevice>::createObject(); }
};

}  // namespace

OdRxModule* CreateWinGDIModule() { return new WinGdiModule(); }
OdRxModule* CreateWinOpenGLModule() { return new BitmapModule(); }

void gsRegisterModules() {
  odrxRegisterStaticModule(u"WinGDI.gs", &CreateWinGDIModule);
  odrxRegisterStaticModule(u"WinOpenGL.gs", &CreateWinOpenGLModule);
}
